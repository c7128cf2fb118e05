// What the glyphs of cameras, lights and null objects share in the views: their colour, the
// frame they are drawn in, and window coordinates made whole.
#pragma once

#include "foundation/Matrix.h"
#include "render/FrameBuffer.h"

class Bone;

// The scheme's "Objects" colour for the current object; for any other, each of red, green and
// blue the truncated mean of "Objects" and "Background".
ColorBytes GlyphColorBytes(bool current);
// The mean of `color` and the scheme's "Background", byte by byte, truncated.
ColorBytes HalfwayToBackground(const ColorBytes& color);
// The object's view matrix (matrix 5) times the rigid inverse of its definition's base
// orientation: the frame in which the object's glyph is drawn, looking along +z.
Matrix34 GlyphFrameOf(const Bone& object);
// A window coordinate made whole: truncated, and saturated far outside any view where the float
// does not fit (a float beyond an int, or no number, would make the conversion undefined).
int WholeWindowCoordinate(float value);
