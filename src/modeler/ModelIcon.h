// The model's icon from a rendered picture: what Create Icon does with the final render.
#pragma once

struct DibBlock;
struct IconImage;

// The 32 by 32 top rows of the 24-bit picture into the icon, rows top down; a pure white pixel
// becomes black with its mask bit set (transparent), every other pixel is copied opaque. The
// icon's mask is expected clear. A smaller picture gives nothing.
void IconFromPicture(const DibBlock& picture, IconImage& icon);
