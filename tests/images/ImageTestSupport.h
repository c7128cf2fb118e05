// Helpers of the image tests: reference pixels in PAM files, Targa reads of byte strings and
// fixtures, and the independent decoders (netpbm's tgatoppm, PIL) run on files we write.
#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ImageBuffer;
class ImageSource;

String Text(const std::filesystem::path& path);

// Pixels as 0xAABBGGRR, row 0 on top.
struct ReferenceImage {
    int width = 0;
    int height = 0;
    int maxval = 0;
    bool hasAlpha = false;
    std::vector<std::uint32_t> pixels; // samples as stored, maxval not applied
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// A binary PAM (P7) of RGB or RGB_ALPHA tuples; width 0 when it cannot be read.
ReferenceImage ReadPam(const std::filesystem::path& path);

// ReadTargaFile on a file, or on bytes written to a scratch file.
int ReadTargaPath(const std::filesystem::path& path, ImageBuffer& image, unsigned loadFlags);
int ReadTargaBytes(const std::string& bytes, ImageBuffer& image, unsigned loadFlags);

// A reader's entry on memory, as the fuzz targets call it.
using SourceReader = int (*)(ImageSource& in, ImageBuffer& image, unsigned loadFlags);
int ReadFromMemory(SourceReader reader, const std::string& bytes, ImageBuffer& image,
                   unsigned loadFlags);

// Reads `bytes` from memory into a fresh record and expects the result code `expected` with
// neither rows nor palette left.
void ExpectReadFails(SourceReader reader, const std::string& bytes, unsigned loadFlags,
                     int expected);

// ReadImageFile on a fresh record named `path`: the loader's recognition, then the reader.
int ReadThroughLoader(const std::filesystem::path& path, ImageBuffer& image, unsigned loadFlags);

// Expects GetPixel to answer the reference pixels everywhere. References of 16-bit Targa files
// hold five bits per colour (maxval 31): an image pixel widens them by x * 255 / 31, a palette
// entry by x << 3.
void ExpectPixelsOf(const ImageBuffer& image, const ReferenceImage& reference);

// What tgatoppm and PIL read from a Targa file, as pixels with alpha; width 0 on failure.
ReferenceImage DecodeWithTgatoppm(const std::filesystem::path& path);
ReferenceImage DecodeWithPil(const std::filesystem::path& path);

// A byte string builder for hand-made files.
class Bytes {
public:
    Bytes& U8(int value) {
        text_.push_back(char(value));
        return *this;
    }
    Bytes& U16(int value) { return U8(value & 0xFF).U8((value >> 8) & 0xFF); }
    Bytes& U32(std::uint32_t value) { return U16(int(value & 0xFFFF)).U16(int(value >> 16)); }
    Bytes& Raw(const std::string& text) {
        text_ += text;
        return *this;
    }
    Bytes& Fill(std::size_t count, int value = 0) {
        text_.append(count, char(value));
        return *this;
    }
    // Big-endian numbers, as planar and picture files store them.
    Bytes& B16(int value) { return U8((value >> 8) & 0xFF).U8(value & 0xFF); }
    Bytes& B32(std::uint32_t value) { return B16(int(value >> 16)).B16(int(value & 0xFFFF)); }
    const std::string& Str() const { return text_; }
    std::size_t Size() const { return text_.size(); }

private:
    std::string text_;
};

// An 18-byte Targa header.
std::string TargaHeaderBytes(int imageType, int width, int height, int depth, int descriptor = 0x20,
                             int colorMapType = 0, int mapFirst = 0, int mapLength = 0,
                             int mapBits = 0, int idLength = 0);
