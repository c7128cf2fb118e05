// Decal image coordinates at patch parameters: rows of the boundary blended across by handles
// that vary linearly along them; three-sided patches go through the triangle cut.
#include "model/PatchMapCoordinates.h"

#include "foundation/MemoryPool.h"
#include "model/CurveEvaluation.h"
#include "model/Patch.h"
#include "model/PatchPiece.h"

namespace {

// Evaluates an entry's twelve mapping points as a surface of image coordinates. A four-sided entry
// goes to BicubicPatchPoint2D as it stands; a three-sided one is first cut by SplitOutline, then a
// parameter picks the piece and the piece's number is subtracted from it. Nothing is kept between
// calls, so each lookup on a three-sided entry cuts the triangle again.
void SplitOutline(const Vec3 outline[12], PatchPiece pieces[3]) {
    PatchPiece triangle;
    triangle.SetPoints(outline);
    Vec3 centreNormal;
    PatchPiece::SplitTriangle(triangle, pieces[0], pieces[1], pieces[2], centreNormal);
}

} // namespace

// Being noexcept, a null from GeneralAlloc makes the new expression yield null without
// constructing anything.
void* PatchMapSample::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void PatchMapSample::operator delete(void* address) noexcept {
    GeneralFree(address);
}

void BicubicPatchPoint2D(const Vec3 m[12], float u, float v, Vec3& output) {
    const Vec3* corner = nullptr;
    if (u == 0 && v == 0)
        corner = &m[0];
    else if (u == 1 && v == 0)
        corner = &m[3];
    else if (u == 1 && v == 1)
        corner = &m[11];
    else if (u == 0 && v == 1)
        corner = &m[8];
    if (corner) {
        output.x = corner->x;
        output.y = corner->y;
        return;
    }
    Vec3 first(0, 0, 0), last(0, 0, 0);
    BezierPoint2D(first, m[0], m[1], m[2], m[3], u);
    BezierPoint2D(last, m[8], m[9], m[10], m[11], u);
    Vec3 startHandle = m[4] - m[0], endHandle = m[5] - m[3];
    Vec3 startBack = m[6] - m[8], endBack = m[7] - m[11];
    // The handle across the patch slides from one side's to the other's; at u = 0.5 it is their
    // mean.
    Vec3 inner1 = first + startHandle + (endHandle - startHandle) * u;
    Vec3 inner2 = last + startBack + (endBack - startBack) * u;
    BezierPoint2D(output, first, inner1, inner2, last, v);
}

void SampleMapCoordinates(const SurfacePatchEntry& entry, const float us[3], const float vs[3],
                          PatchMapSample& sample) {
    const Vec3* mapping = entry.mapping;
    Vec3 pieceOutline[12];
    float offset = 0;
    if (entry.mapping[8].Equals(entry.mapping[0])) {
        PatchPiece pieces[3];
        SplitOutline(entry.mapping, pieces);
        // With us[0] = 1.5 this is piece 1, read at 0.5. The other two vertices use the same
        // piece, so a vertex at 2 reads that piece's far side at 1.
        int piece = us[0] < 1 ? 0 : us[0] >= 2 ? 2 : 1;
        pieces[piece].GetPoints(pieceOutline);
        mapping = pieceOutline;
        offset = static_cast<float>(piece);
    }
    for (int i = 0; i < 3; ++i) {
        Vec3 point(0, 0, 0);
        BicubicPatchPoint2D(mapping, us[i] - offset, vs[i], point);
        sample.coordinates[i] = Vec2(point.x, point.y);
    }
}

float SelectPatchPiece(const SurfacePatchEntry& entry, float s, Vec3 piece[12]) {
    if (!entry.mapping[8].Equals(entry.mapping[0])) {
        for (int i = 0; i < 12; ++i)
            piece[i] = entry.mapping[i];
        return 0;
    }
    PatchPiece pieces[3];
    SplitOutline(entry.mapping, pieces);
    // Here s = 1 stays on piece 0 and is read at 1, whereas SampleMapCoordinates moves on to piece
    // 1 at 0. Those are different curves of the cut triangle.
    int chosen = s <= 1 ? 0 : s <= 2 ? 1 : 2;
    pieces[chosen].GetPoints(piece);
    return static_cast<float>(chosen);
}

void MapPointAt(const SurfacePatchEntry& entry, Vec3& point, float s, float t) {
    Vec3 piece[12];
    float offset = SelectPatchPiece(entry, s, piece);
    BicubicPatchPoint2D(piece, s - offset, t, point);
}
