// The stride guide of action views: a ground grid under the figure that slides backwards at the
// stride's speed, and the stride itself as a line with a tick per frame and its first and last
// frame numbers. Both read the cache of the first action of the scene's first placed figure.
#pragma once

class Figure;
class RenderInfo;

// The figure whose stride the view's guide shows: the scene's first placed object when it is a
// figure, else null.
Figure* StrideGuideFigure(const RenderInfo& view);

// The ground grid: five lines along z spaced half the guide's half-width apart, and a cross
// line with a tick every five frames' walk, slid back by (1 - f) / frames per unit at the
// view's frame f (at most the frame count). Nothing without such a cache, for a cache without
// a finite, non-zero frames per unit, or when either spacing is 5 pixels or less. Computes the
// cache's guide half-width the first time.
void DrawStrideGrid(RenderInfo& view);

// The grid, then the stride's line from its start to its end position with a tick per frame
// between them, a square at each end and the start and end frames as text (which widens the
// view's dirty rectangle). Nothing when the cache has no stride. `mode` is what callers pass;
// it changes nothing.
void DrawStrideGuide(RenderInfo& view, int mode);
