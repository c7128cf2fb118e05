// A movie being written frame by frame under a temporary name beside its target, and renamed
// over the target when it is closed with its index. The two kinds: full frames in a RIFF file of
// our own, and frames compressed by an encoder of the codec library.
#pragma once

#include "images/DibBlock.h"
#include "platform/HostServices.h"

#include <cstdint>
#include <memory>
#include <string>

// The step of opening a movie that failed, for its message.
enum class MovieOpenStep {
    File,       // the file could not be made
    Stream,     // the video stream could not be made
    Compressor, // the encoder is missing or refuses the frames
    Format,     // the encoder does not take the frame format
};

struct MovieOpenError {
    MovieOpenStep step = MovieOpenStep::File;
    long code = 0;
};

class MovieFile {
public:
    virtual ~MovieFile() = default;
    // 0, or the error code of a failure; the frames written before it stay.
    virtual long WriteFrame(const DibBlock& frame) = 0;
    // Writes the index and puts the movie in place of its target: a playable movie of every
    // frame written. A movie without frames is abandoned and the target left as it was.
    virtual void Close() = 0;
    virtual int FrameCount() const = 0;
};

// A movie of `format`'s size and `framesPerSecond`; null with `error` set when it cannot be
// begun (nothing is left on disk then). Handler 0 or "DIB " gives full frames.
std::unique_ptr<MovieFile> OpenMovieFile(const std::string& target, const DibBlock& format,
                                         int framesPerSecond, const CompressorSettings& settings,
                                         MovieOpenError& error);

// Full-frame movies are closed before their RIFF sizes would pass this many bytes; lowered by
// tests.
void SetMovieSizeLimit(std::uint64_t bytes);
std::uint64_t MovieSizeLimit();
