// The arithmetic of a view's dirty rectangles: what was drawn since the last present, what the
// last present covered, and the clamped rectangles that reach the window.
#pragma once

#include "display/GARect.h"
#include "render/RenderInfo.h"

// The side of the square in the lower left corner where the axis gizmo is drawn.
constexpr int kAxisCornerSize = 60;

// An inclusive dirty rectangle as the exclusive rectangle of the client area it covers; an empty
// or inverted one comes out empty.
GARect ClampToClient(const WindowRect& rect, int clientWidth, int clientHeight);

// What a present after a full draw shows: the current dirty rectangle with the region the last
// full draw presented. Then previous takes in current, presented becomes current, current empties.
GARect PresentAndRollDirtyRects(RenderInfo& view, int clientWidth, int clientHeight);

// What a dirty-rectangle step shows: the current with the previous dirty rectangle.
GARect DirtyStepRect(const RenderInfo& view, int clientWidth, int clientHeight);

// The start of a drag step: previous = current, current = empty; with `emptyFirst` the current
// rectangle is emptied first, so both end empty.
void ResetDirtyRects(RenderInfo& view, bool emptyFirst);

// Where the axis gizmo is drawn: the client's lower left corner.
GARect AxisCornerRect(int clientWidth, int clientHeight);
// The axis corner, when the current dirty rectangle leaves it out; empty otherwise.
GARect AxisCornerToPresent(const RenderInfo& view, int clientWidth, int clientHeight);

// After a resize: the whole client area is dirty and was presented.
void DirtyWholeClient(RenderInfo& view, int clientWidth, int clientHeight);
