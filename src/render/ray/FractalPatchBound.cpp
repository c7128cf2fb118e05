// Displacement bounds and the fixed-depth pieces of displaced patches.
#include "render/ray/FractalPatchBound.h"

#include "images/ImageBuffer.h"
#include "images/Surface.h"
#include "model/Patch.h"
#include "model/PatchMapCoordinates.h"
#include "render/TessellationContext.h"
#include "render/TessellationMetrics.h"
#include "render/ray/Quadrangle.h"
#include "render/ray/RayMapLookup.h"

namespace {

constexpr float kOneThird = 0.33333334f;

Vec3 UnitOrZeroVector(Vec3 v) {
    v.Normalize();
    return v;
}

// The two tests are independent rather than an else-if, because the first point put into an empty
// box has to set both sides of each axis.
void Include(float minimum[3], float maximum[3], const Vec3& point) {
    const float p[3] = {point.x, point.y, point.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] < minimum[axis])
            minimum[axis] = p[axis];
        if (p[axis] > maximum[axis])
            maximum[axis] = p[axis];
    }
}

// Only the inner points p1 and p2 can change; the ends stay fixed, so edges that meet in a corner
// still meet there.
void StraightenIfFlatEnough(const Vec3& p0, Vec3& p1, Vec3& p2, const Vec3& p3, float tolerance) {
    if (EdgeBend(p0, p1, p2, p3) <= tolerance)
        StraightenEdge(p0, p1, p2, p3);
}

} // namespace

// Works in three steps: a normal at each corner from the two edge tangents there, a push along it,
// and pushes for the points between corners blended from the two ends of their edge.
void GrowBoundsForDisplacement(float minimum[3], float maximum[3], const PatchPiece& p, float value,
                               float displacementScale) {
    // When P00 and P30 coincide, the edge between them gives no dependable tangent. The shared
    // corner then takes its normal from the two edges that leave it, and n3 repeats n0.
    const bool threeSided = p.P00.Equals(p.P30);
    const Vec3 n0 = UnitOrZeroVector(threeSided ? (p.P31 - p.P30).Cross(p.P01 - p.P00)
                                                : (p.P10 - p.P00).Cross(p.P01 - p.P00));
    const Vec3 n1 = UnitOrZeroVector((p.P02 - p.P03).Cross(p.P13 - p.P03));
    const Vec3 n2 = UnitOrZeroVector((p.P23 - p.P33).Cross(p.P32 - p.P33));
    const Vec3 n3 = threeSided ? n0 : UnitOrZeroVector((p.P31 - p.P30).Cross(p.P20 - p.P30));
    // For value 0.1 and scale 1 the push is 25.5. MakeLeaf multiplies the same factors by the
    // sampled red, so a change to one formula must be made in the other, or leaves can leave their
    // boxes.
    const float height = value * displacementScale * 255;
    const Vec3 d0 = n0 * height, d1 = n1 * height, d2 = n2 * height, d3 = n3 * height;
    auto oneThird = [](const Vec3& a, const Vec3& b) { return a + (b - a) * kOneThird; };
    auto twoThirds = [](const Vec3& a, const Vec3& b) { return a + (b - a) * 2.0f * kOneThird; };
    // The offsets go round the corners P00, P03, P33, P30 as d0, d1, d2, d3. If d0 has length 3
    // and d1 length 6 in the same direction, P01 is moved by 4 and P02 by 5.
    const std::pair<const Vec3*, Vec3> moved[12] = {
        {&p.P00, d0},
        {&p.P01, oneThird(d0, d1)},
        {&p.P02, twoThirds(d0, d1)},
        {&p.P03, d1},
        {&p.P10, oneThird(d0, d3)},
        {&p.P20, twoThirds(d0, d3)},
        {&p.P13, oneThird(d1, d2)},
        {&p.P23, twoThirds(d1, d2)},
        {&p.P30, d3},
        {&p.P31, oneThird(d3, d2)},
        {&p.P32, twoThirds(d3, d2)},
        {&p.P33, d2},
    };
    for (const auto& [point, offset] : moved) {
        Include(minimum, maximum, *point + offset);
        Include(minimum, maximum, *point - offset);
    }
}

void GrowBoundsForPatchDisplacement(const Patch& patch, const PatchPiece& piece,
                                    float displacementScale, float minimum[3], float maximum[3]) {
    if (!(patch.flags & kPatchDisplaced))
        return;
    if (const SurfacePatchEntry* entry = FindDisplacementEntry(patch))
        GrowBoundsForDisplacement(minimum, maximum, piece, entry->ownerMap->value,
                                  displacementScale);
}

// The caller links and publishes nothing until all pieces exist. A count of 0 also gives null,
// which cannot be told from a failure.
SubPatchBound* MakeDisplacedPieces(PieceCarver& carver, bool kept, const PatchPiece* pieces,
                                   int count, const PatchGeometry& geometry,
                                   float displacementScale) {
    // Room for the three pieces of a cut three-sided patch; count must not exceed 3.
    SubPatchBound* made[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < count; ++i) {
        if (i < 2)
            made[i] =
                carver.Make<FractalPatchBound>(kept, pieces[i], 0, &geometry, displacementScale);
        else
            made[i] = carver.Make<SubPatchBound>(kept, pieces[i], 1);
        if (!made[i]) {
            for (int j = 0; j < i; ++j)
                DestroyPiece(made[j]);
            return nullptr;
        }
        if (i > 0)
            made[i - 1]->nextNode = made[i];
        // Growth has to follow construction, since the constructor gives the box of the unmoved
        // piece only.
        GrowBoundsForPatchDisplacement(*geometry.patch, made[i]->piece, displacementScale,
                                       made[i]->minimum, made[i]->maximum);
    }
    return made[0];
}

FractalPatchBound::FractalPatchBound(const PatchPiece& piece_, int level_,
                                     const PatchGeometry* geometry_, float displacementScale_)
    : SubPatchBound(piece_, level_), geometry(geometry_), displacementScale(displacementScale_) {}

// Starting at level 0, six rounds of halving make pieces of level 6, three along s and three along
// t, so one piece ends as a grid of 8 x 8 leaves. The tolerance decides only whether edges are
// straightened, never whether splitting stops. Answers 1 when children were published, 0 when one
// could not be made.
int FractalPatchBound::Subdivide(float time, float tolerance, PieceCarver& carver, bool kept) {
    // Other workers may read the piece at the same time: straighten a copy.
    PatchPiece p = piece;
    StraightenIfFlatEnough(p.P00, p.P10, p.P20, p.P30, tolerance);
    StraightenIfFlatEnough(p.P03, p.P13, p.P23, p.P33, tolerance);
    StraightenIfFlatEnough(p.P00, p.P01, p.P02, p.P03, tolerance);
    StraightenIfFlatEnough(p.P30, p.P31, p.P32, p.P33, tolerance);
    // The level of the children; the bound's own stays, since others may subdivide it too.
    const int childLevel = level + 1;
    if (childLevel >= kFractalLeafLevel)
        return MakeLeaf(p, time, carver, kept);
    return MakeHalves(p, childLevel, carver, kept);
}

// Makes one quadrangle from the piece's corners, each moved by its own sample. Without an image,
// or with a time that gives no frame, the leaf is still made with its corners unmoved.
int FractalPatchBound::MakeLeaf(const PatchPiece& p, float time, PieceCarver& carver, bool kept) {
    // This order is relied on below: s runs from P00 to P03 and t from P00 to P30, so cornerS and
    // cornerT list the parameters of these same four points.
    Vec3 corners[4] = {p.P00, p.P03, p.P33, p.P30};
    const SurfacePatchEntry* entry = FindDisplacementEntry(*geometry->patch);
    int frame = 0;
    if (entry && entry->ownerMap->image && LookupFrame(time, frame)) {
        const Surface& map = *entry->ownerMap;
        // Normals of a three-sided patch are taken on the piece of its cut that holds the
        // leaf, as the hit normals and the tessellator take them.
        PatchPiece cut[3];
        const PatchPiece* surface = &geometry->piece;
        float offset = 0;
        if (geometry->patch->IsThreeSided()) {
            Vec3 centreNormal;
            PatchPiece::SplitTriangle(geometry->piece, cut[0], cut[1], cut[2], centreNormal);
            // Along a three-sided patch s runs on through the cut, one unit per piece. The upper
            // end s1 decides, with <= because a leaf ending exactly at 1 still belongs to the
            // first piece. For s1 = 1.5, k is 1 and the local s is 1.5 - 1 = 0.5.
            const int k = p.s1 <= 1 ? 0 : (p.s1 <= 2 ? 1 : 2);
            surface = &cut[k];
            offset = float(k);
        }
        const float cornerS[4] = {p.s0, p.s1, p.s1, p.s0};
        const float cornerT[4] = {p.t0, p.t0, p.t1, p.t1};
        for (int i = 0; i < 4; ++i) {
            Vec3 at(0, 0, 0);
            MapPointAt(*entry, at, cornerS[i], cornerT[i]);
            Vec3 colour(0, 0, 0);
            float alpha = 0;
            // A corner without a sample stays where it is while the others may still move.
            if (!map.image->Sample(at.x, at.y, colour, alpha, 0, frame, map.sequence))
                continue;
            const Vec3 normal = PatchPiece::GetNormal(*surface, cornerS[i] - offset, cornerT[i]);
            // The z component is the image's red. Value 0.1, scale 1 and red 0.5 multiply the
            // normal by 12.75.
            corners[i] += normal * (map.value * displacementScale * colour.z * 255);
        }
    }
    RObject* leaf = carver.Make<Quadrangle>(kept, corners[0], corners[1], corners[2], corners[3],
                                            p.s0, p.s1, p.t0, p.t1);
    if (!leaf)
        return 0;
    // Published last, once the leaf is complete, because other workers may be reading this bound.
    PublishChildren(leaf);
    return 1;
}

int FractalPatchBound::MakeHalves(const PatchPiece& p, int childLevel, PieceCarver& carver,
                                  bool kept) {
    PatchPiece halves[2];
    // Odd child levels split along s and even ones along t, so the two directions take turns.
    SplitPieceInHalves(p, childLevel % 2 == 1, halves);
    FractalPatchBound* first =
        carver.Make<FractalPatchBound>(kept, halves[0], childLevel, geometry, displacementScale);
    if (!first)
        return 0;
    FractalPatchBound* second =
        carver.Make<FractalPatchBound>(kept, halves[1], childLevel, geometry, displacementScale);
    if (!second) {
        // The first half goes back so that a bound never gets only half of its surface as
        // children.
        DestroyPiece(first);
        return 0;
    }
    first->nextNode = second;
    // Both boxes must be grown before publishing: a ray tested against an ungrown box could miss
    // leaf corners that are pushed outside it.
    for (FractalPatchBound* child : {first, second})
        GrowBoundsForPatchDisplacement(*geometry->patch, child->piece, displacementScale,
                                       child->minimum, child->maximum);
    PublishChildren(first);
    return 1;
}
