// Reading and writing library files.
#include "app/LibraryFile.h"

#include "foundation/FileAccess.h"
#include "foundation/FileReference.h"
#include "foundation/FileStream.h"
#include "foundation/Keywords.h"
#include "foundation/StringMessages.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace {

// Loads a library's text into an entry list and writes the list back. Reading takes the whole file
// into memory, parses it line by line into a description and paths, then adds the paths to the
// library up to the entry limit. The read-only flag links both directions: reading sets it for
// files without write permission, for a format it refuses and for lists it had to cut short, and
// writing then leaves the file alone.
constexpr const char* kTooManyEntries =
    "The library %1 has more than 65536 entries: the first 65536 are shown, and the library "
    "is not written to.";

// Keyword ids: parsing compares against them and LabelText turns them back into words, so reading
// and writing share one spelling.
constexpr std::int32_t kLabelDescription = 18;
constexpr std::int32_t kLabelObject = 19;

std::string LabelText(std::int32_t id) {
    String name;
    LabelName(id, name);
    return std::string(name.CStr()) + "=";
}

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const String& path, std::string& bytes) {
    std::FILE* file = OpenStdioFile(path, "rb");
    if (!file)
        return false;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    // fread returns 0 at the end and on an error alike; only ferror tells a complete file from a
    // broken read.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

} // namespace

LibraryFileKind GetLibraryFileKind(const String& path) {
    const String extension = path.GetExtension();
    if (extension.Equals("MDL"))
        return LibraryFileKind::Model;
    if (extension.Equals("MAT"))
        return LibraryFileKind::Material;
    if (extension.Equals("ACT"))
        return LibraryFileKind::Action;
    return LibraryFileKind::None;
}

LibraryContents ParseLibraryText(std::string_view text, const String& libraryPath) {
    // Has to live until the loop ends: FromReference below is given no folder, so the library's
    // path reaches it through this scope.
    ReferenceFolderScope references(libraryPath);
    LibraryContents contents;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The npos case needs its own branch: npos + 1 wraps to 0, and a last line without a line
        // feed would be parsed forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The first '=' splits the line, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '[' || equals == std::string_view::npos)
            continue;
        const std::int32_t label = LabelId(String(std::string(line.substr(0, equals)).c_str()));
        const String value(std::string(line.substr(equals + 1)).c_str());
        // A repeated description replaces the earlier one, while objects collect in file order;
        // other labels are ignored.
        if (label == kLabelDescription)
            contents.description = value;
        else if (label == kLabelObject)
            contents.paths.push_back(value.FromReference());
    }
    return contents;
}

std::string FormatLibraryText(const String& description, const std::vector<String>& paths,
                              const String& libraryPath) {
    ReferenceFolderScope references(libraryPath);
    std::string text = LabelText(kLabelDescription) + description.CStr() + "\r\n";
    const std::string object = LabelText(kLabelObject);
    for (const String& path : paths)
        text += object + path.ToReference().CStr() + "\r\n";
    return text;
}

bool IsReadOnlyFile(const String& path) {
    struct stat status {};
    // Every write bit must be clear: mode 0444 is read-only, 0644 is not. A file that stat cannot
    // find counts as not read-only.
    return ::stat(NativePath(path).CStr(), &status) == 0 &&
           (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool ReadLibraryFile(LibraryEntryList& library) {
    struct stat status {};
    // When stat fails, the flag keeps its earlier value.
    if (::stat(NativePath(library.fileName).CStr(), &status) == 0) {
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            library.flags |= LibraryEntryList::kReadOnly;
        else
            library.flags &= ~LibraryEntryList::kReadOnly;
    }
    std::string bytes;
    if (!ReadWholeFile(library.fileName, bytes))
        return false;
    // Checked before parsing: such a file is refused, and the flag keeps WriteLibraryFile from
    // replacing it with text.
    if (!bytes.empty() && bytes.front() == 'B') {
        library.flags |= LibraryEntryList::kReadOnly;
        return false;
    }
    LibraryContents contents = ParseLibraryText(bytes, library.fileName);
    // A null description leaves the library's present one in place.
    if (!contents.description.IsNull())
        library.description = contents.description;
    const std::size_t shown = std::min(contents.paths.size(), kLibraryEntryLimit);
    for (std::size_t i = 0; i < shown; ++i)
        library.AddFile(contents.paths[i]);
    if (shown < contents.paths.size()) {
        // Writing the library back would lose the entries past the limit.
        library.flags |= LibraryEntryList::kReadOnly;
        ShowMessage(FormatString1(String(kTooManyEntries), library.fileName), kMessageInformation);
    }
    return true;
}

bool WriteLibraryFile(LibraryEntryList& library) {
    // True here means that there was nothing to do, not that the file was written.
    if (library.flags & LibraryEntryList::kReadOnly)
        return true;
    const std::string text =
        FormatLibraryText(library.description, library.EntryPaths(), library.fileName);
    String name = library.fileName;
    FileStream file;
    if (!file.Open(name, 0))
        return false;
    file.Write(text.data(), text.size());
    file.Close();
    return !file.IsFailed();
}
