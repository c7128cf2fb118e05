// IFF interleaved bitmaps (FORM ILBM): a small reader of the IFF group structure (FORM, LIST,
// CAT and PROP groups, chunks padded to even sizes) and the handler of the BMHD, CMAP, CAMG and
// BODY chunks, which turns the bit planes of the body into channel rows.
#pragma once

class ImageBuffer;
class ImageSource;

// True when bytes 8 to 11 of the file are "ILBM".
bool IsIlbmFile(int handle);

// Reads the open file (or the bytes of `in`) into `image` and answers an ImageLoadResult: 3 for
// a damaged file and for bit planes the reader does not take (none, 9 to 16, more than 32), 2 when
// the user stops the read with Escape. A file whose top chunk is a LIST, or a FORM of another kind,
// reads as success without pixels. On failure the image has no pixels.
int ReadIlbmFile(int handle, ImageBuffer& image, unsigned loadFlags);
int ReadIlbmFile(ImageSource& in, ImageBuffer& image, unsigned loadFlags);
