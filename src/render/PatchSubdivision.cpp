// A patch's way into the tessellation: its boundary from the control points' screen positions,
// culling against the clip rectangle and the eye, the starting level and hook counters, and the
// cut of three-sided patches into three four-sided sub-patches.
#include "display/DisplayList.h"
#include "model/ControlPoint.h"
#include "model/Patch.h"
#include "model/SegmentCache.h"
#include "render/ClipBounds.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"
#include "render/TessellationMetrics.h"
#include "render/interactive/InteractiveRenderOptions.h"

#include <algorithm>

namespace {

// Pixel columns and rows reach to the next whole number: a piece inside the last column or row
// lies beyond its number.
ClipBounds ClipOf(const TessellationContext& context) {
    return {float(context.clipLeft), float(context.clipRight + 1), float(context.clipTop),
            float(context.clipBottom + 1)};
}

// The points a depth test looks at: the corners in vector mode, else the boundary without the
// unused column-0 handles of a three-sided patch.
int DepthTestPoints(const PatchPiece& p, bool cornersOnly, bool threeSided,
                    const Vec3* points[12]) {
    if (cornersOnly) {
        points[0] = &p.P00, points[1] = &p.P03, points[2] = &p.P33, points[3] = &p.P30;
        return 4;
    }
    int n = 0;
    for (const Vec3* point :
         {&p.P00, &p.P01, &p.P02, &p.P03, &p.P13, &p.P23, &p.P30, &p.P31, &p.P32, &p.P33})
        points[n++] = point;
    if (!threeSided) {
        points[n++] = &p.P10;
        points[n++] = &p.P20;
    }
    return n;
}

} // namespace

bool PieceIsNearClipped(const RenderInfo& r, const PatchPiece& piece, bool threeSided,
                        bool cornersOnly) {
    const float bound = std::max(r.depthUpperBound, kEyePlaneZ);
    const Vec3* points[12];
    int n = DepthTestPoints(piece, cornersOnly, threeSided, points);
    for (int i = 0; i < n; ++i)
        if (!(points[i]->z > bound))
            return false;
    return true;
}

bool PieceCrossesEyePlane(bool cornersOnly, const PatchPiece& piece, bool threeSided) {
    const Vec3* points[12];
    int n = DepthTestPoints(piece, cornersOnly, threeSided, points);
    for (int i = 0; i < n; ++i)
        if (points[i]->z > kEyePlaneZ)
            return true;
    return false;
}

bool PieceIsAtTheEye(const PatchPiece& piece) {
    constexpr float kSliverEnd = kEyePlaneZ * (1 + kEyePlaneSliver);
    const Vec3* points[12];
    int n = DepthTestPoints(piece, false, false, points);
    for (int i = 0; i < n; ++i)
        if (!(points[i]->z > kSliverEnd))
            return false;
    return true;
}

bool TessellationContext::PieceIsOutsideViewCone(const PatchPiece& p) const {
    // A view point (x, y, z) lands at window x cx + sx (x f / z + ox), and z / f is positive
    // beyond the eye, so each side of the clip rectangle is a plane x = a z / f (or y = b z / f)
    // through the eye. The piece lies within its points' hull, so when they all lie beyond one
    // plane, so does every point of the piece, and none beyond the eye plane can be seen.
    const RenderInfo& r = renderInfo;
    const ClipBounds clip = ClipOf(*this);
    const float left = (clip.left - r.windowCenterX) / r.HorizontalScale() - r.panX;
    const float right = (clip.right - r.windowCenterX) / r.HorizontalScale() - r.panX;
    const float top = (r.windowCenterY - clip.top) / r.VerticalScale() - r.panY;
    const float bottom = (r.windowCenterY - clip.bottom) / r.VerticalScale() - r.panY;
    const Vec3* points[12];
    const int n = DepthTestPoints(p, VectorMode(), false, points);
    bool beyondLeft = true, beyondRight = true, beyondTop = true, beyondBottom = true;
    for (int i = 0; i < n; ++i) {
        const Vec3* point = points[i];
        const float depth = point->z / r.focalFactor;
        beyondLeft = beyondLeft && point->x < left * depth;
        beyondRight = beyondRight && point->x > right * depth;
        beyondTop = beyondTop && point->y > top * depth;
        beyondBottom = beyondBottom && point->y < bottom * depth;
    }
    return beyondLeft || beyondRight || beyondTop || beyondBottom;
}

bool TessellationContext::PieceIsVisible(PatchPiece p) const {
    for (Vec3* corner : {&p.P00, &p.P03, &p.P33, &p.P30})
        renderInfo.ProjectViewPoint(*corner);
    const Vec3* corners[4] = {&p.P00, &p.P03, &p.P33, &p.P30};
    ClipBounds clip = ClipOf(*this);
    if (!AllOutsideOneSide(clip, corners, 4))
        return true;
    if (VectorMode())
        return false;
    for (Vec3* handle : {&p.P01, &p.P02, &p.P10, &p.P13, &p.P20, &p.P23, &p.P31, &p.P32})
        renderInfo.ProjectViewPoint(*handle);
    const Vec3* handles[8] = {&p.P01, &p.P02, &p.P10, &p.P13, &p.P20, &p.P23, &p.P31, &p.P32};
    return !AllOutsideOneSide(clip, handles, 8);
}

bool TessellationContext::VectorMode() const {
    return vectorModeBit || renderInfo.HasFlag(kRenderVectorMode);
}

void FetchPatchScreenPoints(Patch& patch, const RenderInfo& r, bool cornersOnly,
                            PatchPiece& piece) {
    piece.P00 = *patch.GetCorner0ScreenPosition(r);
    piece.P03 = *patch.GetCorner1ScreenPosition(r);
    piece.P33 = *patch.GetCorner2ScreenPosition(r);
    piece.P30 = *patch.GetCorner3ScreenPosition(r);
    if (cornersOnly)
        return;
    // Hooked-edge handles share one scratch per hook: each is copied as soon as it is fetched.
    piece.P01 = *patch.GetEdge0NearHandle(r);
    piece.P02 = *patch.GetEdge0FarHandle(r);
    piece.P13 = *patch.GetEdge1NearHandle(r);
    piece.P23 = *patch.GetEdge1FarHandle(r);
    piece.P32 = *patch.GetEdge2NearHandle(r);
    piece.P31 = *patch.GetEdge2FarHandle(r);
    if (!patch.IsThreeSided()) {
        piece.P20 = *patch.GetEdge3NearHandle(r);
        piece.P10 = *patch.GetEdge3FarHandle(r);
    }
}

int TessellationContext::SubdividePatch() {
    RenderInfo& r = renderInfo;
    Patch& patch = *currentPatch;
    const bool threeSided = patch.IsThreeSided();
    const bool vectorMode = VectorMode();
    const ClipBounds clip = ClipOf(*this);

    PatchPiece piece{};
    if (screenPoints)
        piece = *screenPoints;
    else
        FetchPatchScreenPoints(patch, r, true, piece);
    const Vec3* corners[4] = {&piece.P00, &piece.P03, &piece.P33, &piece.P30};

    auto fetchHandles = [&] {
        if (screenPoints)
            return;
        PatchPiece handles{};
        FetchPatchScreenPoints(patch, r, false, handles);
        piece = handles;
    };
    // A point at or behind the eye keeps its view-space x and y, which say nothing of where
    // the patch meets the window: a patch that crosses the eye plane reaches wherever its part
    // in front of the eye does, and only its pieces, once wholly in front, can be tested.
    const bool perspective = r.focalFactor != 0;
    auto crossesEye = [&](bool cornersOnly) {
        return perspective && PieceCrossesEyePlane(cornersOnly, piece, threeSided);
    };
    if (AllOutsideOneSide(clip, corners, 4) && !crossesEye(true)) {
        if (vectorMode)
            return 0;
        fetchHandles();
        const Vec3* handles[8] = {&piece.P01, &piece.P02, &piece.P13, &piece.P23,
                                  &piece.P32, &piece.P31, &piece.P20, &piece.P10};
        if (!threeSided && AllOutsideOneSide(clip, handles, 8) && !crossesEye(false))
            return 0;
    } else if (!vectorMode) {
        fetchHandles();
    }

    std::uint32_t pieceFlags = 0;
    if (perspective) {
        if (PieceIsNearClipped(r, piece, threeSided, vectorMode))
            return 0;
        if (PieceCrossesEyePlane(vectorMode, piece, threeSided))
            pieceFlags |= kPieceStraddlesEyePlane;
    }
    piece.s0 = piece.t0 = 0;
    piece.s1 = piece.t1 = 1;
    for (Vec3* point : {&piece.P00, &piece.P03, &piece.P33, &piece.P30})
        r.UnprojectViewPoint(*point);
    if (!vectorMode) {
        for (Vec3* point : {&piece.P01, &piece.P02, &piece.P13, &piece.P23, &piece.P31, &piece.P32})
            r.UnprojectViewPoint(*point);
        if (!threeSided) {
            r.UnprojectViewPoint(piece.P10);
            r.UnprojectViewPoint(piece.P20);
        }
    }

    std::uint8_t hooks[4];
    hooks[kHookEdge3] = (patch.flags & (kPatchHookEdge << 3)) ? 3 : 0;
    hooks[kHookEdge1] = (patch.flags & (kPatchHookEdge << 1)) ? 3 : 0;
    hooks[kHookEdge0] = (patch.flags & kPatchHookEdge) ? 3 : 0;
    hooks[kHookEdge2] = (patch.flags & (kPatchHookEdge << 2)) ? 3 : 0;

    int level;
    if (patch.flags & kPatchDisplaced) {
        level = 8;
    } else if (r.HasFlag(kRenderFinal)) {
        level = -100;
    } else {
        level = 0;
        uniformDepthLimit = static_cast<std::int16_t>(InteractiveRenderOptions.Subdivisions.load());
    }
    patchStartLevel = level;

    // A listed patch carries the segment it was bound to when it was listed.
    if (!screenPoints) {
        SegmentCache* segment = patch.corners[0]->segment;
        currentSegment = segment ? segment->GetBoundSegment() : nullptr;
    }
    // Displaced leaves take their normals from it in every kind of render.
    currentBoundary = piece;
    CornerShading shading;
    ShadePatchCorners(piece, threeSided, shading);

    // The patch's display texture: none until the display layer hangs one on patches.
    GATexture* texture = nullptr;
    if (!threeSided) {
        bool flat = uniformDepthLimit == 1 && !vectorMode;
        if (flat)
            vectorModeBit = true;
        TessellatePiece(piece, shading, level, hooks, pieceFlags, texture, 4);
        if (flat)
            vectorModeBit = false;
        return 0;
    }
    if (vectorMode) {
        piece.P30 = piece.P00;
        TessellatePiece(piece, shading, 2, hooks, pieceFlags, texture, 4);
        return 0;
    }
    if (level < 0) {
        auto straighten = [&](const Vec3& p0, Vec3& p1, Vec3& p2, const Vec3& p3) {
            if (r.EdgeIsSubPixel(p0, p1, p2, p3) ||
                EdgeBend(p0, p1, p2, p3) < r.subdivisionTolerance)
                StraightenEdge(p0, p1, p2, p3);
        };
        straighten(piece.P00, piece.P01, piece.P02, piece.P03);
        straighten(piece.P03, piece.P13, piece.P23, piece.P33);
        straighten(piece.P30, piece.P31, piece.P32, piece.P33);
    }
    SubdivideTriangularPatch(piece, shading, level, pieceFlags, texture);
    return 0;
}

int TessellationContext::TessellatePiece(PatchPiece& piece, const CornerShading& shading, int level,
                                         const std::uint8_t hooks[4], std::uint32_t pieceFlags,
                                         GATexture* texture, int textureIndex) {
    const RenderInfo& r = renderInfo;
    bool interactive = !r.HasFlag(kRenderFinal) && !r.HasFlag(kRenderBoundPass) &&
                       !r.IsShadowPass() && !r.IsPolygonOutput();
    if (interactive && displayList)
        displayList->SetTexture(texture, textureIndex);
    std::uint8_t counters[4] = {hooks[0], hooks[1], hooks[2], hooks[3]};
    SubdividePiece(piece, shading, level, counters, pieceFlags);
    return 1;
}

int TessellationContext::SubdivideTriangularPatch(PatchPiece& piece, const CornerShading& shading,
                                                  int level, std::uint32_t pieceFlags,
                                                  GATexture* texture) {
    const RenderInfo& r = renderInfo;
    PatchPiece subPatches[3];
    // The centre normal faces the way the pieces' own (dS x dT) normals do at the centre, as
    // every other corner normal here does; turned round, each centre shaded as facing away.
    Vec3 centreNormal;
    PatchPiece::SplitTriangle(piece, subPatches[0], subPatches[1], subPatches[2], centreNormal);
    for (int i = 0; i < 3; ++i) {
        subPatches[i].s0 = float(i);
        subPatches[i].s1 = float(i + 1);
        subPatches[i].t0 = 0;
        subPatches[i].t1 = 1;
    }

    // Sub-patch i has the triangle's corner i, the midpoint of the edge leaving it (its own
    // corner 1), the centre and the midpoint of the edge arriving at it.
    CornerShading subShading[3] = {shading, shading, shading};
    const bool carries = !r.HasFlag(kRenderBoundPass) && !r.IsShadowPass();
    if (carries) {
        Vec3 midpointNormals[3];
        for (int i = 0; i < 3; ++i) {
            const PatchPiece& sub = subPatches[i];
            Vec3 n = (sub.P03 - sub.P02).Cross(sub.P13 - sub.P03);
            float length = n.Length();
            midpointNormals[i] = length != 0 ? n * (1 / length) : n;
        }
        const bool final = r.HasFlag(kRenderFinal);
        const bool blur = final && r.GetBlurType() == 1;
        Vec3 midpointMotion[3], centreMotion{0, 0, 0};
        if (blur) {
            for (int i = 0; i < 3; ++i)
                midpointMotion[i] = (shading.motion[i] + shading.motion[(i + 1) % 3]) * 0.5f;
            centreMotion =
                (shading.motion[0] + shading.motion[1] + shading.motion[2]) * 0.33333334f;
        }
        Vec3 midpointColors[3], centreColor{0, 0, 0};
        const bool lit = !final && !r.IsPolygonOutput();
        if (lit) {
            for (int i = 0; i < 3; ++i) {
                midpointColors[i] = Vec3(0, 0, 0);
                LightCorner(subPatches[i].P03, midpointNormals[i], midpointColors[i]);
            }
            LightCorner(subPatches[0].P33, centreNormal, centreColor);
        }
        for (int i = 0; i < 3; ++i) {
            CornerShading& sub = subShading[i];
            int arriving = (i + 2) % 3;
            sub.normals[0] = shading.normals[i];
            sub.normals[1] = midpointNormals[i];
            sub.normals[2] = centreNormal;
            sub.normals[3] = midpointNormals[arriving];
            if (blur) {
                sub.motion[0] = shading.motion[i];
                sub.motion[1] = midpointMotion[i];
                sub.motion[2] = centreMotion;
                sub.motion[3] = midpointMotion[arriving];
            }
            if (lit) {
                sub.colors[0] = shading.colors[i];
                sub.colors[1] = midpointColors[i];
                sub.colors[2] = centreColor;
                sub.colors[3] = midpointColors[arriving];
            }
        }
    }
    const std::uint8_t noHooks[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        currentBoundary = subPatches[i];
        if (!TessellatePiece(subPatches[i], subShading[i], level + 2, noHooks, pieceFlags, texture,
                             i + 1))
            return 0;
    }
    return 1;
}
