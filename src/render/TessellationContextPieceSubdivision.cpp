// The recursion of the tessellator: culling each piece, choosing a split by edge bends and
// twist (final renders), by the uniform depth (interactive renders and pieces straddling the eye
// plane) or by hook counters, and handing leaves on. Pieces live on the stack; nothing is
// allocated here.
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"
#include "render/TessellationMetrics.h"

#include <algorithm>

namespace {

enum class Split { None, InT, InS };

// How far a leaf's triangles may miss a twisted piece's middle. Straight edges do not make a
// piece flat: a saddle of a sheet is drawn as two triangles many pixels across, and a solid
// material whose cell wall runs through the saddle shows the wrong cell over wedges of them.
constexpr float kLeafTwistPixels = 0.25f;

void CountDown(std::uint8_t& counter) {
    if (counter != 0)
        --counter;
}

} // namespace

int TessellationContext::SubdividePiece(PatchPiece& piece, const CornerShading& shading, int level,
                                        std::uint8_t hooks[4], std::uint32_t pieceFlags) {
    const RenderInfo& r = renderInfo;
    const bool vectorMode = VectorMode();
    if (pieceFlags & kPieceStraddlesEyePlane) {
        // A piece wholly at or behind the eye can never be projected, and one off the view
        // is never seen; splitting them on would only multiply them up to the bound.
        if (PieceIsNearClipped(r, piece, false, vectorMode) || PieceIsAtTheEye(piece) ||
            PieceIsOutsideViewCone(piece))
            return 1;
        if (!PieceCrossesEyePlane(vectorMode, piece, false))
            pieceFlags &= ~kPieceStraddlesEyePlane;
        else if (level - patchStartLevel > kMaxStraddleSplitDepth)
            return 1;
    }
    if (!(pieceFlags & kPieceStraddlesEyePlane) && !PieceIsVisible(piece))
        return 1;
    if (vectorMode)
        return EmitLeaf(piece, shading);

    // An edge that fits in a pixel counts as straight.
    float bend3 = 0, bend1 = 0, bend0 = 0, bend2 = 0;
    bool overAPixel = false;
    if (level < 0) {
        auto bend = [&](const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
            if (r.EdgeIsSubPixel(p0, p1, p2, p3))
                return 0.0f;
            overAPixel = true;
            return EdgeBend(p0, p1, p2, p3);
        };
        bend3 = bend(piece.P00, piece.P10, piece.P20, piece.P30);
        bend1 = bend(piece.P03, piece.P13, piece.P23, piece.P33);
        bend0 = bend(piece.P00, piece.P01, piece.P02, piece.P03);
        bend2 = bend(piece.P30, piece.P31, piece.P32, piece.P33);
    }

    const bool straddles = (pieceFlags & kPieceStraddlesEyePlane) != 0;
    const float tolerance = r.subdivisionTolerance;
    Split split = Split::None;
    if (level < 0 && !straddles) {
        float acrossT = std::max(bend1, bend3), acrossS = std::max(bend0, bend2);
        if (tolerance < acrossT || tolerance < acrossS)
            split = acrossS < acrossT ? Split::InT : Split::InS;
        else if (overAPixel && LeafTwistPixels(r, piece) > kLeafTwistPixels)
            split = LongerAlongT(piece) ? Split::InT : Split::InS;
    } else if (uniformDepthLimit > level || straddles) {
        split = level % 2 == 0 ? Split::InS : Split::InT;
    }
    if (split == Split::None) {
        if (hooks[kHookEdge3] || hooks[kHookEdge1])
            split = Split::InT;
        else if (hooks[kHookEdge0] || hooks[kHookEdge2])
            split = Split::InS;
        else
            return EmitLeaf(piece, shading);
    }

    // Edges below the tolerance are laid straight before they are halved, so the vertices made
    // on them lie where a neighbour that stops earlier draws the edge.
    if (split == Split::InT) {
        CountDown(hooks[kHookEdge3]);
        CountDown(hooks[kHookEdge1]);
        if (level < 0 && !straddles) {
            if (bend1 < tolerance)
                StraightenEdge(piece.P03, piece.P13, piece.P23, piece.P33);
            if (bend3 < tolerance)
                StraightenEdge(piece.P00, piece.P10, piece.P20, piece.P30);
        }
        return SplitPieceT(piece, shading, level, hooks, pieceFlags);
    }
    CountDown(hooks[kHookEdge0]);
    CountDown(hooks[kHookEdge2]);
    if (level < 0) {
        if (bend0 < tolerance)
            StraightenEdge(piece.P00, piece.P01, piece.P02, piece.P03);
        if (bend2 < tolerance)
            StraightenEdge(piece.P30, piece.P31, piece.P32, piece.P33);
    }
    return SplitPieceS(piece, shading, level, hooks, pieceFlags);
}

int TessellationContext::SplitPieceT(PatchPiece& piece, const CornerShading& shading, int level,
                                     std::uint8_t hooks[4], std::uint32_t pieceFlags) {
    CountDown(hooks[kHookEdge3]);
    CountDown(hooks[kHookEdge1]);
    PatchPiece low, high;
    PatchPiece::SplitInT(piece, low, high);
    float middle = (piece.t0 + piece.t1) * 0.5f;
    low.s0 = high.s0 = piece.s0;
    low.s1 = high.s1 = piece.s1;
    low.t0 = piece.t0, low.t1 = middle;
    high.t0 = middle, high.t1 = piece.t1;
    CornerShading lowShading, highShading;
    SplitShadingT(piece, shading, middle, lowShading, highShading);

    std::uint8_t lowHooks[4] = {hooks[kHookEdge3], hooks[kHookEdge1], hooks[kHookEdge0], 0};
    CountDown(lowHooks[kHookEdge0]);
    std::uint8_t highHooks[4] = {hooks[kHookEdge3], hooks[kHookEdge1], 0, hooks[kHookEdge2]};
    CountDown(highHooks[kHookEdge2]);
    SubdividePiece(low, lowShading, level + 1, lowHooks, pieceFlags);
    SubdividePiece(high, highShading, level + 1, highHooks, pieceFlags);
    return 1;
}

int TessellationContext::SplitPieceS(PatchPiece& piece, const CornerShading& shading, int level,
                                     std::uint8_t hooks[4], std::uint32_t pieceFlags) {
    CountDown(hooks[kHookEdge0]);
    CountDown(hooks[kHookEdge2]);
    PatchPiece low, high;
    PatchPiece::SplitInS(piece, low, high);
    float middle = (piece.s0 + piece.s1) * 0.5f;
    low.t0 = high.t0 = piece.t0;
    low.t1 = high.t1 = piece.t1;
    low.s0 = piece.s0, low.s1 = middle;
    high.s0 = middle, high.s1 = piece.s1;
    CornerShading lowShading, highShading;
    SplitShadingS(piece, shading, middle, lowShading, highShading);

    std::uint8_t lowHooks[4] = {hooks[kHookEdge3], 0, hooks[kHookEdge0], hooks[kHookEdge2]};
    CountDown(lowHooks[kHookEdge3]);
    std::uint8_t highHooks[4] = {0, hooks[kHookEdge1], hooks[kHookEdge0], hooks[kHookEdge2]};
    CountDown(highHooks[kHookEdge1]);
    SubdividePiece(low, lowShading, level + 1, lowHooks, pieceFlags);
    SubdividePiece(high, highShading, level + 1, highHooks, pieceFlags);
    return 1;
}
