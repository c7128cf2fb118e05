// Reading a file handle through a 512-byte buffer, for the image readers that take their input
// a few bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>

class FileReadBuffer {
public:
    explicit FileReadBuffer(int handle) : handle_(handle) {}

    // Moves to an absolute position and drops what is buffered; false when the seek fails.
    bool Seek(std::int64_t position);
    // Exactly count bytes, or false (at the end of the file or on a read error).
    bool Read(void* destination, std::size_t count);
    bool Skip(std::size_t count);
    // The position of the next byte that Read hands out.
    std::int64_t Position() const { return filePosition_ - (filled_ - next_); }

private:
    bool Refill();

    static constexpr std::size_t kSize = 512;
    int handle_;
    std::int64_t filePosition_ = 0; // of the byte after the buffered ones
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
