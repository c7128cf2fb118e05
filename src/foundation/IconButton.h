// The owner-drawn icon button of the model and material pages, the program's own icon that
// stands in for a model without one and the material document's icon for a material without a
// thumbnail.
#pragma once

#include <cstdint>
#include <vector>

class DrawingTarget;
struct DrawRect;
struct IconImage;

// The icon as 0xFFRRGGBB pixels, rows top down, its transparent pixels in the window colour.
std::vector<std::uint32_t> IconButtonPixels(const IconImage& icon);

// Fills `rect` with the window colour, sinks its edge and centres `icon` in it (none: no picture).
void DrawIconButton(DrawingTarget& target, const DrawRect& rect, const IconImage* icon);

// The program's icon: a white spline with its control points on a blue disc.
const IconImage& ProgramIcon();

// The material document's icon: a shaded red ball on a page with a folded corner.
const IconImage& MaterialDocumentIcon();
