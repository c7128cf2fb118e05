// A tagged stream over one block of memory: files read, the line streams of every text reader,
// and the buffers of cut, copy and paste.
#pragma once

#include "foundation/VeskStream.h"

class MemoryStream : public VeskStream {
public:
    // The most of a file that OpenFile holds at a time: a larger file is read through a window
    // of this size, which the reads move along it, so that reading a large model takes no fresh
    // memory for the file's bytes.
    static constexpr std::size_t kFileWindowBytes = 256 * 1024;

    // An empty stream, open for writing in the text encoding.
    MemoryStream();
    ~MemoryStream() override;

    // With kRead the position goes to the start and the contents stay; otherwise with kAppend
    // the position goes to the end and the contents stay; otherwise the stream is emptied.
    // Clears the failed flag; always true.
    bool Open(std::uint32_t mode);
    // Opens the file `name` (the program's form of a path; Locate File when it is missing,
    // which may change `name` in place) for reading and sets the mode, positioned at the start.
    // A file of up to `window` bytes is read whole; a larger one is read through a window of
    // that size, grown for a line or word longer than it, and stays open until the stream is
    // opened again, released or destroyed: Data and Size then show the window, and writes
    // fail. The binary marker is not looked at. False, with the contents kept and the failed
    // flag set, when the file cannot be read.
    bool OpenFile(String& name, std::uint32_t mode, std::size_t window = kFileWindowBytes);
    // Sets the mode and replaces the contents with `n` bytes (appends them with kAppend); true
    // when all were stored. Such a stream never shows loading progress.
    bool SetText(const char* bytes, std::size_t n, std::uint32_t mode);

    // Empties the stream and gives its block back, keeping the mode: a reader done with a
    // whole file lets the file's bytes go before the work that follows the reading.
    void ReleaseContents() { FreeBuffer(); }

    // True when the contents hold "=" anywhere: a label line.
    bool HasLabel() const;
    // True when the byte at the position is "[": a header line.
    bool AtHeader() const;

    // The contents (not zero-terminated) and their size: of a file read through a window, the
    // window.
    const char* Data() const { return buffer_; }
    std::size_t Size() const { return size_; }

    std::size_t Read(void* buffer, std::size_t n) override;
    // Grows the block as needed; bytes skipped by a seek past the end read as 0. Returns 0 and
    // writes nothing when memory runs out, and on a file read through a window.
    std::size_t Write(const void* buffer, std::size_t n) override;
    void Flush() override {}
    void Close() override {}
    bool GetLine(MemoryStream& line) override;
    bool ReadLine(String& line) override;
    bool ReadLineInto(std::string& line) override;
    // The line's characters in the stream's own block.
    bool ReadLineText(const char*& text, std::size_t& length) override;
    bool ReadUntil(String& text, char delimiter) override;
    bool Seek(std::int64_t offset, int origin) override;
    std::int64_t Tell() override { return static_cast<std::int64_t>(windowStart_ + position_); }
    std::int64_t BytesLeft() override;

protected:
    bool TakeWord(std::string& word) override;
    // The word's characters in the stream's own block.
    bool TakeWordText(const char*& text, std::size_t& length) override;

private:
    struct Token {
        const char* text;
        std::size_t length;
    };
    // Takes characters up to one of the separators (consumed, not stored), a zero byte or the
    // end, then passes over the separators that follow. False at the end of the data.
    template <typename IsSeparator> bool TakeToken(IsSeparator isSeparator, Token& token);
    static String StringOf(const Token& token);
    bool Reserve(std::size_t capacity);
    void FreeBuffer();
    // Reading a file through a window: true when the file holds bytes past the window.
    bool MoreInFile() const { return file_ >= 0 && windowStart_ + size_ < fileSize_; }
    // Moves the window on to start at the position, grown when the bytes from the position
    // fill it, and reads the file into the rest; false when nothing more could be read.
    bool Refill();
    // Reads the window anew from `offset` of the file; false when the file cannot be read.
    bool LoadWindow(std::size_t offset);
    void CloseFile();

    char* buffer_ = nullptr;
    std::size_t position_ = 0;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    // While a file is read through a window: its handle, its size when opened, and where in
    // it the block starts; the position and size then count within the block.
    int file_ = -1;
    std::size_t fileSize_ = 0;
    std::size_t windowStart_ = 0;
};
