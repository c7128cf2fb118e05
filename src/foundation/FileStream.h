// A tagged stream on a file. Files are read and written untranslated, so "\r\n" line ends are
// the two bytes the text encoding holds. A file written anew is written beside its target and
// takes the target's place only when the stream closes with every write done.
#pragma once

#include "foundation/VeskStream.h"

#include <cstdio>
#include <string>

class FileStream : public VeskStream {
public:
    // A closed stream.
    FileStream();
    // Closes the file as Close does.
    ~FileStream() override;

    // Opens the file `name` (the program's form of a path) with the mode flags of VeskStream.
    // For reading, a missing file is first looked for through Locate File, which may change
    // `name` in place; with kBinaryMarker a leading "B" selects the binary encoding. For
    // writing, the folder must exist; with kBinaryMarker and kBinary a "B" is written first;
    // kAppend writes at the end of the existing file in place. A file written anew is refused
    // when it is protected against writing. False, with the failed flag set, when the file
    // cannot be had.
    bool Open(String& name, std::uint32_t mode);
    // From now on, a document's save: a file written anew that changed on disk since this
    // program read or wrote it is replaced only if the user says so (DeclinedByUser).
    void AskBeforeReplacingChanges() { asksBeforeReplacingChanges_ = true; }
    // The last Open failed because the user chose not to replace the file.
    bool DeclinedByUser() const { return declinedByUser_; }

    // Closes the file. A file written anew replaces its target now, unless a write failed:
    // then the target stays as it was and the failed flag is set.
    void Close() override;
    // Closes a file being written anew without touching its target.
    void Discard();

    std::size_t Read(void* buffer, std::size_t n) override;
    // A short write sets the failed flag.
    std::size_t Write(const void* buffer, std::size_t n) override;
    void Flush() override;
    // The carriage return before a line feed stays at the end of the line, where every reader
    // of the line stream passes over it.
    bool GetLine(MemoryStream& line) override;
    bool ReadLine(String& line) override;
    // Leading white space is kept; repeated delimiters are not passed over.
    bool ReadUntil(String& text, char delimiter) override;
    bool Seek(std::int64_t offset, int origin) override;
    std::int64_t Tell() override;
    std::int64_t BytesLeft() override;

protected:
    // Passes over white space (line ends included) before and after the word.
    bool TakeWord(std::string& word) override;

private:
    bool OpenForReading(String& name);
    bool OpenReplacement(const String& name);
    // The characters up to `delimiter` (consumed) into text_; false at the end of the file.
    bool TakeUntil(char delimiter);

    std::FILE* file_ = nullptr;
    // While a file is written anew: the temporary file and the target it will replace.
    std::string temporaryPath_;
    std::string targetPath_;
    // A write or flush failed, or the caller discarded the file.
    bool writeFailed_ = false;
    bool asksBeforeReplacingChanges_ = false;
    bool declinedByUser_ = false;
    std::string text_;
};
