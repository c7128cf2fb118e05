// What a control point's place is found from, written down for the kept results that read
// points: a change of any of it may move the point.
#pragma once

#include "render/interactive/ReadsWriter.h"

class ControlPoint;

// The point, its flags other than those that only say which of its caches hold, its number,
// position and bias, its spline and stack links, its owners and, for a hook, where it hangs.
void WriteControlPointPlace(ReadsWriter& out, const ControlPoint& point);
