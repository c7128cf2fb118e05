// Targa files: the reader of colour-mapped, true-colour and grey images (raw or run-length
// coded, with the TGA 2.0 extension area's key colour, gamma and alpha kind) and the writer of
// the program's own run-length true-colour files.
#pragma once

#include "foundation/String.h"

class ImageBuffer;
class ImageSource;

// True when the header's image type is 1 to 11 and the file ends in the TGA 2.0 footer.
bool IsTargaFile(int handle);
// True when the 18-byte header reads fully with image type 1, 2, 3, 9, 10 or 11, colour-map
// type 0 or 1 and pixel depth 8, 16, 24 or 32.
bool IsTargaHeader(int handle);

// Reads the open file (or the bytes of `in`) into `image` and answers an ImageLoadResult. On
// failure the image has no pixels.
int ReadTargaFile(int handle, ImageBuffer& image, unsigned loadFlags);
int ReadTargaFile(ImageSource& in, ImageBuffer& image, unsigned loadFlags);

// Writes `image` as a run-length true-colour file of 32 bits (four channels and `withAlpha`)
// or 24 bits, with the program's developer block, the extension area and the footer. The file
// is made beside `path` and replaces it only when every byte was written; false otherwise, the
// old file then left as it was. `workers` threads share the coding of the rows (fewer when
// threads cannot be had); the bytes are the same for any count.
bool WriteTargaFile(const ImageBuffer& image, const String& path, bool withAlpha, int workers = 1);
