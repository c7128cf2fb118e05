// Library files (".lbr"): the description of a library and its model, material and action
// files, one "Object" line each, stored relative to the library file's folder. The text form
// is parsed and written here; a library window supplies the entries (LibraryEntryList).
#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The kinds of file a library takes, by extension.
enum class LibraryFileKind { None, Model, Material, Action };
LibraryFileKind GetLibraryFileKind(const String& path);

// What a library file's text holds: the description (null when no line gives one) and the
// entries' full paths, resolved against the library file's folder, in file order. Lines of
// other labels, section headers and other lines are passed over.
struct LibraryContents {
    String description;
    std::vector<String> paths;
};
LibraryContents ParseLibraryText(std::string_view text, const String& libraryPath);
// The file's text: the description line, then one "Object" line per path, each ended by
// CR LF.
std::string FormatLibraryText(const String& description, const std::vector<String>& paths,
                              const String& libraryPath);

// The library side of a library window: its file, its description and its entries.
class LibraryEntryList {
public:
    // Flags: the file may not be written; the file existed when the Libraries bar was made.
    static constexpr std::uint32_t kReadOnly = 0x2;
    static constexpr std::uint32_t kExistedAtStart = 0x4;

    virtual ~LibraryEntryList() = default;
    // 0: not a library kind of file; 1: an entry has that path already; 2: added.
    virtual int AddFile(const String& path) = 0;
    // The entries' paths in entry order.
    virtual std::vector<String> EntryPaths() const = 0;

    String description;
    String fileName;
    std::uint32_t flags = 0;
};

// True when the file's mode gives nobody the right to write it.
bool IsReadOnlyFile(const String& path);
// The most entries a library file is read with: past it the first ones are shown, the user is
// told, and the library is taken as read-only so that none of the others is lost.
constexpr std::size_t kLibraryEntryLimit = 65536;

// Reads the library's file into it: the read-only flag from the file's mode, the description,
// and each entry through AddFile. False when the file cannot be read; then nothing changes but
// the flag. A file in the stream's binary encoding is not read, and is marked read-only so
// that no write replaces what could not be read.
bool ReadLibraryFile(LibraryEntryList& library);
// Writes the library's description and entries to its file, through a temporary file beside
// it. True when written or when the library is read-only (nothing is written); false when the
// file cannot be written, which leaves it as it was.
bool WriteLibraryFile(LibraryEntryList& library);
