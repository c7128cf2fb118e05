// The memory stream: a block from the general pool that grows geometrically and is reused by
// line streams, so reading a file line by line allocates next to nothing; a large file passes
// through a window of its own.
#include "foundation/MemoryStream.h"

#include "foundation/ByteOrderMark.h"
#include "foundation/FileAccess.h"
#include "foundation/FileStamps.h"
#include "foundation/LocateFile.h"
#include "foundation/MemoryPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace {

// Keeps a stream's bytes in one block of memory with a position, a size and a capacity, and every
// line, word and delimited read goes through TakeToken, which hands out a slice of that block. A
// file larger than its window stays open: a reader that reaches the end of the block calls Refill,
// which slides the unread bytes to the front and reads more behind them. The block's offset in the
// file plus the position is the place in the file. A slice therefore holds only until the next
// call that refills, grows, rewrites or frees the block.
constexpr std::size_t kMinimumCapacity = 64;

// Separator sets as function objects, so that the token scan inlines them.
struct IsLineSeparator {
    bool operator()(char c) const { return c == '\n' || c == '\r'; }
};

struct IsWordSeparator {
    bool operator()(char c) const { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
};

} // namespace

// The pool's memory comes zero-filled, so the one byte beyond the length already ends the text.
String MemoryStream::StringOf(const Token& token) {
    char* storage = static_cast<char*>(StringAlloc(token.length + 1));
    if (storage)
        std::memcpy(storage, token.text, token.length);
    return String::Adopt(storage);
}

MemoryStream::MemoryStream() {
    Open(0);
}

MemoryStream::~MemoryStream() {
    FreeBuffer();
}

void MemoryStream::FreeBuffer() {
    GeneralFree(buffer_);
    buffer_ = nullptr;
    position_ = size_ = capacity_ = 0;
    CloseFile();
}

void MemoryStream::CloseFile() {
    if (file_ >= 0)
        CloseFileHandle(file_);
    // The handle of -1 is what Write, Seek and MoreInFile test. The window start must return to 0
    // as well, because Tell and Seek count it for plain memory too.
    file_ = -1;
    fileSize_ = windowStart_ = 0;
}

bool MemoryStream::Open(std::uint32_t mode) {
    SetMode(mode & ~kFailed);
    // kRead wins when kAppend is set with it.
    if (mode & kRead)
        Seek(0, kFromStart);
    else if (mode & kAppend)
        position_ = size_;
    else
        FreeBuffer();
    return true;
}

bool MemoryStream::OpenFile(String& name, std::uint32_t mode, std::size_t window) {
    // LocateFile may change the name, so the new name is tested in its turn.
    while (!FileExists(name)) {
        if (!LocateFile(name)) {
            SetFailed();
            return false;
        }
    }
    int handle = OpenFileHandle(name, kFileRead);
    struct stat status;
    if (handle < 0 || ::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) > SIZE_MAX) {
        CloseFileHandle(handle);
        SetFailed();
        return false;
    }
    RememberFileStamp(NativePath(name).CStr());
    const std::size_t length = static_cast<std::size_t>(status.st_size);
    SetMode(mode);
    BeginLoadingProgress(name.GetFileName(), status.st_size);
    // The first window, or the whole file when it fits in one.
    const std::size_t first = std::min(length, std::max<std::size_t>(window, 1));
    // An empty file takes no block, and a window of 0 counts as 1.
    char* contents = first ? static_cast<char*>(GeneralAlloc(first)) : nullptr;
    const bool read = (contents || first == 0) &&
                      ReadFileHandle(handle, contents, first) == static_cast<std::int64_t>(first);
    // With the default window of 262144 bytes, a file of 100000 is complete here and its handle
    // closes; one of 600000 keeps it for Refill.
    if (!read || first == length) {
        CloseFileHandle(handle);
        handle = -1;
    }
    if (!read) {
        GeneralFree(contents);
        SetFailed();
        return false;
    }
    // The old contents go only now that the new ones are read, so a failure above leaves them in
    // place. This also closes a file still open from before and resets its fields, so the new
    // handle must be stored afterwards.
    FreeBuffer();
    buffer_ = contents;
    size_ = capacity_ = first;
    // Some editors begin a text file with UTF-8's byte-order mark: a document is read as
    // without it.
    const bool marked = (mode & kBinaryMarker) && first >= kByteOrderMark.size() &&
                        std::memcmp(contents, kByteOrderMark.data(), kByteOrderMark.size()) == 0;
    position_ = marked ? kByteOrderMark.size() : 0;
    if (handle >= 0) {
        file_ = handle;
        fileSize_ = length;
    }
    ClearFailed();
    return true;
}

// Needs an open file with bytes past the window. With 262144 bytes held and the position at
// 262000, the last 144 move to the front, the window start rises by 262000 and up to 262000 bytes
// are read behind them. Tell answers the same before and after.
bool MemoryStream::Refill() {
    const std::size_t kept = size_ - position_;
    if (position_ > 0) {
        std::memmove(buffer_, buffer_ + position_, kept);
        windowStart_ += position_;
        position_ = 0;
        size_ = kept;
    }
    // The block is still full only when the position was already 0, that is, when one token fills
    // the whole window.
    if (size_ == capacity_ && !Reserve(size_ + 1))
        return false;
    const std::size_t wanted = std::min(capacity_ - size_, fileSize_ - (windowStart_ + size_));
    // A short read counts as success; the size grows by what arrived, and a later call fetches the
    // rest.
    const std::int64_t got = ReadFileHandle(file_, buffer_ + size_, wanted);
    if (got <= 0) {
        // The file ended early, or cannot be read on: its data ends here.
        fileSize_ = windowStart_ + size_;
        return false;
    }
    size_ += static_cast<std::size_t>(got);
    return true;
}

// An offset at or past the end leaves an empty window and succeeds; reads then find no more data.
// Otherwise Refill starts with nothing to keep and can fill the whole block.
bool MemoryStream::LoadWindow(std::size_t offset) {
    windowStart_ = offset;
    position_ = size_ = 0;
    if (offset >= fileSize_)
        return true;
    return SeekFileHandle(file_, static_cast<std::int64_t>(offset), kSeekStart) ==
               static_cast<std::int64_t>(offset) &&
           Refill();
}

bool MemoryStream::SetText(const char* bytes, std::size_t n, std::uint32_t mode) {
    SetMode(mode & ~kFailed);
    if (mode & kAppend) {
        position_ = size_;
    } else {
        // The block itself is kept for reuse, but an open file must go, since Write refuses while
        // there is one.
        CloseFile();
        position_ = 0;
        size_ = 0;
    }
    return n == 0 || Write(bytes, n) == n;
}

bool MemoryStream::HasLabel() const {
    return size_ > 0 && std::memchr(buffer_, '=', size_) != nullptr;
}

bool MemoryStream::AtHeader() const {
    return position_ < size_ && buffer_[position_] == '[';
}

bool MemoryStream::Reserve(std::size_t capacity) {
    if (capacity <= capacity_)
        return true;
    // Doubling keeps repeated small writes from copying each time. From 64 bytes, a need of 100
    // gives 128 and a need of 200 gives 200.
    std::size_t grown = capacity_ > SIZE_MAX / 2 ? SIZE_MAX : capacity_ * 2;
    if (grown < capacity)
        grown = capacity;
    if (grown < kMinimumCapacity)
        grown = kMinimumCapacity;
    char* bigger = static_cast<char*>(GeneralAlloc(grown));
    if (!bigger)
        return false;
    if (size_)
        std::memcpy(bigger, buffer_, size_);
    // Freed after the copy, so running out of memory leaves the contents as they were.
    GeneralFree(buffer_);
    buffer_ = bigger;
    capacity_ = grown;
    return true;
}

std::size_t MemoryStream::Read(void* buffer, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        // A position past the end, which Seek allows in plain memory, stops here, before the
        // subtraction below could wrap.
        if (position_ >= size_ && !(MoreInFile() && Refill()))
            break;
        const std::size_t step = std::min(n - done, size_ - position_);
        std::memcpy(static_cast<char*>(buffer) + done, buffer_ + position_, step);
        position_ += step;
        done += step;
    }
    return done;
}

// The source must not lie in this stream's own block, which Reserve may free before the copy.
std::size_t MemoryStream::Write(const void* buffer, std::size_t n) {
    if (n == 0 || n > SIZE_MAX - position_ || file_ >= 0)
        return 0;
    std::size_t end = position_ + n;
    if (!Reserve(end))
        return 0;
    // A reused block may hold old bytes beyond the contents.
    if (position_ > size_)
        std::memset(buffer_ + size_, 0, position_ - size_);
    std::memcpy(buffer_ + position_, buffer, n);
    position_ = end;
    if (end > size_)
        size_ = end;
    return n;
}

template <typename IsSeparator>
bool MemoryStream::TakeToken(IsSeparator isSeparator, Token& token) {
    if (position_ >= size_ && !(MoreInFile() && Refill()))
        return false;
    for (;;) {
        // Read anew each round, because Refill moves the token to the front. The position stays at
        // the token's start until it is taken, which is what makes Refill keep its bytes.
        std::size_t start = position_;
        std::size_t end = start;
        while (end < size_ && buffer_[end] != '\0' && !isSeparator(buffer_[end]))
            ++end;
        std::size_t next = end;
        // A run of separators passes as one: "ab\r\n\ncd" read by lines gives "ab", then "cd",
        // with no empty line between. Separators right at the position give one empty token first.
        if (next < size_ && isSeparator(buffer_[next])) {
            ++next;
            while (next < size_ && isSeparator(buffer_[next]))
                ++next;
        }
        // The window ends within the token or the separators after it: the file goes on, and
        // the scan begins again from the token in the window moved on.
        if (next == size_ && MoreInFile() && Refill())
            continue;
        // The position stays on the zero byte, so later calls answer false too.
        if (next == start)
            return false; // a zero byte ends the text
        token.text = buffer_ + start;
        token.length = end - start;
        position_ = next;
        return true;
    }
}

bool MemoryStream::TakeWord(std::string& word) {
    Token token;
    if (!TakeToken(IsWordSeparator(), token))
        return false;
    word.assign(token.text, token.length);
    return true;
}

// The characters are not zero-terminated and must be used or copied before the stream is read
// again.
bool MemoryStream::TakeWordText(const char*& text, std::size_t& length) {
    Token token;
    if (!TakeToken(IsWordSeparator(), token))
        return false;
    text = token.text;
    length = token.length;
    return true;
}

bool MemoryStream::ReadLine(String& line) {
    Token token;
    if (!TakeToken(IsLineSeparator(), token))
        return false;
    line = StringOf(token);
    StepProgress();
    return true;
}

bool MemoryStream::ReadLineInto(std::string& line) {
    Token token;
    if (!TakeToken(IsLineSeparator(), token))
        return false;
    line.assign(token.text, token.length);
    StepProgress();
    return true;
}

bool MemoryStream::ReadLineText(const char*& text, std::size_t& length) {
    Token token;
    if (!TakeToken(IsLineSeparator(), token))
        return false;
    text = token.text;
    length = token.length;
    StepProgress();
    return true;
}

bool MemoryStream::GetLine(MemoryStream& line) {
    Token token;
    if (!TakeToken(IsLineSeparator(), token))
        return false;
    // The line stream must be a different one from this. Without kAppend its old line is replaced
    // in the block it already has; SetText leaves the position at the end, so it is set back for
    // reading.
    line.SetText(token.text, token.length, GetMode() & ~kAppend);
    line.position_ = 0;
    StepProgress();
    return true;
}

bool MemoryStream::ReadUntil(String& text, char delimiter) {
    Token token;
    if (!TakeToken([delimiter](char c) { return c == delimiter; }, token))
        return false;
    text = StringOf(token);
    return true;
}

bool MemoryStream::Seek(std::int64_t offset, int origin) {
    std::int64_t base;
    switch (origin) {
    case kFromStart:
        base = 0;
        break;
    case kFromEnd:
        base = static_cast<std::int64_t>(file_ >= 0 ? fileSize_ : size_);
        break;
    case kFromCurrent:
        base = Tell();
        break;
    default:
        return false;
    }
    // Both bounds are checked before the sum is formed, so it can neither fall below 0 nor
    // overflow.
    if (offset < -base || offset > INT64_MAX - base)
        return false;
    const auto target = static_cast<std::size_t>(base + offset);
    // A target inside the window, its end included, only moves the position: with the window at
    // 100000, a target of 150000 becomes position 50000, while 50000 needs a reload. Plain memory
    // accepts a target past its end; a later Write fills the gap.
    if (file_ < 0 || (target >= windowStart_ && target - windowStart_ <= size_)) {
        position_ = target - windowStart_;
        return true;
    }
    return LoadWindow(target);
}

std::int64_t MemoryStream::BytesLeft() {
    const std::size_t end = file_ >= 0 ? fileSize_ : size_;
    const std::size_t at = windowStart_ + position_;
    // The comparison keeps the unsigned difference from wrapping when the position is past the
    // end.
    return at < end ? static_cast<std::int64_t>(end - at) : 0;
}
