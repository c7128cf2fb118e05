// The frames and generation counters a control point is evaluated with: those of its segment
// and the segment's bound instance. A point of no segment, or of a segment that no placed
// model has bound yet, is at rest: identity frames and counters at 0.
#pragma once

#include "foundation/Matrix.h"
#include "model/Bone.h"
#include "model/ControlPoint.h"
#include "model/SegmentCache.h"

const Matrix34& RestFrame();

inline const Bone* BoundInstanceOf(const ControlPoint& point) {
    return point.segment ? point.segment->boundInstance : nullptr;
}
// Matrix 3: the segment frame to the posed frame.
inline const Matrix34& PosedFromSegment(const ControlPoint& point) {
    const Bone* bone = BoundInstanceOf(point);
    return bone ? bone->matrix3 : RestFrame();
}
// Matrix 4: the posed frame back to the segment frame.
inline const Matrix34& SegmentFromPosed(const ControlPoint& point) {
    const Bone* bone = BoundInstanceOf(point);
    return bone ? bone->matrix4 : RestFrame();
}
// Matrix 5: the segment frame to the current view's space.
inline const Matrix34& ViewFromSegment(const ControlPoint& point) {
    const Bone* bone = BoundInstanceOf(point);
    return bone ? bone->matrix5 : RestFrame();
}
inline std::uint32_t WorldGenerationOf(const ControlPoint& point) {
    return point.segment ? point.segment->worldGeneration : 0;
}
inline std::uint32_t ScreenGenerationOf(const ControlPoint& point) {
    return point.segment ? point.segment->screenGeneration : 0;
}
