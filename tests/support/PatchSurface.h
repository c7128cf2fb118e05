// The surface a four-sided patch piece stands for, evaluated as its definition gives it: the
// cubic in t through the row-0 curve at s, the two inner points of the column (the boundary
// handles blended linearly across s) and the row-3 curve at s. Tests hold what the renderer
// draws and traces against it.
#pragma once

#include "model/CurveEvaluation.h"
#include "model/PatchPiece.h"

inline Vec3 PatchSurfacePoint(const PatchPiece& p, float s, float t) {
    const Vec3 row0 = BezierPoint(p.P00, p.P01, p.P02, p.P03, s);
    const Vec3 row3 = BezierPoint(p.P30, p.P31, p.P32, p.P33, s);
    const Vec3 inner1 = row0 + (p.P10 - p.P00) + ((p.P13 - p.P03) - (p.P10 - p.P00)) * s;
    const Vec3 inner2 = row3 + (p.P20 - p.P30) + ((p.P23 - p.P33) - (p.P20 - p.P30)) * s;
    return BezierPoint(row0, inner1, inner2, row3, t);
}
