// Splitting, joining and shortening file names; String's path members and their free companions.
#include "foundation/FileNames.h"

#include "foundation/CharClass.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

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
    for (const char* c = name; *c; ++c)
        if (IsAnySeparator(*c))
            name = c + 1;
    int length = static_cast<int>(std::strlen(name));
    if (!buffer)
        return length + 1;
    if (size > 0) {
        int copied = length < size - 1 ? length : size - 1;
        std::memcpy(buffer, name, static_cast<std::size_t>(copied));
        buffer[copied] = '\0';
    }
    return 0;
}

String String::GetFileName() const {
    return String(FileNamePart(*this));
}

void String::RemoveFileName() {
    if (!text_)
        return;
    char* cut = std::strrchr(text_, '\\');
    if (!cut)
        cut = std::strrchr(text_, '/');
    if (!cut) {
        cut = std::strrchr(text_, ':');
        cut = cut ? cut + 1 : text_;
    }
    *cut = '\0';
}

String String::GetDirectory() const {
    String folder(*this);
    folder.RemoveFileName();
    return folder;
}

String String::GetExtension() const {
    return String(ExtensionPart(*this));
}

void String::RemoveExtension() {
    if (!text_)
        return;
    if (char* dot = std::strrchr(text_, '.'))
        *dot = '\0';
}

String String::WithoutExtension() const {
    String copy(*this);
    copy.RemoveExtension();
    return copy;
}

String String::GetTitle() const {
    if (!text_)
        return String("");
    return GetFileName().WithoutExtension();
}

String String::GetFileTitle() const {
    return GetTitle();
}

void String::AppendPathComponent(const String& component) {
    if (!IsEmpty())
        Append(IsMachinePath(text_) ? "/" : "\\");
    Append(component);
}

// Keeps the volume (a drive, a network server and share, or the root, with the first folder
// below it) and as many trailing folders as fit; the folders between become "...".
String String::AbbreviatePath(int width, bool keepName) const {
    if (!text_)
        return String();
    const char* text = text_;
    int length = GetLength();
    if (length <= width)
        return *this;
    int nameLength = CopyFileNamePart(text, nullptr, 0) - 1;
    const char* name = text + (length - nameLength);
    if (nameLength > width)
        return keepName ? String(name) : String("");

    // A path of this machine has only slashes; a Windows path separates folders by backslashes.
    const char separator = std::strchr(text, '\\') ? '\\' : '/';
    const char separatorText[] = {separator, '\0'};
    auto nextSeparator = [&](int from) {
        while (from < length && text[from] != separator)
            ++from;
        return from;
    };
    bool network = text[0] == separator && text[1] == separator;
    int position = length < 2 ? length : 2; // past "C:" or the two separators of a network name
    if (network)
        position = nextSeparator(position);
    if (length - nameLength > 3 && position < length)
        position = nextSeparator(position + 1);
    if (position >= length || text[position] != separator)
        return String(name);
    int volumeLength = position;

    if (volumeLength + nameLength + 5 > width) {
        if (network || nameLength + 7 > width)
            return String(name);
        bool drive = IsLetter(text[0]) && text[1] == ':' && text[2] == separator;
        String shortened = Left(drive ? 3 : (text[0] == separator ? 1 : 0));
        shortened.Append("...");
        shortened.Append(separatorText);
        shortened.Append(name);
        return shortened;
    }
    while (volumeLength + (length - position) + 4 > width) {
        int next = nextSeparator(position + 1);
        if (next >= length)
            return String(name);
        position = next;
    }
    String shortened = Left(volumeLength);
    shortened.Append(separatorText);
    shortened.Append("...");
    shortened.Append(text + position);
    return shortened;
}
