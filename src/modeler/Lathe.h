// The lathe: a profile spline swept about the Y axis of a frame into one closed ring per profile
// point and one meridian per section, the meridian points stacked on the ring points, recorded
// on the model's undo list. Nothing here touches a view or the selection.
#pragma once

#include "foundation/Angles.h"
#include "foundation/Matrix.h"

class ControlPoint;
class FigureCache;
class SegmentCache;
struct ListNode;

// The full turn the lathe sweeps.
constexpr float kLatheFullTurn = 2 * kPi;

// The bias magnitude that makes `sections` ring segments bulge into a circle: 1 above 16.
float LatheTangentMagnitude(int sections);

// A closed ring of `sections` new points (new identifiers) about the frame's Y axis through the
// point `position`: its radius and height are those of the point in the frame. Points belong to
// no segment yet. Null, nothing left behind, when memory ran out.
ListNode* MakeLatheRing(const Vec3& position, int sections, float angle, const Matrix34& frame,
                        const Matrix34& inverse, FigureCache& model);

// Lathes the spline through `current` about the frame's Y axis in `sections` sections: the
// rings and meridians are appended to the model's splines and given to `segment` (each spline
// and point recorded as added), then the profile is deleted (recorded). The caller records the
// step marker. 1 when done; 0, with nothing appended or deleted, when memory ran out.
int LatheSpline(FigureCache& model, ControlPoint* current, const Matrix34& frame, int sections,
                SegmentCache& segment);
