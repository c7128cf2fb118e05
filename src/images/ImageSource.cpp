// Buffered reading of file handles and memory blocks.
#include "images/ImageSource.h"

#include "foundation/FileAccess.h"

#include <algorithm>
#include <cstring>

// Hands out bytes through one fixed buffer that Refill loads from a memory block when memory_ is
// set, and from the file handle otherwise. The stored position counts up to the end of the
// buffered bytes, so a seek must empty the buffer and a refill may run only once it is used up.
// Read and Skip loop over refills, and the big-endian readers build on Read. A handle that cannot
// tell its position is counted from 0.
ImageSource::ImageSource(int handle) : handle_(handle) {
    std::int64_t here = SeekFileHandle(handle, 0, kSeekCurrent);
    position_ = here < 0 ? 0 : here;
}

ImageSource::ImageSource(const std::uint8_t* bytes, std::size_t size)
    : memory_(bytes), memorySize_(size) {}

std::int64_t ImageSource::Size() {
    if (memory_)
        return static_cast<std::int64_t>(memorySize_);
    std::int64_t size = SeekFileHandle(handle_, 0, kSeekEnd);
    // The handle must stand after the buffered bytes again for the next refill.
    if (SeekFileHandle(handle_, position_, kSeekStart) != position_)
        return -1;
    return size;
}

bool ImageSource::Seek(std::int64_t position) {
    // Equal indexes mean an empty buffer, which makes the next read call Refill.
    next_ = filled_ = 0;
    if (position < 0)
        return false;
    if (memory_) {
        position_ = position;
        return true;
    }
    std::int64_t reached = SeekFileHandle(handle_, position, kSeekStart);
    if (reached >= 0)
        position_ = reached;
    return reached == position;
}

bool ImageSource::Refill() {
    std::int64_t count;
    if (memory_) {
        // A position past the end gives 0 here, where the unsigned subtraction would wrap to a
        // huge count. A block of 700 bytes yields 512, then 188, then 0.
        std::uint64_t left =
            std::uint64_t(position_) < memorySize_ ? memorySize_ - std::uint64_t(position_) : 0;
        count = static_cast<std::int64_t>(std::min<std::uint64_t>(left, kSize));
        if (count > 0)
            std::memcpy(buffer_, memory_ + position_, std::size_t(count));
    } else {
        count = ReadFileHandle(handle_, buffer_, kSize);
    }
    // End of input and read errors both leave before the indexes change, so the buffer still
    // counts as empty.
    if (count <= 0)
        return false;
    next_ = 0;
    filled_ = static_cast<std::size_t>(count);
    position_ += count;
    return true;
}

bool ImageSource::Read(void* destination, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(destination);
    while (count > 0) {
        if (next_ == filled_ && !Refill())
            return false;
        // Reading 600 bytes from a full buffer copies 512, refills and copies 88. If that refill
        // fails, the first 512 are already copied and consumed.
        std::size_t piece = std::min(filled_ - next_, count);
        std::memcpy(out, buffer_ + next_, piece);
        next_ += piece;
        out += piece;
        count -= piece;
    }
    return true;
}

// Walks through the buffer instead of seeking, so running past the end is noticed here, while Seek
// on a memory block accepts such a position.
bool ImageSource::Skip(std::size_t count) {
    while (count > 0) {
        if (next_ == filled_ && !Refill())
            return false;
        std::size_t piece = std::min(filled_ - next_, count);
        next_ += piece;
        count -= piece;
    }
    return true;
}

bool ImageSource::ReadBig16(std::uint16_t& value) {
    std::uint8_t bytes[2];
    if (!Read(bytes, sizeof bytes))
        return false;
    value = BigEndianAt16(bytes);
    return true;
}

bool ImageSource::ReadBig32(std::uint32_t& value) {
    std::uint8_t bytes[4];
    if (!Read(bytes, sizeof bytes))
        return false;
    value = BigEndianAt32(bytes);
    return true;
}
