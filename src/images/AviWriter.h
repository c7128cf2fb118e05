// Rendered frames written into one AVI movie, opened on the first frame of a range and closed
// after its last, and playing a finished movie. The writer is process-wide and runs on the render
// worker: its messages are handed to the user-interface thread and never waited for.
#pragma once

#include "foundation/String.h"
#include "images/DibBlock.h"

// Writes `block` as the next frame of the movie at `moviePath` (opened when `frame` is the first
// frame, closed when the next step passes the last). 1 to go on; 0 after a failure, which was
// reported and left the writer closed.
int WriteMovieFrame(float frame, float firstFrame, float lastFrame, float frameStep,
                    int framesPerSecond, const String& moviePath, const DibBlock& block);

// Begins a movie of the block's size with the compressor of AviSettings(). 0, or the failing
// step's error code (reported, nothing left on disk).
long OpenAviWriter(const String& moviePath, const DibBlock& block, int framesPerSecond);
// Appends the frame. 0, or the error code (reported; the writer is closed with the frames
// written before).
long WriteAviFrame(const DibBlock& block);
// Closes the movie with its index and puts it in place of its target.
void CloseAviWriter();
bool IsAviWriterOpen();

// Plays the movie in a window of its own; false, after telling the user, when it cannot.
bool PlayMovie(const String& moviePath);
