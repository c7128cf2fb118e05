// Frame-numbered file names.
#include "images/FrameFileName.h"

#include "foundation/CharClass.h"
#include "foundation/FileNames.h"

#include <cstdio>
#include <string>

namespace {

std::string FrameNumberText(int frame) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", frame);
    return number;
}

String FromText(const std::string& text) {
    return String(text.c_str());
}

} // namespace

// Cuts the digits off the title, pads and appends the number, then puts folder and extension back.
// A number wider than the digits is written whole: shot99.tga for frame 1234 gives shot1234.tga.
String MakeFrameFileName(const String& path, int frame) {
    if (frame == 0)
        return path;
    std::string title = path.GetTitle().CStr();
    std::size_t digits = 0;
    // The bound spares the first character, so a title of digits alone keeps one: 0001.tga for
    // frame 7 leaves "0", then two zeros and the 7, giving 0007.tga.
    while (digits + 1 < title.size() && IsDigit(title[title.size() - 1 - digits]))
        ++digits;
    title.resize(title.size() - digits);
    std::string number = FrameNumberText(frame);
    if (number.size() < digits)
        title.append(digits - number.size(), '0');
    constexpr std::size_t kMaxName = 255;
    if (title.size() + number.size() > kMaxName)
        title.resize(kMaxName - number.size());

    String fileName = path.GetFileName();
    const char* extension = ExtensionPart(fileName);
    std::string name = title + number + "." + (extension ? extension : "");
    // The folder stays as it was written, separators and all: "out/shot.tga" gives
    // "out/shot7.tga", whether the folder is a full path or not.
    const char* text = path.CStr();
    return FromText(std::string(text, static_cast<std::size_t>(FileNamePart(path) - text)) + name);
}

// Here the run of digits may reach the first character, so 0001.tga counts as numbered with an
// empty stem. For walk0001.tga and frame 12 the names are walk0012.tga and walk12.tga.
NumberedFileNames MakeNumberedFileNames(const String& imageName, int frame) {
    NumberedFileNames names;
    std::string fileName = imageName.GetFileName().CStr();
    std::size_t dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? "" : fileName.substr(dot);
    std::string stem = fileName.substr(0, dot);
    if (stem.empty() || !IsDigit(stem.back()))
        return names;
    names.numbered = true;
    std::size_t digits = 0;
    while (digits < stem.size() && IsDigit(stem[stem.size() - 1 - digits]))
        ++digits;
    stem.resize(stem.size() - digits);
    std::string number = FrameNumberText(frame);

    std::string padded = stem;
    if (digits > number.size())
        padded.append(digits - number.size(), '0');
    String folder = imageName.GetDirectory();
    names.padded = JoinPath(folder, FromText(padded + number + extension));

    constexpr std::size_t kShortTitle = 8;
    std::string shortStem = stem;
    // For sequence0001.tga and frame 12 the stem is cut to 6 letters, giving sequen12.tga; a
    // number of 8 characters or more leaves no stem.
    if (shortStem.size() + number.size() > kShortTitle)
        shortStem.resize(number.size() < kShortTitle ? kShortTitle - number.size() : 0);
    names.shortName = JoinPath(folder, FromText(shortStem + number + extension));
    return names;
}
