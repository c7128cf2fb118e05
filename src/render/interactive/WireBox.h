// The outline of a box of eight corners over a view: bone bounds in bound mode and under the
// translate and scale handles.
#pragma once

#include "foundation/Vector.h"

class DisplayList;

// Twelve window lines between the corners taken to view space by the context's current
// drawing matrix (its view transform) and projected; nothing without that matrix. In a
// perspective view an edge with an end at or behind the eye is left out, and so is an edge
// with an end that is not a finite number.
void DrawWireBox(DisplayList& list, const Vec3 corners[8]);
