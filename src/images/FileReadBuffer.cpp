// Buffered reading of file handles.
#include "images/FileReadBuffer.h"

#include "foundation/FileAccess.h"

#include <cstring>

// Refills the buffer only once it is used up, so filePosition_ stays at the end of the buffered
// bytes and Position can count back from it. Seek drops the buffer even when it fails. Read copies
// in pieces across refills and may have filled part of the destination when it answers false.
bool FileReadBuffer::Seek(std::int64_t position) {
    std::int64_t reached = SeekFileHandle(handle_, position, kSeekStart);
    next_ = filled_ = 0;
    filePosition_ = reached < 0 ? filePosition_ : reached;
    return reached == position;
}

bool FileReadBuffer::Refill() {
    std::int64_t count = ReadFileHandle(handle_, buffer_, kSize);
    if (count <= 0)
        return false;
    next_ = 0;
    filled_ = static_cast<std::size_t>(count);
    filePosition_ += count;
    return true;
}

bool FileReadBuffer::Read(void* destination, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(destination);
    while (count > 0) {
        if (next_ == filled_ && !Refill())
            return false;
        std::size_t piece = filled_ - next_ < count ? filled_ - next_ : count;
        std::memcpy(out, buffer_ + next_, piece);
        next_ += piece;
        out += piece;
        count -= piece;
    }
    return true;
}

// Reads through the bytes instead of seeking, so that a skip past the end of the file is noticed.
bool FileReadBuffer::Skip(std::size_t count) {
    while (count > 0) {
        if (next_ == filled_ && !Refill())
            return false;
        std::size_t piece = filled_ - next_ < count ? filled_ - next_ : count;
        next_ += piece;
        count -= piece;
    }
    return true;
}
