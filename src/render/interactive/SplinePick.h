// Picking the control point or the spline segment under the mouse in a model view.
#pragma once

class ControlPoint;
class FigureCache;
class RenderInfo;

// Answered when nothing lies within reach.
constexpr float kNothingPicked = 1e8f;

// The point of `model` nearest to window position (x, y) in `view`, whose bones and evaluation
// context the caller has made current for the view. Points first (within 8 pixels), unless
// `segmentsOnly` (the add mode); then the segments and the open spline ends (within 6).
// Hidden points, the stack of `excluded`, points covered in a shaded view and points behind a
// perspective eye are never picked. Writes the pick (null for none), the parameter along the
// segment (0 at the picked point's side, 1.0 for a point pick or an end) when `parameter` is
// not null, and sets or clears the model's add-direction flag for the side the mouse lies on.
// Answers the screen distance of the pick, or kNothingPicked.
float PickSplineSegment(RenderInfo& view, FigureCache& model, float x, float y,
                        ControlPoint*& picked, float* parameter, ControlPoint* excluded,
                        bool segmentsOnly);
