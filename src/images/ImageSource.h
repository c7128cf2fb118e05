// The input of the image readers: the bytes of an open file handle or of a block of memory,
// handed out through one 512-byte buffer, so that files and memory are read by the same code.
#pragma once

#include <cstddef>
#include <cstdint>

class ImageSource {
public:
    // Reads the handle from its present position on; the handle stays open and owned by the
    // caller.
    explicit ImageSource(int handle);
    // Reads `size` bytes at `bytes`, which must outlive the source.
    ImageSource(const std::uint8_t* bytes, std::size_t size);
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    // The length of the whole input; -1 when it cannot be found. Reading goes on from where
    // it was.
    std::int64_t Size();
    // Moves to an absolute position and drops what is buffered; false when the seek fails.
    // A position past the end is allowed: reading there fails.
    bool Seek(std::int64_t position);
    // Exactly count bytes, or false (at the end of the input or on a read error).
    bool Read(void* destination, std::size_t count);
    bool Skip(std::size_t count);
    bool ReadByte(std::uint8_t& byte) {
        if (next_ == filled_ && !Refill())
            return false;
        byte = buffer_[next_++];
        return true;
    }
    // Big-endian numbers, as the planar and picture formats store them.
    bool ReadBig16(std::uint16_t& value);
    bool ReadBig32(std::uint32_t& value);
    // The position of the next byte that Read hands out.
    std::int64_t Position() const { return position_ - static_cast<std::int64_t>(filled_ - next_); }

private:
    bool Refill();

    static constexpr std::size_t kSize = 512;
    int handle_ = -1;
    const std::uint8_t* memory_ = nullptr;
    std::size_t memorySize_ = 0;
    std::int64_t position_ = 0; // of the byte after the buffered ones
    std::uint8_t buffer_[kSize];
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
};

inline std::uint16_t LittleEndianAt16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t LittleEndianAt32(const std::uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
}

inline std::uint16_t BigEndianAt16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

inline std::uint32_t BigEndianAt32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}
