// The byte layout of Targa files shared by the reader and the writer.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kTargaHeaderSize = 18;
constexpr std::size_t kTargaFooterSize = 26;
constexpr std::size_t kTargaExtensionSize = 495;
constexpr char kTargaSignature[] = "TRUEVISION-XFILE"; // 16 characters, then '.' and 0

// Offsets inside the extension area.
constexpr std::size_t kExtensionKeyColor = 470;
constexpr std::size_t kExtensionGamma = 478;
constexpr std::size_t kExtensionAttributes = 494;

constexpr int kAttributesPremultiplied = 4;

struct TargaHeader {
    std::uint8_t idLength;
    std::uint8_t colorMapType;
    std::uint8_t imageType;
    std::uint16_t colorMapFirst;
    std::uint16_t colorMapLength;
    std::uint8_t colorMapEntryBits;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t depth;
    std::uint8_t descriptor;

    bool IsRunLength() const { return imageType >= 9; }
    bool IsTopDown() const { return (descriptor & 0x20) != 0; }
};

TargaHeader ParseTargaHeader(const std::uint8_t bytes[kTargaHeaderSize]);

// Channels of a pixel depth: 8 -> 1, 15 and 16 -> 2, 24 -> 3, 32 -> 4.
inline int TargaChannels(int depth) {
    return (depth - 1) / 8 + 1;
}

// Run-length codes a row of n pixels (0xAABBGGRR) for a file of `depth` 24 or 32 into `out`,
// which has room for n x (1 + depth / 8) bytes; answers the coded length.
std::size_t EncodeTargaRow(const std::uint32_t* pixels, int n, int depth, std::uint8_t* out);
