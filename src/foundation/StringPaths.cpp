// String's path members: splitting off, dropping and shortening the parts of a file name.
#include "foundation/String.h"

#include "foundation/CharClass.h"
#include "foundation/FileNames.h"

#include <cstring>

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
