// The packed form of image rows (ByteRun1): packing, unpacking and reading one sample.
#pragma once

#include <cstddef>
#include <cstdint>

// Packs n bytes (n >= 1) of `source` into `destination`, which must hold n + (n + 127) / 128
// bytes; answers the packed length.
std::size_t PackRow(const std::uint8_t* source, std::uint8_t* destination, std::size_t n);

// Unpacks until `destinationBytes` bytes are produced. Both cursors move past what was consumed
// and produced. Answers true (the error flag) when the source ran out or a packet would overrun
// the destination; nothing is written past either end.
bool UnpackRow(const std::uint8_t*& source, std::uint8_t*& destination, std::ptrdiff_t sourceBytes,
               std::ptrdiff_t destinationBytes);

// The byte at position x of a packed row; x must lie inside the row.
std::uint8_t GetPackedSample(const std::uint8_t* packedRow, int x);
