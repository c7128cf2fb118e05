// Byte-order conversion of binary file fields. Targa fields are little-endian, PICT and IFF
// fields big-endian; this machine is little-endian.
#pragma once

#include <bit>
#include <cstdint>

inline void SwapBytes16(std::uint16_t& value) {
    value = static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

inline void SwapBytes32(std::uint32_t& value) {
    value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// Mark the fields of little-endian formats: only a big-endian machine has anything to do.
inline void LittleEndian16(std::uint16_t& value) {
    if constexpr (std::endian::native == std::endian::big)
        SwapBytes16(value);
}

inline void LittleEndian32(std::uint32_t& value) {
    if constexpr (std::endian::native == std::endian::big)
        SwapBytes32(value);
}
