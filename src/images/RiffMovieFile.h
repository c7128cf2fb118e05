// Movies of full frames: a RIFF AVI file written by the program itself, every frame's pixel
// bytes stored unchanged, so that every byte of the file is known.
#pragma once

#include "images/MovieFile.h"

std::unique_ptr<MovieFile> OpenRiffMovieFile(const std::string& target, const DibBlock& format,
                                             int framesPerSecond, std::uint32_t handler,
                                             MovieOpenError& error);
