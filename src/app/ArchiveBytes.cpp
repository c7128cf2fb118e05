// Archive bytes.
#include "app/ArchiveBytes.h"

#include <cstring>

// Reads and writes integers with the low byte first, and counts and strings whose length prefix
// grows with the value. The reader moves a position through its bytes and returns false when a
// request exceeds what is left; a single refused read does not move it, but a prefix already read
// stays consumed. The writer appends to a growing buffer and must choose the same prefix forms the
// reader expects.
bool ArchiveReader::ReadBytes(void* target, std::size_t count) {
    if (count > Left())
        return false;
    if (count)
        std::memcpy(target, data_ + at_, count);
    at_ += count;
    return true;
}

bool ArchiveReader::ReadU16(std::uint16_t& value) {
    std::uint8_t bytes[2];
    if (!ReadBytes(bytes, 2))
        return false;
    // The bytes 34 12 give 0x1234.
    value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool ArchiveReader::ReadU32(std::uint32_t& value) {
    std::uint8_t bytes[4];
    if (!ReadBytes(bytes, 4))
        return false;
    // Widening to unsigned first keeps a top byte of 0x80 or more from shifting into the sign bit
    // of an int.
    value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
            std::uint32_t(bytes[3]) << 24;
    return true;
}

bool ArchiveReader::ReadI32(std::int32_t& value) {
    std::uint32_t bits;
    if (!ReadU32(bits))
        return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

// 0xFFFF is an escape: the real count follows in 32 bits.
bool ArchiveReader::ReadCount(std::uint32_t& count) {
    std::uint16_t shortCount;
    if (!ReadU16(shortCount))
        return false;
    if (shortCount != 0xFFFF) {
        count = shortCount;
        return true;
    }
    return ReadU32(count);
}

bool ArchiveReader::ReadString(std::string& value) {
    std::uint8_t byteLength;
    if (!ReadBytes(&byteLength, 1))
        return false;
    std::uint32_t length = byteLength;
    if (byteLength == 0xFF) {
        std::uint16_t wordLength;
        if (!ReadU16(wordLength))
            return false;
        length = wordLength;
        if (wordLength == 0xFFFE) // the wide-character marker
            return false;
        if (wordLength == 0xFFFF && !ReadU32(length))
            return false;
    }
    // Checked before the assignment, so an overlong length leaves the string unchanged and
    // allocates nothing.
    if (length > Left())
        return false;
    value.assign(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return true;
}

void ArchiveWriter::WriteBytes(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}

void ArchiveWriter::WriteU16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ArchiveWriter::WriteU32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
}

void ArchiveWriter::WriteCount(std::uint32_t count) {
    // 65535 itself takes the long form, as its short form would read as the escape.
    if (count < 0xFFFF) {
        WriteU16(static_cast<std::uint16_t>(count));
        return;
    }
    WriteU16(0xFFFF);
    WriteU32(count);
}

// Lengths equal to a marker move up to the next form: 255 is written as FF FF 00, and 65534 takes
// the 32-bit form because ReadString refuses 0xFFFE.
void ArchiveWriter::WriteString(const std::string& value) {
    const std::size_t length = value.size();
    if (length < 0xFF) {
        WriteU8(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<std::uint16_t>(length));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<std::uint32_t>(length));
    }
    WriteBytes(value.data(), length);
}
