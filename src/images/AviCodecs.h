// Compressed movies through the codec library: the encoders that can be written into an AVI
// file, and movies of frames compressed by one of them.
#pragma once

#include "images/MovieFile.h"

#include <vector>

// One choice, by name, per encoder that movies are written with and this build of the codec
// library has.
std::vector<CompressorChoice> AviEncoders();
// Whether `codecId` (the codec library's AVCodecID) is the codec of an offered encoder.
bool IsAviEncoderCodec(int codecId);

// A movie compressed by the encoder of `settings.handler`: "Key" is the encoder's group size,
// "Bytes" x 8 its bit rate, and without a data rate "Quality" (0 to 10000) its fixed quantiser
// (10000 the finest, 0 the coarsest). A handler that no offered encoder writes, or a frame size
// that the encoder does not take, fails at the compressor step.
std::unique_ptr<MovieFile> OpenCodecMovieFile(const std::string& target, const DibBlock& format,
                                              int framesPerSecond,
                                              const CompressorSettings& settings,
                                              MovieOpenError& error);
