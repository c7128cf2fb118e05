// Colour-scheme files and the "Scheme" section.
#include "app/ColorScheme.h"

#include "app/ProfileFiles.h"
#include "foundation/ProfileHelpers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace {

// Moves the colours and sizes of the scheme items between a caller's table, text files and the
// profile. Loading checks the name, reads the whole file and parses it line by line into the
// table; saving formats the table to text and replaces the file. At start-up a stored scheme name
// decides the source: its file is used if one is stored, otherwise the per-item profile entries
// are read. Storing keeps these two forms exclusive by deleting the one it does not write. Names
// and editable flags in the table are never changed here.
constexpr const char* kSection = "Scheme";
constexpr const char* kSchemeName = "Scheme Name";
// The stored name that stands for "no scheme file chosen".
constexpr const char* kNoSchemeName = "Bogusnesss";
constexpr std::size_t kLargestSchemeFile = 1 << 20;

// Cuts at the last dot only, so "a.b.SCH" gives "a.b" and a leading-dot name such as ".SCH" gives
// an empty string.
std::string WithoutExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Takes a long so that clamping comes before narrowing: 65537 becomes the largest size, where a
// 16-bit cast first would have made it 1.
std::int16_t ClampSize(long size) {
    return static_cast<std::int16_t>(std::clamp<long>(size, 0, kSchemeLargestSize));
}

// The numbers of a label's value; stops at the first text that is no number.
std::vector<long> ReadNumbers(const char* text) {
    std::vector<long> numbers;
    while (*text) {
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an earlier ERANGE would otherwise
        // mark this number too.
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        if (end == text)
            break;
        // An overflowing number becomes a value beyond every accepted range, so it is refused as
        // an item index and clamped to the limit as a colour byte or size.
        numbers.push_back(errno == ERANGE ? (value < 0 ? -100000 : 100000) : value);
        text = end;
    }
    return numbers;
}

void ParseLine(const std::string& line, SchemeItem* table) {
    if (line.empty() || line[0] == '[')
        return;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || strcasecmp(line.substr(0, equals).c_str(), "Color") != 0)
        return;
    const std::vector<long> numbers = ReadNumbers(line.c_str() + equals + 1);
    // All six numbers are needed before anything is written, so a short or misnumbered line leaves
    // its item whole.
    if (numbers.size() < 6 || numbers[0] < 0 || numbers[0] >= kSchemeItemCount)
        return;
    SchemeItem& item = table[numbers[0]];
    item.colour = 0;
    // The first colour number goes into the lowest byte: "Color=2 16 32 48 0 3" gives item 2 the
    // colour 0x00302010 and size 3.
    for (int byte = 0; byte < 4; ++byte)
        item.colour |= static_cast<std::uint32_t>(std::clamp<long>(numbers[1 + byte], 0, 255))
                       << (8 * byte);
    item.size = ClampSize(numbers[5]);
}

} // namespace

// The folder goes before the extension, so that a dot in a folder name is not taken for the
// extension's: "a.b/Dark" gives "Dark".
std::string SchemeTitle(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    return WithoutExtension(slash == std::string::npos ? name : name.substr(slash + 1));
}

bool IsValidSchemeName(const std::string& name) {
    if (name.find_first_of("/\\") != std::string::npos)
        return false;
    // Checked on the stem because that is what the saved file's name is built from: "..." is
    // refused, as its stem is "..".
    const std::string stem = WithoutExtension(name);
    return !stem.empty() && stem != "." && stem != "..";
}

std::string SchemeFilePath(const std::string& name) {
    return ProfileFilePath(WithoutExtension(name) + kSchemeExtension);
}

bool LoadColorScheme(const String& name, SchemeItem* table) {
    const std::string text(name.CStr());
    if (!IsValidSchemeName(text))
        return false;
    std::vector<std::uint8_t> bytes;
    // The file is read whole before parsing starts, so a failed read cannot leave the table half
    // changed.
    if (!ReadWholeFile(ProfileFilePath(text + kSchemeExtension), bytes, kLargestSchemeFile))
        return false;
    ParseColorScheme(std::string(bytes.begin(), bytes.end()), table);
    return true;
}

// Items without a valid line keep their values, and of two lines for one item the later wins.
void ParseColorScheme(const std::string& text, SchemeItem* table) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ParseLine(line, table);
        // For a last line without a newline, this steps past the text's end and stops the loop.
        start = end + 1;
    }
}

std::string FormatColorScheme(const SchemeItem* table) {
    std::string text = "[SCHEME]\r\n";
    for (int i = 0; i < kSchemeItemCount; ++i) {
        const std::uint32_t colour = table[i].colour;
        char line[96];
        // Bytes are written lowest first, the order ParseLine packs them in, so colours survive a
        // save and load unchanged.
        std::snprintf(line, sizeof line, "Color=%d %u %u %u %u %d\r\n", i, colour & 0xFF,
                      (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, colour >> 24,
                      static_cast<int>(table[i].size));
        text += line;
    }
    return text;
}

bool SaveColorScheme(const std::string& name, const SchemeItem* table) {
    if (!IsValidSchemeName(name))
        return false;
    const std::string text = FormatColorScheme(table);
    return WriteFileAtomically(SchemeFilePath(name), text.data(), text.size());
}

std::vector<std::string> ListColorSchemes() {
    std::vector<std::string> titles;
    std::error_code error;
    const std::filesystem::path folder = ProfileFolder().empty()
                                             ? std::filesystem::path(".")
                                             : std::filesystem::path(ProfileFolder());
    // The error-code forms do not throw on file-system errors: a folder that cannot be opened
    // gives an empty list.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_directory(error))
            continue;
        const std::string name = entry->path().filename().string();
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos && strcasecmp(name.c_str() + dot, kSchemeExtension) == 0)
            titles.push_back(name.substr(0, dot));
    }
    std::sort(titles.begin(), titles.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return titles;
}

void ReadStoredScheme() {
    SchemeItem* table = SchemeItemTable();
    String schemeName;
    ProfileReadString(schemeName, kSection, kSchemeName, kNoSchemeName);
    if (!schemeName.Equals(kNoSchemeName)) {
        // When the load fails, the table keeps the values it had, and the per-item entries are not
        // tried.
        LoadColorScheme(schemeName, table);
        return;
    }
    for (int i = 0; i < kSchemeItemCount; ++i) {
        // The profile holds signed numbers; the casts both ways keep all 32 bits of a colour whose
        // top byte is 128 or more.
        table[i].colour = static_cast<std::uint32_t>(
            ProfileReadInt(kSection, String::Concat(table[i].name, " Color"),
                           static_cast<std::int32_t>(table[i].colour)));
        table[i].size = ClampSize(
            ProfileReadInt(kSection, String::Concat(table[i].name, " Size"), table[i].size));
    }
}

void StoreSchemeInProfile(const std::string& schemeName, const SchemeItem* items) {
    if (!schemeName.empty()) {
        ProfileWriteString(kSection, kSchemeName, schemeName.c_str());
        for (int i = 0; i < kSchemeItemCount; ++i) {
            ProfileDeleteEntry(kSection, String::Concat(items[i].name, " Color"));
            ProfileDeleteEntry(kSection, String::Concat(items[i].name, " Size"));
        }
        return;
    }
    // A name left here would make ReadStoredScheme load that file and pass over the entries
    // written below.
    ProfileDeleteEntry(kSection, kSchemeName);
    for (int i = 0; i < kSchemeItemCount; ++i) {
        ProfileWriteInt(kSection, String::Concat(items[i].name, " Color"),
                        static_cast<std::int32_t>(items[i].colour));
        if (items[i].sizeEditable)
            ProfileWriteInt(kSection, String::Concat(items[i].name, " Size"), items[i].size);
    }
}
