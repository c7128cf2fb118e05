// Version 2 QuickDraw pictures: the opcode stream is walked, drawing opcodes are skipped by
// their data lengths, and the pixels come from indexed and direct-colour pixmaps.
#pragma once

class ImageBuffer;
class ImageSource;

// True when the 4 bytes at 522 are the version opcodes 0x0011 0x02FF.
bool IsPictFile(int handle);

// Reads the open file (or the bytes of `in`) into `image` and answers an ImageLoadResult: 1 for
// a picture that does not reach its end opcode, a pixmap of a layout this reader does not take
// (indexed pixels of other than 8 bits, direct pixels of other than 16 or 32 bits, 32-bit pixels
// stored one after another), damaged pixel data, a user abort (Escape) or no memory. Pixels that no
// pixmap covers hold zeros. On failure the image has no pixels.
int ReadPictFile(int handle, ImageBuffer& image, unsigned loadFlags);
int ReadPictFile(ImageSource& in, ImageBuffer& image, unsigned loadFlags);
