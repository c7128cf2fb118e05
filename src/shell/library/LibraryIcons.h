// The document icons of library entries, drawn here at 32 by 32: model (107), material (229)
// and action (145) files, and the same with a red prohibition sign for files that are missing
// (410, 412, 413).
#pragma once

#include "app/LibraryFile.h"

#include <QImage>

// The icon resource of an entry of that kind; a missing file's when `missing`. 0 for None.
int LibraryIconId(LibraryFileKind kind, bool missing);
// The icon of resource `id` (one of the six above); a null image for any other id.
QImage LibraryIcon(int id);
// An icon made of a thumbnail's colour bits (blue, green, red, 0 a pixel) and mask (1:
// transparent).
QImage ThumbnailIcon(const std::uint8_t* colorBits, const std::uint8_t* maskBits);
