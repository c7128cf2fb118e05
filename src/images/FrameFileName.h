// File names that carry a frame number: the numbered output files of rendered frames and the
// numbered input files of image sequences.
#pragma once

#include "foundation/String.h"

// The output file of `frame` for `path`: frame 0 gives the path itself; otherwise the digits at
// the end of the title (never its first character) are replaced by the frame number, padded
// with zeros to as many digits as were there: shot0000.tga for frame 7 gives shot0007.tga,
// shot.tga gives shot7.tga. A path without extension gives a name ending in ".".
String MakeFrameFileName(const String& path, int frame);

// The names under which the numbered input file of `frame` is looked for, given the file name
// of an image (walk0001.tga). `numbered` is false when the title does not end in a digit: the
// image is then one file for every frame. Otherwise `padded` keeps the width of the digits
// (walk0012.tga) and `shortName` is the short form of older file systems: the title cut so
// that title and number take at most 8 characters, then the unpadded number.
struct NumberedFileNames {
    bool numbered = false;
    String padded;
    String shortName;
};
NumberedFileNames MakeNumberedFileNames(const String& imageName, int frame);
