// The save and open dialogs with their remembered names, through the host services.
#include "foundation/FileDialogs.h"

#include "foundation/FileAccess.h"
#include "foundation/FileNames.h"
#include "foundation/ProfileHelpers.h"
#include "foundation/StringMessages.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Runs the save and open dialogs through Host().RunFileDialog and carries the choice back into the
// caller's path and extension. Both take the filter apart with FilterPatterns: FindFilterIndex
// turns an extension into the entry to start on, and ChosenFilterExtension turns the chosen entry
// back into an extension. Entries are counted from 1, while the pattern vector counts from 0. A
// key word's last file lies in the profile under LastNameEntry and is written only after the
// dialog is confirmed, so Cancel leaves it alone.
const char* const kFilesSection = "Files";

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The patterns of the filter's entries in order, up to the first missing or empty text.
std::vector<std::string> FilterPatterns(const String& filter) {
    // Only closed entries count: "Targa|*.tga|All|*.*|" gives "*.tga" and "*.*", but without the
    // last bar the second pattern has no end and is dropped.
    std::vector<std::string> patterns;
    const std::string text = filter.IsNull() ? std::string() : std::string(filter.CStr());
    std::size_t start = 0;
    for (;;) {
        const std::size_t descriptionEnd = text.find('|', start);
        if (descriptionEnd == std::string::npos || descriptionEnd == start)
            break;
        const std::size_t patternEnd = text.find('|', descriptionEnd + 1);
        if (patternEnd == std::string::npos || patternEnd == descriptionEnd + 1)
            break;
        patterns.push_back(text.substr(descriptionEnd + 1, patternEnd - descriptionEnd - 1));
        start = patternEnd + 1;
    }
    return patterns;
}

// The entry (from 1) of the filter whose patterns name the extension that ends the file name
// typed, "movie.avi" for "*.avi"; 0 without an extension or when no entry lists it.
int ListedEntryOfTypedName(const String& filter, const std::string& path) {
    // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, the start of the
    // whole text.
    const std::size_t nameStart = path.find_last_of("/\\") + 1;
    const std::size_t dot = path.rfind('.');
    // A dot in a folder name, as in "v1.2/movie", lies before nameStart and is no extension; nor
    // is a dot that ends the name.
    if (dot == std::string::npos || dot < nameStart || dot + 1 == path.size())
        return 0;
    const std::string wanted = "*" + Lowered(path.substr(dot));
    const std::vector<std::string> patterns = FilterPatterns(filter);
    for (std::size_t index = 0; index < patterns.size(); ++index) {
        const std::string listed = Lowered(patterns[index]);
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = listed.find(';', start);
            // A piece between semicolons must match whole, so "*.tg" does not pick an entry that
            // lists "*.tga". For the last piece end is npos, and substr cuts the oversized count
            // at the end of the text.
            if (listed.substr(start, end - start) == wanted)
                return static_cast<int>(index) + 1;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return 0;
}

bool HasText(const String& text) {
    return !text.IsNull() && !text.IsEmpty();
}

// The request's chosen entry into the caller's extension, when the caller gave one.
void TakeChosenExtension(const FileDialogRequest& request, const String& filter,
                         String& extension) {
    // A caller that passes no extension gets none back, whatever entry was chosen.
    if (!HasText(extension))
        return;
    const String chosen = ChosenFilterExtension(filter, request.filterIndex);
    if (!chosen.IsEmpty())
        extension = chosen;
}

} // namespace

int FindFilterIndex(const String& filter, const String& extension) {
    if (!HasText(extension))
        return 1;
    // With "Targa|*.tga|PCX|*.pcx|" and the extension "PCX", wanted is "*.pcx", found at index 1,
    // so the answer is 2.
    const std::string wanted = "*." + Lowered(extension.CStr());
    const std::vector<std::string> patterns = FilterPatterns(filter);
    for (std::size_t index = 0; index < patterns.size(); ++index)
        if (Lowered(patterns[index]).find(wanted) != std::string::npos)
            return static_cast<int>(index) + 1;
    return 1;
}

String ChosenFilterExtension(const String& filter, int index) {
    const std::vector<std::string> patterns = FilterPatterns(filter);
    if (index < 1 || index > static_cast<int>(patterns.size()))
        return String("");
    const std::string& pattern = patterns[index - 1];
    // The length test keeps substr from throwing on a pattern shorter than the two characters it
    // skips.
    return String(Lowered(pattern.size() > 2 ? pattern.substr(2) : std::string()).c_str());
}

String LastNameEntry(const String& keyWord) {
    return String::Concat(String::Concat(String("Last '"), HasText(keyWord) ? keyWord : String("")),
                          String("' Name"));
}

int RunFileDialog(int titleId, int filterId, String& path, String& extension, const String& keyWord,
                  HostWindow parent) {
    const String title = LoadStringCopy(titleId);
    const String filter = LoadStringCopy(filterId);
    // A path equal to its own file name has no folder. Only such a path or an empty one is
    // completed from the profile; a path with a folder goes to the dialog as the caller gave it.
    if (!HasText(path) || path.GetFileName().Equals(path)) {
        String remembered;
        ProfileReadString(remembered, kFilesSection, LastNameEntry(keyWord), ".");
        if (!HasText(path))
            path = String::Concat(String("Untitled."), HasText(extension) ? extension : String(""));
        path = JoinPath(remembered.GetDirectory(), path);
    }
    FileDialogRequest request;
    request.title = title.CStr();
    request.filter = filter.CStr();
    request.defaultExtension = HasText(extension) ? extension.CStr() : "";
    request.save = true;
    request.flags = kFileDialogOverwritePrompt | kFileDialogHideReadOnly |
                    kFileDialogPathMustExist | kFileDialogExplorer;
    request.parent = parent;
    request.filterIndex = FindFilterIndex(filter, extension);
    std::string chosen = path.CStr();
    if (!Host().RunFileDialog(request, chosen))
        return 0;
    path = String(chosen.c_str());
    // A typed extension that names a type of the list is that type, whatever the type box
    // says: "movie.avi" typed over Targa is a movie.
    if (const int typed = ListedEntryOfTypedName(filter, chosen); typed > 0)
        request.filterIndex = typed;
    // Must follow the correction of filterIndex above: for "movie.avi" typed over Targa the
    // extension becomes that of the movie entry, not "tga".
    TakeChosenExtension(request, filter, extension);
    if (!MakeDirectories(path))
        return 0;
    if (HasText(keyWord))
        ProfileWriteString(kFilesSection, LastNameEntry(keyWord), path);
    return 1;
}

int RunFileDialogById(int titleId, int filterId, String& path, String& extension,
                      const String& keyWord, HostWindow parent) {
    return RunOpenFileDialog(LoadStringCopy(titleId), LoadStringCopy(filterId), path, extension,
                             keyWord, parent);
}

int RunOpenFileDialog(const String& title, const String& filter, String& path, String& extension,
                      const String& keyWord, HostWindow parent) {
    if (HasText(keyWord))
        ProfileReadString(path, kFilesSection, LastNameEntry(keyWord), "");
    if (!HasText(path))
        path = String(" ");
    FileDialogRequest request;
    request.title = title.IsNull() ? "" : title.CStr();
    request.filter = filter.IsNull() ? "" : filter.CStr();
    request.flags = kFileDialogFileMustExist | kFileDialogHideReadOnly;
    request.parent = parent;
    request.filterIndex = FindFilterIndex(filter, extension);
    std::string chosen = path.CStr();
    if (!Host().RunFileDialog(request, chosen))
        return 0;
    path = String(chosen.c_str());
    // The open dialog goes by the type box alone: the extension of the file name is not looked up
    // in the filter, as it is on saving.
    TakeChosenExtension(request, filter, extension);
    if (HasText(keyWord))
        ProfileWriteString(kFilesSection, LastNameEntry(keyWord), path);
    return 1;
}
