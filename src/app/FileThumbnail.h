// The 32 by 32 thumbnail that model and material files carry in an "[ICON]" section near
// their end, as a library window shows it: colour bits of 4 bytes a pixel (blue, green, red,
// 0), rows top down, and a mask of one bit a pixel, the leftmost of each eight in the most
// significant bit, 1 where a pixel is black (transparent).
#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <string_view>

constexpr int kThumbnailSize = 32;
constexpr int kThumbnailColorBytes = kThumbnailSize * kThumbnailSize * 4;
constexpr int kThumbnailMaskBytes = kThumbnailSize * kThumbnailSize / 8;
// How far before the end of a file the section is looked for.
constexpr int kThumbnailSearchBytes = 8192;

// Reads the thumbnail of the file: true, with `colorBits` (kThumbnailColorBytes) and
// `maskBits` (kThumbnailMaskBytes) filled, when the file's last kThumbnailSearchBytes bytes
// hold an "[ICON]" line followed by 32 complete rows. Only size 32 is read. The mask is
// cleared first in every case.
bool ReadFileThumbnail(const String& path, int size, std::uint8_t* colorBits,
                       std::uint8_t* maskBits);
// The same on the bytes searched (the file's tail).
bool ParseFileThumbnail(std::string_view tail, std::uint8_t* colorBits, std::uint8_t* maskBits);
