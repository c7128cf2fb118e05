// Finding, joining and completing the parts of file names held as String values.
#include "foundation/FileNames.h"

#include "foundation/CharClass.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Splits, joins and completes file names that may hold backslashes, slashes or drive colons.
// FileNamePart and ExtensionPart return pointers into the path's own text, so they hold only while
// that String is unchanged, whereas JoinPath and StripTrailingDigits work on copies. The two ways
// of finding the name differ on mixed separators: LastSeparator prefers a backslash wherever it
// stands, CopyFileNamePart takes the last separator of any kind.
bool IsAnySeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

// The separator that ends the folder part: the last backslash, else the last slash, else the
// last colon; null when there is none.
const char* LastSeparator(const char* text) {
    const char* separator = std::strrchr(text, '\\');
    if (!separator)
        separator = std::strrchr(text, '/');
    if (!separator)
        separator = std::strrchr(text, ':');
    return separator;
}

} // namespace

const char* FileNamePart(const String& path) {
    const char* text = path.Text();
    if (!text)
        return nullptr;
    const char* separator = LastSeparator(text);
    return separator ? separator + 1 : text;
}

const char* ExtensionPart(const String& path) {
    const char* text = path.Text();
    if (!text)
        return nullptr;
    const char* dot = std::strrchr(text, '.');
    return dot ? dot + 1 : nullptr;
}

bool IsMachinePath(const char* path) {
    return path && path[0] == '/' && path[1] != '/';
}

String JoinPath(const String& folder, const String& name) {
    String joined(folder);
    joined.AppendPathComponent(name);
    return joined;
}

String FullPathFromWorkingFolder(const String& path) {
    if (path.IsEmpty())
        return path;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path.CStr(), error);
    return error ? path : String(full.lexically_normal().string().c_str());
}

String StripTrailingDigits(const String& name) {
    // The extension is set aside first, so that its own digits survive: "Bone12.mp3" gives
    // "Bone.mp3".
    String extension = name.GetExtension();
    String base = name.WithoutExtension();
    if (char* text = base.Buffer()) {
        std::size_t length = std::strlen(text);
        while (length > 0 && IsDigit(text[length - 1]))
            --length;
        text[length] = '\0';
    }
    if (!extension.IsEmpty()) {
        base.Append(".");
        base.Append(extension);
    }
    return base;
}

int CopyFileNamePart(const char* path, char* buffer, int size) {
    const char* name = path ? path : "";
    // For "C:/a\b.txt" name moves to "/a\b.txt", then "a\b.txt", then "b.txt"; a path that ends in
    // a separator leaves it empty.
    for (const char* c = name; *c; ++c)
        if (IsAnySeparator(*c))
            name = c + 1;
    int length = static_cast<int>(std::strlen(name));
    if (!buffer)
        return length + 1;
    if (size > 0) {
        // One byte is kept for the terminator: "Bone" with size 4 is copied as "Bon".
        int copied = length < size - 1 ? length : size - 1;
        std::memcpy(buffer, name, static_cast<std::size_t>(copied));
        buffer[copied] = '\0';
    }
    return 0;
}
