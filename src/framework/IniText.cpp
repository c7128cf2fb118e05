// The settings file's lines, read and written one at a time.
#include "framework/IniText.h"

#include "foundation/CharClass.h"
#include "foundation/Utf8.h"

#include <cstdint>

namespace {

// Section of the lines before the file's first header, and the one an empty section name stands
// for in Find, Write and Remove.
constexpr std::string_view kGeneral = "General";
constexpr std::string_view kByteArray = "@ByteArray(";
constexpr std::string_view kStringForm = "@String(";
constexpr std::string_view kInvalidForm = "@Invalid()";
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Names as the file spells them against those the program asks for: A to Z equal a to z.
bool SameIniName(std::string_view spelt, std::string_view name) {
    if (spelt.size() != name.size())
        return false;
    for (std::size_t i = 0; i < spelt.size(); ++i)
        if (LowerAscii(spelt[i]) != LowerAscii(name[i]))
            return false;
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view WithoutBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// One character of a value as the file holds it: a byte written as it is, or a code point
// written as an escape.
struct ValueUnit {
    // The byte value when not escaped, so a UTF-8 character can take several units; the whole code
    // point when escaped.
    std::uint32_t code;
    bool escaped;
    bool quoted;
};

// Only bare blanks may be trimmed from an item: a tab written as an escape or a space between
// quotes belongs to the value.
bool IsUnquotedBlank(const ValueUnit& unit) {
    return !unit.escaped && !unit.quoted && (unit.code == ' ' || unit.code == '\t');
}

// An escape after its backslash; false when it is cut or names no character.
bool ReadEscape(std::string_view text, std::size_t& at, std::uint32_t& code) {
    if (at >= text.size())
        return false;
    const char c = text[at++];
    switch (c) {
    case 'a':
        code = '\a';
        return true;
    case 'b':
        code = '\b';
        return true;
    case 'f':
        code = '\f';
        return true;
    case 'n':
        code = '\n';
        return true;
    case 'r':
        code = '\r';
        return true;
    case 't':
        code = '\t';
        return true;
    case 'v':
        code = '\v';
        return true;
    case 'x': {
        code = 0;
        std::size_t digits = 0;
        // Takes as many hex digits as follow, which is why EscapeValue must escape a hex digit
        // that comes right after such an escape.
        for (int value; at < text.size() && (value = HexDigitValue(text[at])) >= 0;
             ++at, ++digits) {
            code = code * 16 + static_cast<std::uint32_t>(value);
            if (code > kLastCodePoint)
                return false;
        }
        return digits > 0;
    }
    default:
        break;
    }
    if (c >= '0' && c <= '7') {
        code = static_cast<std::uint32_t>(c - '0');
        // At most three octal digits in all: for \101 code is 1, then 8, then 65, the letter A.
        for (int more = 0; more < 2 && at < text.size() && text[at] >= '0' && text[at] <= '7';
             ++more)
            code = code * 8 + static_cast<std::uint32_t>(text[at++] - '0');
        return true;
    }
    // A quote, an apostrophe, a backslash, a question mark or any other character stands for
    // itself.
    code = static_cast<unsigned char>(c);
    return true;
}

// Only codes are compared, so a prefix counts inside quotes too. EscapeValue relies on this: a
// byte array holding a comma is written with quotes around the whole form.
bool StartsWith(const std::vector<ValueUnit>& units, std::string_view prefix) {
    if (units.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (units[i].code != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

// The text of units: bytes written as they are stay; an escaped code point becomes its UTF-8,
// or in a byte array its low byte.
std::string TextOf(const std::vector<ValueUnit>& units, std::size_t from, std::size_t to,
                   bool bytes) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        if (!units[i].escaped || bytes)
            text += static_cast<char>(units[i].code & 0xFF);
        else
            AppendUtf8(text, units[i].code);
    }
    return text;
}

} // namespace

// Splits the text into lines that each keep their raw text, line end and section, so that Text()
// gives back untouched lines as they were, even when the file mixes line ends.
IniText::IniText(std::string_view text) {
    byteOrderMark_ = text.starts_with(kByteOrderMark);
    if (byteOrderMark_)
        text.remove_prefix(kByteOrderMark.size());
    endsWithNewline_ = text.empty() || text.back() == '\n';
    std::string section(kGeneral);
    bool lineEndSeen = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        const bool crlf = end != std::string_view::npos && line.ends_with('\r');
        if (crlf)
            line.remove_suffix(1);
        lines_.push_back(ParseLine(std::string(line), section));
        lines_.back().crlf = crlf;
        // For a header ParseLine returns the section it opens, for other lines the one passed in,
        // so the name carries down to the next header.
        section = lines_.back().section;
        if (end == std::string_view::npos)
            break;
        if (!lineEndSeen)
            crlf_ = crlf;
        lineEndSeen = true;
        text.remove_prefix(end + 1);
    }
    // A last line without its line end gets the file's own once a line follows it.
    if (!endsWithNewline_)
        lines_.back().crlf = crlf_;
    // Kept, a cut-off line would stay at the file's end through every later write, the entries
    // written to its section landing before it.
    if (!endsWithNewline_ && IsCutOff(lines_.back())) {
        lines_.pop_back();
        // The text now ends after the previous line's end, if there is one. A file ending in
        // "[Wind" or "Wid" loses that line; "Width=6" has its equals sign and stays.
        endsWithNewline_ = true;
    }
}

// Sorts a line into header, entry or plain text. Header and entry names are decoded here for
// comparing, while a value stays encoded in the line's text from valueStart on and is decoded when
// read. Blank lines, comments and lines that fit no form are kept as text and never found.
IniText::Line IniText::ParseLine(std::string text, const std::string& section) {
    Line line;
    line.section = section;
    const std::string_view content = WithoutBlanks(text);
    if (content.empty() || content.front() == ';' || content.front() == '#') {
        line.text = std::move(text);
        return line;
    }
    if (content.front() == '[') {
        std::string_view name = content.substr(1);
        name = name.substr(0, name.find(']'));
        line.isHeader = true;
        line.section = UnescapeName(WithoutBlanks(name));
        line.text = std::move(text);
        return line;
    }
    // Searched in text and not in the trimmed content, since valueStart is an offset into the line
    // as stored. The first '=' ends the name; EscapeName writes one inside a name as %3D.
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) {
        const std::string_view name = WithoutBlanks(std::string_view(text).substr(0, equals));
        if (!name.empty()) {
            line.isEntry = true;
            line.entry = UnescapeName(name);
            line.valueStart = equals + 1;
        }
    }
    line.text = std::move(text);
    return line;
}

IniText::Line IniText::NewLine(std::string text, const std::string& section) const {
    Line line = ParseLine(std::move(text), section);
    line.crlf = crlf_;
    return line;
}

bool IniText::IsCutOff(const Line& line) {
    const std::string_view content = WithoutBlanks(line.text);
    if (content.empty() || content.front() == ';' || content.front() == '#' || line.isEntry)
        return false;
    return !(line.isHeader && content.back() == ']');
}

std::string IniText::Text() const {
    std::string text(byteOrderMark_ ? kByteOrderMark : std::string_view());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i].text;
        if (i + 1 < lines_.size() || endsWithNewline_)
            text += lines_[i].crlf ? "\r\n" : "\n";
    }
    return text;
}

// Searches from the end, so of duplicate entries the last one counts: with A=1 above A=2 in one
// section, A reads as 2. Gives -1 when there is none.
long IniText::FindEntry(const std::string& section, const std::string& entry) const {
    for (std::size_t i = lines_.size(); i > 0; --i) {
        const Line& line = lines_[i - 1];
        if (line.isEntry && SameIniName(line.entry, entry) && SameIniName(line.section, section))
            return static_cast<long>(i - 1);
    }
    return -1;
}

// The index just after the section's last header or entry, so a new entry lands ahead of the blank
// lines and comments that trail it. With a header at index 0, an entry at 1, a blank at 2 and
// another section's header at 3, the result is 2. Gives -1 when the section does not occur.
long IniText::EndOfSection(const std::string& section) const {
    for (std::size_t i = lines_.size(); i > 0; --i) {
        const Line& line = lines_[i - 1];
        if ((line.isEntry || line.isHeader) && SameIniName(line.section, section))
            return static_cast<long>(i);
    }
    return -1;
}

std::optional<std::string> IniText::Read(const std::string& section,
                                         const std::string& entry) const {
    const std::optional<StoredEntry> found = Find(section, entry);
    return found ? found->text : std::nullopt;
}

std::optional<StoredEntry> IniText::Find(const std::string& section,
                                         const std::string& entry) const {
    const long found = FindEntry(section.empty() ? std::string(kGeneral) : section, entry);
    if (found < 0)
        return std::nullopt;
    const Line& line = lines_[static_cast<std::size_t>(found)];
    const std::string_view written =
        WithoutBlanks(std::string_view(line.text).substr(line.valueStart));
    return StoredEntry{UnescapeValue(written), std::string(written), static_cast<int>(found) + 1};
}

// Changes the entry's line in place, else adds one to its section, else adds the section. True
// means the text changed, which tells IniProfile to write the file.
bool IniText::Write(const std::string& section, const std::string& entry,
                    const std::string& value) {
    const std::string name = section.empty() ? std::string(kGeneral) : section;
    const std::string text = EscapeName(entry) + "=" + EscapeValue(value);
    if (const long found = FindEntry(name, entry); found >= 0) {
        // Decoded values are compared, so a line that spells the same value another way, say with
        // quotes it does not need, is left alone. A stored value that cannot be decoded equals no
        // text and is replaced.
        if (Read(name, entry) == value)
            return false;
        Line& replaced = lines_[static_cast<std::size_t>(found)];
        const bool crlf = replaced.crlf;
        replaced = ParseLine(text, name);
        replaced.crlf = crlf;
        return true;
    }
    if (const long end = EndOfSection(name); end >= 0) {
        lines_.insert(lines_.begin() + end, NewLine(text, name));
        return true;
    }
    std::vector<Line> added;
    // The program's own section goes first, where the file's unsectioned entries would be.
    const bool first = name == kGeneral;
    if (!first && !lines_.empty() && !WithoutBlanks(lines_.back().text).empty())
        added.push_back(NewLine("", name));
    added.push_back(NewLine("[" + EscapeName(name) + "]", name));
    added.push_back(NewLine(text, name));
    if (first && !lines_.empty())
        added.push_back(NewLine("", name));
    lines_.insert(first ? lines_.begin() : lines_.end(), added.begin(), added.end());
    return true;
}

bool IniText::Remove(const std::string& section, const std::string& entry) {
    const std::string name = section.empty() ? std::string(kGeneral) : section;
    bool removed = false;
    // Every duplicate goes: with only the last one erased, an earlier line would become the value.
    for (long found; (found = FindEntry(name, entry)) >= 0; removed = true)
        lines_.erase(lines_.begin() + found);
    return removed;
}

// Encodes a section or entry name in ASCII. Letters A to Z in either case, digits, '_', '-' and
// '.' stay, '/' becomes a backslash, and other code points become %XX or %UXXXX, so that a ']' or
// '=' in a name cannot end it early. A space gives %20.
std::string IniText::EscapeName(const std::string& name) {
    std::vector<std::uint32_t> codes;
    if (std::optional<std::vector<std::uint32_t>> decoded = Utf8CodePoints(name))
        codes = std::move(*decoded);
    else
        for (char c : name)
            codes.push_back(static_cast<unsigned char>(c));
    std::string out;
    const auto appendHex = [&out](std::uint32_t code, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            out += kUpperHexDigits[(code >> shift) & 0xF];
    };
    for (std::uint32_t code : codes) {
        if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
            (code >= '0' && code <= '9') || code == '_' || code == '-' || code == '.') {
            out += static_cast<char>(code);
        } else if (code == '/') {
            out += '\\';
        } else if (code <= 0xFF) {
            out += '%';
            appendHex(code, 2);
        } else if (code <= 0xFFFF) {
            out += "%U";
            appendHex(code, 4);
        } else {
            // Past the first plane: the two halves of its UTF-16 form.
            const std::uint32_t rest = code - 0x10000;
            // For U+1F600 rest is 0xF600: the upper ten bits give 0xD800 + 0x3D = 0xD83D and the
            // lower ten 0xDC00 + 0x200 = 0xDE00, written %UD83D%UDE00.
            out += "%U";
            appendHex(kHighSurrogateFirst + (rest >> 10), 4);
            out += "%U";
            appendHex(kLowSurrogateFirst + (rest & 0x3FF), 4);
        }
    }
    return out;
}

// Turns what EscapeName writes back into UTF-8. A '%' without enough hex digits after it is kept
// as it is, so a name typed by hand as "50%" still reads.
std::string IniText::UnescapeName(std::string_view written) {
    std::string name;
    std::uint32_t highHalf = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c == '\\') {
            name += '/';
            continue;
        }
        std::uint32_t code = 0;
        std::size_t digits = 0;
        if (c == '%' && i + 1 < written.size() && written[i + 1] == 'U')
            digits = 4;
        else if (c == '%')
            digits = 2;
        const std::size_t start = i + 1 + (digits == 4 ? 1 : 0);
        bool hex = digits > 0 && start + digits <= written.size();
        for (std::size_t k = 0; hex && k < digits; ++k) {
            const int value = HexDigitValue(written[start + k]);
            hex = value >= 0;
            code = code * 16 + static_cast<std::uint32_t>(value < 0 ? 0 : value);
        }
        if (!hex) {
            name += c;
            continue;
        }
        i = start + digits - 1;
        if (code >= kHighSurrogateFirst && code <= kHighSurrogateLast) {
            // Held back until the low half arrives: 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600.
            highHalf = code;
            continue;
        }
        if (code >= kLowSurrogateFirst && code <= kLowSurrogateLast && highHalf)
            code = 0x10000 + ((highHalf - kHighSurrogateFirst) << 10) + (code - kLowSurrogateFirst);
        highHalf = 0;
        AppendUtf8(name, code);
    }
    return name;
}

// Works in two layers that UnescapeValue takes off in reverse: first the '@' form is chosen, then
// the result is escaped and, where needed, quoted.
std::string IniText::EscapeValue(const std::string& value) {
    std::vector<std::uint32_t> codes;
    std::optional<std::vector<std::uint32_t>> decoded = Utf8CodePoints(value);
    // A text that is not UTF-8 is kept as the bytes it is.
    const bool bytes = !decoded;
    // A leading '@' is doubled because one alone can open a typed form: "@home" is written
    // "@@home".
    const std::string written =
        bytes ? std::string(kByteArray) + value + ")" : (value.starts_with('@') ? "@" : "") + value;
    if (bytes)
        for (char c : written)
            codes.push_back(static_cast<unsigned char>(c));
    else
        codes = *Utf8CodePoints(written);
    std::string out;
    bool needsQuotes = false;
    bool escapeNextIfHex = false;
    const auto appendHexEscape = [&out](std::uint32_t code) {
        out += "\\x";
        std::string digits;
        do {
            digits.insert(digits.begin(), kHexDigits[code & 0xF]);
            code >>= 4;
        } while (code);
        out += digits;
    };
    for (std::uint32_t code : codes) {
        // Bare, a comma would split the value into list items and the blanks around it would be
        // lost: "a, b" would read back as "a,b".
        if (code == ';' || code == ',' || code == '=')
            needsQuotes = true;
        // A digit after a number escape would be read as part of the number.
        if (escapeNextIfHex && code < 0x80 && HexDigitValue(static_cast<char>(code)) >= 0) {
            // A zero byte followed by the digit 1 is written \0\x31, since \01 would read as the
            // code 1. The flag stays set, because this is a number escape too and a digit after it
            // needs the same.
            appendHexEscape(code);
            continue;
        }
        escapeNextIfHex = false;
        switch (code) {
        case 0:
            out += "\\0";
            escapeNextIfHex = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += static_cast<char>(code);
            break;
        default:
            // In a byte array bytes from 0x7F up are escaped too, which keeps the line ASCII: 0xE9
            // becomes \xe9.
            if (code <= 0x1F || (code >= 0x7F && bytes)) {
                appendHexEscape(code);
                escapeNextIfHex = true;
            } else {
                AppendUtf8(out, code);
            }
        }
    }
    // Bare spaces at either end would be trimmed on reading. Tabs need no such check, being
    // escaped by now.
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
        return "\"" + out + "\"";
    return out;
}

// Decodes the text after '=' in three steps: the characters are turned into units with their
// quoting noted, bare blanks around each item are dropped, and then a leading '@' form is
// resolved. Gives nullopt for a bad escape, an open quote or a form that holds no text.
std::optional<std::string> IniText::UnescapeValue(std::string_view written) {
    // Each piece between commas outside quotes is an item of a list, which is read back as its
    // items joined by commas; blanks outside quotes around an item are not part of it.
    std::vector<ValueUnit> units;
    std::size_t itemStart = 0;
    bool inQuotes = false;
    const auto endItem = [&] {
        while (units.size() > itemStart && IsUnquotedBlank(units.back()))
            units.pop_back();
        std::size_t lead = itemStart;
        while (lead < units.size() && IsUnquotedBlank(units[lead]))
            ++lead;
        units.erase(units.begin() + static_cast<long>(itemStart),
                    units.begin() + static_cast<long>(lead));
    };
    for (std::size_t at = 0; at < written.size();) {
        const char c = written[at++];
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '\\') {
            std::uint32_t code = 0;
            if (!ReadEscape(written, at, code))
                return std::nullopt;
            units.push_back({code, true, inQuotes});
        } else if (c == ',' && !inQuotes) {
            endItem();
            // The comma goes back in as text and itemStart moves past it, so trimming the next
            // item cannot reach it.
            units.push_back({',', false, false});
            itemStart = units.size();
        } else {
            units.push_back({static_cast<unsigned char>(c), false, inQuotes});
        }
    }
    // A quote that never closes leaves the value unread: the rest of the file is not its.
    if (inQuotes)
        return std::nullopt;
    endItem();
    if (StartsWith(units, "@@"))
        return TextOf(units, 1, units.size(), false);
    if (StartsWith(units, kInvalidForm))
        return std::nullopt;
    // The byte array and string forms need their closing ')', which is then left out of the text.
    const bool closed = !units.empty() && units.back().code == ')';
    if (StartsWith(units, kByteArray))
        return closed ? std::optional(TextOf(units, kByteArray.size(), units.size() - 1, true))
                      : std::nullopt;
    if (StartsWith(units, kStringForm))
        return closed ? std::optional(TextOf(units, kStringForm.size(), units.size() - 1, false))
                      : std::nullopt;
    // Values of other kinds ("@Variant(...)") are none the program writes.
    if (StartsWith(units, "@") && units.size() > 1 && closed) {
        // Letters followed straight by '(' mark a typed form, so @Size(1 2) is not read; @home (x)
        // has a blank before the '(' and is returned as text.
        for (std::size_t i = 1; i < units.size(); ++i) {
            if (units[i].code == '(')
                return std::nullopt;
            const bool word = (units[i].code >= 'A' && units[i].code <= 'Z') ||
                              (units[i].code >= 'a' && units[i].code <= 'z');
            if (!word)
                break;
        }
    }
    return TextOf(units, 0, units.size(), false);
}
