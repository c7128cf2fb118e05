// The Libraries bar's settings in the profile section "Libraries": the list of library files,
// the selected tab, the view mode shared by every library window and the Details columns.
#pragma once

#include "foundation/String.h"

#include <cstdint>

// The view modes, as the commands that choose them.
constexpr int kLibraryViewLargeIcons = 105;
constexpr int kLibraryViewSmallIcons = 106;
constexpr int kLibraryViewList = 107;
constexpr int kLibraryViewDetails = 108;
// The most libraries the list is read with.
constexpr int kLibraryCountLimit = 1000;

// "Number of Libraries", 0 when missing or negative, at most kLibraryCountLimit.
int ReadLibraryCount();
void WriteLibraryCount(int count);
// "Library #n:File Name" (n from 1); "" when missing.
String ReadLibraryFileName(int n);
void WriteLibraryFileName(int n, const String& path);

// "Selected Library", 0 when missing.
int ReadSelectedLibrary();
void WriteSelectedLibrary(int index);
// "View Mode" as stored (105 when missing).
int ReadLibraryViewMode();
void WriteLibraryViewMode(int mode);
// The mode a stored one stands for: 106, 107 or 108 as they are, anything else 105.
int EffectiveLibraryViewMode(int stored);

struct LibraryColumnWidths {
    std::int32_t name = 150;
    std::int32_t size = 75;
    std::int32_t modified = 100;
};
LibraryColumnWidths ReadLibraryColumnWidths();
void WriteLibraryColumnWidths(const LibraryColumnWidths& widths);
