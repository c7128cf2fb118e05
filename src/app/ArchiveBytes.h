// Little-endian reading and writing of the framework's archives: fixed-width numbers, element
// counts and archived strings, with every read checked against the bytes left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ArchiveReader {
public:
    ArchiveReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Left() const { return size_ - at_; }
    // Each answers false, reading nothing, when the bytes left are too few.
    bool ReadBytes(void* target, std::size_t count);
    bool ReadU16(std::uint16_t& value);
    bool ReadU32(std::uint32_t& value);
    bool ReadI32(std::int32_t& value);
    // A 16-bit count, or 0xFFFF and a 32-bit count.
    bool ReadCount(std::uint32_t& count);
    // A length byte, or 0xFF and a 16-bit length, or 0xFF, 0xFFFF and a 32-bit length, then the
    // characters. Wide-character strings are refused.
    bool ReadString(std::string& value);

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

class ArchiveWriter {
public:
    void WriteBytes(const void* data, std::size_t count);
    void WriteU8(std::uint8_t value) { bytes_.push_back(value); }
    void WriteU16(std::uint16_t value);
    void WriteU32(std::uint32_t value);
    void WriteI32(std::int32_t value) { WriteU32(static_cast<std::uint32_t>(value)); }
    void WriteCount(std::uint32_t count);
    void WriteString(const std::string& value);
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};
