// Images shown outside the renderer: as thumbnails in panels, and in the desktop's own program
// for their type.
#pragma once

#include "platform/DrawingTarget.h"

#include <string>

class ImageBuffer;

// Draws the image into `rect` of the target (inside a sunken edge when `framed`), reading its
// pixels first when it has none ("Loading...") and making its display bitmap of the rectangle's
// size once ("Converting..."); later thumbnails reuse that bitmap at the size it was made.
// False when the image cannot be read, scaled or converted, or the target takes no picture.
bool DrawImageThumbnail(ImageBuffer& image, DrawingTarget& target, const DrawRect& rect,
                        float frame, bool framed);

// Starts the program the desktop opens files of this type with; false when there is none.
// The callers then show "No associated application for [%1] files." with the extension.
bool OpenInRegisteredApplication(const std::string& path);
