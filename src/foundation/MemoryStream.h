// A tagged stream over one block of memory: whole files read at once, the line streams of every
// text reader, and the buffers of cut, copy and paste.
#pragma once

#include "foundation/VeskStream.h"

class MemoryStream : public VeskStream {
public:
    // An empty stream, open for writing in the text encoding.
    MemoryStream();
    ~MemoryStream() override;

    // With kRead the position goes to the start and the contents stay; otherwise with kAppend
    // the position goes to the end and the contents stay; otherwise the stream is emptied.
    // Clears the failed flag; always true.
    bool Open(std::uint32_t mode);
    // Reads the whole file `name` (the program's form of a path; Locate File when it is
    // missing, which may change `name` in place) and sets the mode, positioned at the start.
    // The binary marker is not looked at. False, with the contents kept and the failed flag
    // set, when the file cannot be read whole.
    bool OpenFile(String& name, std::uint32_t mode);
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

    // The contents (not zero-terminated) and their size.
    const char* Data() const { return buffer_; }
    std::size_t Size() const { return size_; }

    std::size_t Read(void* buffer, std::size_t n) override;
    // Grows the block as needed; bytes skipped by a seek past the end read as 0. Returns 0 and
    // writes nothing when memory runs out.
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
    std::int64_t Tell() override { return static_cast<std::int64_t>(position_); }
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

    char* buffer_ = nullptr;
    std::size_t position_ = 0;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
