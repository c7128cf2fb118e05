// Reading and writing the "Libraries" section.
#include "app/LibraryProfile.h"

#include "foundation/ProfileHelpers.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kLibrariesSection = "Libraries";

// The number is part of the key, so each library has an entry of its own: 3 gives "Library #3:File
// Name". Nothing here checks n.
String LibraryFileNameEntry(int n) {
    return String(("Library #" + std::to_string(n) + ":File Name").c_str());
}

} // namespace

int ReadLibraryCount() {
    // A stored -4 comes back as 0 and a stored 5000 as 1000, so a loop up to this count stays
    // bounded whatever the settings hold.
    return std::clamp(ProfileReadInt(kLibrariesSection, "Number of Libraries", 0), 0,
                      kLibraryCountLimit);
}

void WriteLibraryCount(int count) {
    // The count is stored as given, since the limits apply on reading. A smaller count does not
    // remove the file name entries above it.
    ProfileWriteInt(kLibrariesSection, "Number of Libraries", count);
}

String ReadLibraryFileName(int n) {
    String path;
    ProfileReadString(path, kLibrariesSection, LibraryFileNameEntry(n), "");
    return path;
}

void WriteLibraryFileName(int n, const String& path) {
    ProfileWriteString(kLibrariesSection, LibraryFileNameEntry(n), path);
}

int ReadSelectedLibrary() {
    // The index is not checked against the number of libraries, so it may be negative or past the
    // last one.
    return ProfileReadInt(kLibrariesSection, "Selected Library", 0);
}

void WriteSelectedLibrary(int index) {
    ProfileWriteInt(kLibrariesSection, "Selected Library", index);
}

int ReadLibraryViewMode() {
    return ProfileReadInt(kLibrariesSection, "View Mode", kLibraryViewLargeIcons);
}

void WriteLibraryViewMode(int mode) {
    ProfileWriteInt(kLibrariesSection, "View Mode", mode);
}

int EffectiveLibraryViewMode(int stored) {
    // ReadLibraryViewMode passes on whatever was stored; this step turns it into a mode that
    // exists. A stored 0 or 109 gives 105.
    switch (stored) {
    case kLibraryViewSmallIcons:
    case kLibraryViewList:
    case kLibraryViewDetails:
        return stored;
    default:
        return kLibraryViewLargeIcons;
    }
}

LibraryColumnWidths ReadLibraryColumnWidths() {
    LibraryColumnWidths widths;
    // The struct's initial values serve as the defaults, so a missing width leaves its member
    // unchanged.
    widths.name = ProfileReadInt(kLibrariesSection, "Name Column Width", widths.name);
    widths.size = ProfileReadInt(kLibrariesSection, "Size Column Width", widths.size);
    widths.modified = ProfileReadInt(kLibrariesSection, "Modified Column Width", widths.modified);
    return widths;
}

void WriteLibraryColumnWidths(const LibraryColumnWidths& widths) {
    ProfileWriteInt(kLibrariesSection, "Name Column Width", widths.name);
    ProfileWriteInt(kLibrariesSection, "Size Column Width", widths.size);
    ProfileWriteInt(kLibrariesSection, "Modified Column Width", widths.modified);
}
