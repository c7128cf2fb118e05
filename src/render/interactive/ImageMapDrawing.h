// Decals and rotoscopes in views: corner projection and rotoscope picking.
#pragma once

#include "foundation/Vector.h"

class RenderInfo;
class Rotoscope;
class VeskObject;

// A corner in window coordinates of the view; a perspective corner in front of the eye plane
// keeps its coordinates.
Vec3 ProjectCorner(const RenderInfo& view, const Vec3& corner);

// The rotoscope of the owner under the view's mouse position: among the pickable rotoscopes of
// the view's kind whose rectangle holds the point strictly inside, the later child; its tree
// item is selected. Null when none is hit and always for a camera's rotoscopes.
Rotoscope* PickRotoscope(const RenderInfo& view, VeskObject& owner, int mouseX, int mouseY);
