// The body shared by the fuzz targets of the image readers.
#pragma once

#include <cstddef>
#include <cstdint>

class ImageBuffer;
class ImageSource;

using FuzzedReader = int (*)(ImageSource& in, ImageBuffer& image, unsigned loadFlags);

// Reads the input from memory with `reader` for its size only, packed with metadata, and
// unpacked; traps when a failed read leaves pixels or a successful one leaves a row missing,
// and fetches the first and last pixel of every line of what it read.
int FuzzImageReader(FuzzedReader reader, const std::uint8_t* data, std::size_t size);
