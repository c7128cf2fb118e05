// A path: one spline of a model that other objects follow. A path constraint asks it whether
// its points are placed for the current update, for its length and for the point and direction
// at a fraction of that length.
#pragma once

#include "foundation/Vector.h"
#include "foundation/VeskObject.h"
#include "model/TypeCodes.h"

#include <cstdint>

class ControlPoint;
class FigureCache;

class Path : public VeskObject {
public:
    Path() = default;
    // Constraints that found the path by name look it up again.
    ~Path() override;

    int GetTypeId() const override { return kTypePath; }
    int GetTreeImage() const override;
    // "Path Properties", with one "General" page.
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 1; }
    int GetContextMenuId() const override;
    // The General page shows the identifier of the spline's first point ("CP #"), empty for a
    // path without a spline. What is typed there changes nothing.
    void FillPropertyPanel(int dialogId) override;

    // The "PATH" section: the name, the identifier of the spline's first point (0 for a path
    // without a spline), the VeskObject part.
    bool Save(VeskStream& stream) override;
    // "SliceCPID" takes the spline of the parent model that starts at the point of that
    // identifier; one that starts no spline leaves the path without a spline.
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // The length of the spline in the posed frame: 1 for a spline of one point, 0 for a path
    // without a spline.
    float GetLength();
    // The point at `fraction` of the length, and the direction of the spline there, from its
    // start toward its end. A spline of one point has no direction: the one given is turned
    // round. A path without a spline answers the origin and leaves the direction alone.
    // Answers the position.
    Vec3 GetPointAt(float fraction, Vec3& position, Vec3& direction);
    // True when every point of the spline belongs to a segment whose bound instance is settled
    // in the current update (its constraints applied); false for a path without a spline.
    bool IsUsable() const;
    // True when a point of the spline belongs to a segment whose bound instance moves in the
    // current update.
    bool HasMarkedPoint() const;

    // The first point of the path's spline in the parent model, not owned; null when the path
    // names no spline.
    ControlPoint* spline = nullptr;
};

// The first point of the model's spline whose first point has the identifier; only first
// points are compared. Null when there is none or no model.
ControlPoint* FindSplineByFirstCPID(const FigureCache* model, std::uint32_t cpid);

// Every path of the model whose spline starts at `point` is left without a spline: the point
// is about to go.
void ForgetPathSpline(FigureCache& model, const ControlPoint* point);
// Every path of the model whose spline starts at `point` starts at `replacement` instead: the
// point that takes its place at the start of the spline.
void ReplacePathSpline(FigureCache& model, const ControlPoint* point, ControlPoint* replacement);

// ---- arc lengths along a spline in the posed frame. Each spline segment is measured as 30
// chords of its curve. Evaluations share no state, but they fill the caches of the points they
// ask, so a model's paths are evaluated by one thread at a time, as everything of the model.

// The length of the segment from `point` to its next point, which must exist.
float SegmentLength(ControlPoint* point);
// The sum of the segment lengths from `first` up to the loop-closing point's segment or the
// last point; 1 for a spline of one point.
float PathLength(ControlPoint* first);
// The position at the arc `distance` from `first` and the curve's derivative there, which
// points back toward `first`. Past the end: the last point (the first for a closed spline) and
// its out tangent. A spline of one point answers that point and leaves the direction alone.
// Answers the length walked: up to the end of the segment that holds the distance, else the
// whole length (0 for one point).
float PointAtDistance(ControlPoint* first, float distance, Vec3& position, Vec3& direction);
// The position at the arc `distance` from `point` on the segment to its next point, and the
// curve's derivative there; past the segment's end, its next point.
void PointInSegment(ControlPoint* point, float distance, Vec3& position, Vec3& direction);
