// The load flags handed to the image loader and readers, and the result codes they answer.
#pragma once

enum ImageLoadFlag : unsigned {
    kLoadSizeOnly = 0x1, // stop after the header: width, height and channels, no pixels
    kLoadMetadata = 0x2, // also take the background colour (and a Targa file's gamma)
    kLoadUnpacked = 0x4, // keep the rows unpacked
};

enum ImageLoadResult : int {
    kImageLoadOk = 0,
    kImageLoadBadFile = 1,  // unrecognised or bad file; an empty name or frame -1
    kImageLoadAborted = 2,  // the user pressed Escape while lines were read
    kImageLoadNoMemory = 3, // out of memory, or (for some readers) a damaged file
    kImageLoadNotFound = 4, // the file is missing and the user gave up locating it
};
