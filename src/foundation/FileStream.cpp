// The file stream over the runtime library's buffered files, opened through the file-access
// layer's path resolution.
#include "foundation/FileStream.h"

#include "foundation/ByteOrderMark.h"
#include "foundation/CharClass.h"
#include "foundation/FileAccess.h"
#include "foundation/FileStamps.h"
#include "foundation/LocateFile.h"
#include "foundation/MemoryStream.h"
#include "foundation/StringMessages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads, appends to or replaces a file through one buffered FILE. Open picks the way by mode:
// reading finds the file and remembers its stamp, appending writes straight to it, and otherwise
// the data goes to a temporary file beside the target. Only Close puts that temporary in the
// target's place, so a non-empty temporaryPath_ marks a pending replacement. writeFailed_ carries
// a failure of Write or Flush to Close, which then drops the temporary and leaves the old file as
// it was. ReadUntil, ReadLine and GetLine share TakeUntil and its buffer text_.
constexpr const char* kChangedOnDisk =
    "%1 has changed on disk since it was opened or last saved here. Replace it?";

// Some editors begin a text file with UTF-8's byte-order mark: a document is read as without
// it. Where the document begins.
long PassByteOrderMark(std::FILE* file) {
    unsigned char mark[kByteOrderMark.size()];
    if (std::fread(mark, 1, sizeof mark, file) == sizeof mark &&
        std::memcmp(mark, kByteOrderMark.data(), sizeof mark) == 0)
        return static_cast<long>(sizeof mark);
    std::fseek(file, 0, SEEK_SET);
    return 0;
}

int SeekWhence(int origin) {
    switch (origin) {
    case VeskStream::kFromStart:
        return SEEK_SET;
    case VeskStream::kFromEnd:
        return SEEK_END;
    case VeskStream::kFromCurrent:
        return SEEK_CUR;
    default:
        return -1;
    }
}

} // namespace

FileStream::FileStream() = default;

FileStream::~FileStream() {
    Close();
}

bool FileStream::Open(String& name, std::uint32_t mode) {
    // Finishes a file still open, which may put a pending replacement in place, before the flags
    // and the mode that Close goes by are reset.
    Close();
    // A write that failed in the file closed above says nothing about this one.
    writeFailed_ = false;
    declinedByUser_ = false;
    SetMode(mode);
    bool opened;
    if (mode & kRead)
        opened = OpenForReading(name);
    else if (mode & kAppend)
        opened = (file_ = OpenStdioFile(name, "ab")) != nullptr;
    else
        opened = OpenReplacement(name);
    if (!opened) {
        SetFailed();
        return false;
    }
    if ((mode & kBinaryMarker) && !(mode & kRead) && (mode & kBinary))
        Write("B", 1);
    ClearFailed();
    return true;
}

bool FileStream::OpenForReading(String& name) {
    while (!FileExists(name)) {
        if (!LocateFile(name))
            return false;
    }
    file_ = OpenStdioFile(name, "rb");
    if (!file_)
        return false;
    struct stat status;
    // On Linux a folder can be opened for reading, so the kind is checked on the open handle; a
    // folder or a device is refused.
    if (::fstat(::fileno(file_), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    RememberFileStamp(NativePath(name).CStr());
    BeginLoadingProgress(name.GetFileName(), status.st_size);
    if (GetMode() & kBinaryMarker) {
        const long start = PassByteOrderMark(file_);
        // A "B" stays consumed, so reading starts behind it; any other byte is given back by
        // seeking to start, which is 3 after a byte-order mark and 0 without one.
        if (std::getc(file_) == 'B')
            SetMode(GetMode() | kBinary);
        else
            std::fseek(file_, start, SEEK_SET);
    }
    return true;
}

bool FileStream::OpenReplacement(const String& name) {
    std::string target = NativePath(name).CStr();
    if (target.empty())
        return false;
    // A file protected against writing is not replaced behind its owner's back, whoever may
    // rename over it (the owner of the folder, the administrator).
    struct stat status;
    // access answers yes to the administrator even for mode 0444, so the write bits are tested
    // too: 0444 & 0222 is 0 and the file is refused.
    if (::stat(target.c_str(), &status) == 0 &&
        (::access(target.c_str(), W_OK) != 0 || !(status.st_mode & 0222)))
        return false;
    if (asksBeforeReplacingChanges_ && ChangedSinceRemembered(target) &&
        ShowMessage(FormatString1(kChangedOnDisk, name), kMessageYesNo) != kAnswerYes) {
        declinedByUser_ = true;
        return false;
    }
    int handle = CreateTemporaryBeside(target, temporaryPath_);
    if (handle < 0) {
        temporaryPath_.clear();
        return false;
    }
    file_ = ::fdopen(handle, "wb");
    if (!file_) {
        ::close(handle);
        ::unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
        return false;
    }
    targetPath_ = target;
    return true;
}

void FileStream::Close() {
    if (!file_)
        return;
    bool written = !writeFailed_ && std::fflush(file_) == 0 && !std::ferror(file_);
    // fsync comes before the rename below, so that the target's name does not move to data still
    // waiting in the system's cache.
    if (!temporaryPath_.empty())
        written = written && ::fsync(::fileno(file_)) == 0;
    // fclose stands on the left of && so that it runs even after an earlier failure; its own
    // failure counts too.
    written = std::fclose(file_) == 0 && written;
    file_ = nullptr;
    if (temporaryPath_.empty()) {
        if (!written && !(GetMode() & kRead))
            SetFailed();
        return;
    }
    if (!written || std::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
        ::unlink(temporaryPath_.c_str());
        SetFailed();
    } else {
        RememberFileStamp(targetPath_);
    }
    temporaryPath_.clear();
    targetPath_.clear();
    writeFailed_ = false;
}

void FileStream::Discard() {
    // Marking the write as failed makes Close delete the temporary instead of renaming it. An
    // append has no temporary, so what was written to the file stays.
    if (!temporaryPath_.empty())
        writeFailed_ = true;
    Close();
}

std::size_t FileStream::Read(void* buffer, std::size_t n) {
    if (!file_)
        return 0;
    std::size_t read = std::fread(buffer, 1, n, file_);
    StepProgress();
    return read;
}

std::size_t FileStream::Write(const void* buffer, std::size_t n) {
    std::size_t written = file_ ? std::fwrite(buffer, 1, n, file_) : 0;
    if (written != n) {
        writeFailed_ = true;
        SetFailed();
    }
    return written;
}

void FileStream::Flush() {
    if (file_ && std::fflush(file_) != 0) {
        writeFailed_ = true;
        SetFailed();
    }
}

bool FileStream::TakeUntil(char delimiter) {
    if (!file_)
        return false;
    text_.clear();
    int c = getc_unlocked(file_);
    // Only an end of file before the first character gives false: "a\n\nb" split at newlines gives
    // "a", an empty text, "b", then false.
    if (c == EOF)
        return false;
    for (; c != EOF && c != delimiter; c = getc_unlocked(file_))
        text_.push_back(static_cast<char>(c));
    return true;
}

bool FileStream::TakeWord(std::string& word) {
    if (!file_)
        return false;
    int c = getc_unlocked(file_);
    while (c != EOF && IsSpace(c))
        c = getc_unlocked(file_);
    if (c == EOF)
        return false;
    word.clear();
    for (; c != EOF && !IsSpace(c); c = getc_unlocked(file_))
        word.push_back(static_cast<char>(c));
    // Passing over the space behind the word now, and giving back the first character after it,
    // leaves the stream at the next word or at the end of the file.
    while (c != EOF && IsSpace(c))
        c = getc_unlocked(file_);
    if (c != EOF)
        std::ungetc(c, file_);
    StepProgress();
    return true;
}

bool FileStream::ReadUntil(String& text, char delimiter) {
    if (!TakeUntil(delimiter))
        return false;
    text = text_.c_str();
    StepProgress();
    return true;
}

bool FileStream::ReadLine(String& line) {
    if (!TakeUntil('\n'))
        return false;
    if (!text_.empty() && text_.back() == '\r')
        text_.pop_back();
    line = text_.c_str();
    StepProgress();
    return true;
}

bool FileStream::GetLine(MemoryStream& line) {
    if (!TakeUntil('\n'))
        return false;
    // The text goes over with its length, and a carriage return before the newline stays in it,
    // unlike in ReadLine.
    line.SetText(text_.data(), text_.size(), GetMode() & ~kAppend);
    line.Seek(0, kFromStart);
    StepProgress();
    return true;
}

bool FileStream::Seek(std::int64_t offset, int origin) {
    int whence = SeekWhence(origin);
    return file_ && whence >= 0 && ::fseeko(file_, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t FileStream::Tell() {
    return file_ ? static_cast<std::int64_t>(::ftello(file_)) : 0;
}

std::int64_t FileStream::BytesLeft() {
    if (!file_ || !(GetMode() & kRead))
        return 0;
    std::int64_t left = GetLength() - Tell();
    // Seek can move past the end, which makes the difference negative; that counts as nothing
    // left.
    return left > 0 ? left : 0;
}
