// The settings file's text, line by line, in the INI form the program has always written:
// "[Section]" lines, "Entry=Value" lines with the names' odd characters written as %XX and the
// values quoted and escaped where they need it, "@ByteArray(...)" for a text that is not UTF-8.
//
// Section and entry names compare without regard to the letter case of A to Z, as a person who
// writes "ultratrak port" by hand means "UltraTrak Port". Each line is read on its own: a line that
// cannot be read (an unclosed quote, a cut escape) loses its own value and nothing else, and every
// line is kept as it was until its entry is written, so that a file is written back only with the
// changes made to it. A byte-order mark at the start (editors on other systems write one) is no
// part of the first line and is written back; a last line cut off in a write (no line end, neither
// an entry nor a whole section header) holds no setting and is not written back. A line written
// keeps the line end of the line it replaces, and a new line takes the file's own (that of its
// first line), so that a file with CRLF line ends keeps them.
#pragma once

#include "platform/Profile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniText {
public:
    // UTF-8's byte-order mark.
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    IniText() = default;
    explicit IniText(std::string_view text);

    // The whole text, each line as read or as written since.
    std::string Text() const;

    // The entry's value; nullopt when the section holds no such entry or its value cannot be
    // read. An entry written twice counts with its last line.
    std::optional<std::string> Read(const std::string& section, const std::string& entry) const;
    // The same entry with its line, counted from 1 after a byte-order mark; nullopt when the
    // section holds no such entry.
    std::optional<StoredEntry> Find(const std::string& section, const std::string& entry) const;
    // Sets the entry, in place of its line, or as a new line at the end of its section (a new
    // section last, "General" first). False when the entry already held that value: nothing
    // changed.
    bool Write(const std::string& section, const std::string& entry, const std::string& value);
    // Removes the entry's lines; false when there were none.
    bool Remove(const std::string& section, const std::string& entry);

    // The texts of one value as the file writes and reads them.
    static std::string EscapeValue(const std::string& value);
    static std::optional<std::string> UnescapeValue(std::string_view written);
    // The names of sections and entries.
    static std::string EscapeName(const std::string& name);
    static std::string UnescapeName(std::string_view written);

private:
    struct Line {
        // As read or written, without its line end.
        std::string text;
        // Its line end is CRLF (LF else).
        bool crlf = false;
        // The section the line lies in; for an entry its name and where its value starts.
        std::string section;
        std::string entry;
        bool isEntry = false;
        bool isHeader = false;
        std::size_t valueStart = 0;
    };

    static Line ParseLine(std::string text, const std::string& section);
    // A line the program writes, with the file's line end.
    Line NewLine(std::string text, const std::string& section) const;
    // Whether a last line without its line end was cut short by a write: text that is no
    // comment, no entry and no whole section header.
    static bool IsCutOff(const Line& line);
    // The last entry line of the section with that name; -1 for none.
    long FindEntry(const std::string& section, const std::string& entry) const;
    // Where a new entry of the section goes; -1 when the file has no such section.
    long EndOfSection(const std::string& section) const;

    std::vector<Line> lines_;
    bool endsWithNewline_ = true;
    bool byteOrderMark_ = false;
    bool crlf_ = false;
};
