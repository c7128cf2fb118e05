// PCX files: 24-bit colour in three 8-bit planes, 256 colours with the palette at the end of the
// file, and planar images of one to four bit planes with the 16-colour palette of the header.
#pragma once

class ImageBuffer;
class ImageSource;

// True when the first byte of the file is 10.
bool IsPcxFile(int handle);

// Reads the open file (or the bytes of `in`) into `image` and answers an ImageLoadResult: 3 for
// a damaged header (bytes per line too few for the width, more than four planes), 1 when the
// pixel data ends early, 2 when the user stops the read with Escape. On failure the image has no
// pixels.
int ReadPcxFile(int handle, ImageBuffer& image, unsigned loadFlags);
int ReadPcxFile(ImageSource& in, ImageBuffer& image, unsigned loadFlags);
