// Corner data of the tessellation: normals at a patch's corners, the interactive views' light
// per corner, motion vectors for streak blur, and how each passes to the halves of a split.
#include "choreography/Light.h"
#include "materials/SurfaceAttributes.h"
#include "model/ControlPoint.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "model/SegmentCache.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"

#include <cmath>

namespace {

// A zero vector comes back as it is, which avoids a division by zero; its cross product is then
// zero too, and CornerNormal turns to the chord.
Vec3 UnitOrZero(const Vec3& v) {
    float length = v.Length();
    return length != 0 ? v * (1 / length) : v;
}

// For two unit factors the product's length is the sine of their angle, so sides less than about
// half a degree apart count as parallel.
bool TooSmall(const Vec3& v) {
    return std::fabs(v.x) < 0.01f && std::fabs(v.y) < 0.01f && std::fabs(v.z) < 0.01f;
}

// The cross product of two unit factors along the boundary at a corner; when it all but
// vanishes, one factor is replaced by the unit chord and the product taken once more.
Vec3 CornerNormal(const Vec3& first, const Vec3& second, const Vec3& chord, bool replaceFirst) {
    Vec3 a = UnitOrZero(first), b = UnitOrZero(second);
    Vec3 normal = a.Cross(b);
    if (TooSmall(normal)) {
        if (replaceFirst)
            a = UnitOrZero(chord);
        else
            b = UnitOrZero(chord);
        normal = a.Cross(b);
    }
    return normal;
}

Vec3 Mean(const Vec3& a, const Vec3& b) {
    return (a + b) * 0.5f;
}

} // namespace

void RenderInfo::GetMotionVector(Vec3& out, ControlPoint& point) const {
    // A copy is taken because the unprojection changes its argument in place, and the point's own
    // screen position must stay as it is.
    Vec3 p = *point.GetScreenPosition(*this);
    UnprojectViewPoint(p);
    const Vec3* reference = point.GetPreviousViewPosition();
    // The vector runs from the present place to the previous one, cut to the open part of the
    // shutter: 180 degrees gives half the way. A point without a previous place does not streak.
    Vec3 d = reference ? (*reference - p) * (float(shutterAngle) / 360) : Vec3(0, 0, 0);
    // Window y grows downwards, hence the sign.
    out = Vec3(HorizontalScale() * d.x, -(VerticalScale() * d.y), d.z);
    // In perspective the offset shrinks with depth: focalFactor -600 at p.z -1200 halves x and y.
    // The z offset stays in view units.
    if (focalFactor != 0 && p.z <= kEyePlaneZ) {
        out.x *= focalFactor / p.z;
        out.y *= focalFactor / p.z;
    }
}

void TessellationContext::ShadePatchCorners(const PatchPiece& p, bool threeSided,
                                            CornerShading& shading) {
    RenderInfo& r = renderInfo;
    if (r.HasFlag(kRenderBoundPass) || r.IsShadowPass())
        return;
    Vec3* normals = shading.normals;
    // Vector mode shades a piece flat: the diagonal and one side give a single normal for all four
    // corners.
    if (VectorMode()) {
        Vec3 normal = UnitOrZero((p.P00 - p.P33).Cross(p.P03 - p.P00));
        for (int i = 0; i < 4; ++i)
            normals[i] = normal;
    } else {
        // The order of the factors gives each corner a normal on the same side of the surface, so
        // swapping two would flip one. The chord stands in for the factor that runs along the same
        // side of the piece, which is the first at P03 and the second at the other corners.
        normals[1] = CornerNormal(p.P03 - p.P02, p.P13 - p.P03, p.P03 - p.P00, true);
        normals[2] = CornerNormal(p.P33 - p.P23, p.P32 - p.P33, p.P30 - p.P33, false);
        if (threeSided) {
            // P00 and P30 count as one corner here, so both take the product of the two sides that
            // meet there.
            normals[0] = normals[3] = UnitOrZero(p.P30 - p.P31).Cross(UnitOrZero(p.P01 - p.P00));
        } else {
            normals[0] = CornerNormal(p.P00 - p.P10, p.P01 - p.P00, p.P03 - p.P00, false);
            normals[3] = CornerNormal(p.P30 - p.P31, p.P20 - p.P30, p.P00 - p.P30, false);
        }
    }

    const bool final = r.HasFlag(kRenderFinal);
    if (!final && !r.IsPolygonOutput()) {
        SegmentCache* segment = currentPatch->corners[0]->segment;
        FigureCache* model = segment ? segment->GetModel() : nullptr;
        // Attributes of the patch's group go before those of the whole model.
        surfaceAttributes = currentPatch->groupAttributes ? currentPatch->groupAttributes
                            : model                       ? &model->surfaceAttributes
                                                          : nullptr;
        if (surfaceAttributes) {
            const float* diffuse = surfaceAttributes->diffuseColor;
            float ambiance = surfaceAttributes->ambiance;
            // Same 0 to 255 scale as the corner colours: diffuse 0.5 with ambiance 0.4 gives 51.
            ambient = Vec3(diffuse[0] * ambiance * 255, diffuse[1] * ambiance * 255,
                           diffuse[2] * ambiance * 255);
        }
        const Vec3* corners[4] = {&p.P00, &p.P03, &p.P33, &p.P30};
        int count = threeSided ? 3 : 4;
        // LightCorner adds to the colour it is given, so the sums must start at zero.
        for (int i = 0; i < 4; ++i)
            shading.colors[i] = Vec3(0, 0, 0);
        for (int i = 0; i < count; ++i)
            LightCorner(*corners[i], normals[i], shading.colors[i]);
    }
    // Motion is read from the patch's own control points, not from the piece, so it fits the
    // undivided patch; smaller pieces get theirs from the split methods.
    if (final && r.GetBlurType() == 1) {
        int count = threeSided ? 3 : 4;
        for (int i = 0; i < count; ++i)
            r.GetMotionVector(shading.motion[i], *currentPatch->corners[i]);
    }
}

void TessellationContext::LightCorner(const Vec3& position, const Vec3& normal, Vec3& color) const {
    for (const Light* light = firstLight; light; light = light->nextLight) {
        Vec3 lightColor(light->color[0] * 255, light->color[1] * 255, light->color[2] * 255);
        Vec3 direction;
        float distance, falloff;
        float intensity = light->GetLightVector(position, direction, distance, falloff);
        // A normal straight against the direction takes the full share: a colour of 1 at intensity
        // 0.5 adds 127.5. One turned the other way subtracts.
        if (intensity > 0.005f)
            color += lightColor * (-normal.Dot(direction) * intensity);
    }
}

Vec3 TessellationContext::BoundaryNormal(float pieceS1, float s, float t) const {
    // The offset follows the piece's end and not s, so that both ends of a piece use the same one:
    // a piece from 1 to 2 is looked up from 0 to 1. With s itself, its two ends would get
    // different offsets.
    float k = pieceS1 > 2 ? 2.0f : pieceS1 > 1 ? 1.0f : 0.0f;
    return PatchPiece::GetNormal(currentBoundary, s - k, t);
}

void TessellationContext::SplitShadingT(const PatchPiece& p, const CornerShading& shading, float m,
                                        CornerShading& low, CornerShading& high) const {
    const RenderInfo& r = renderInfo;
    if (r.HasFlag(kRenderBoundPass) || r.IsShadowPass())
        return;
    // Both halves start as full copies, and then just the two corners on the cut are replaced: 2
    // and 3 of the low half, 1 and 0 of the high one.
    low = shading;
    high = shading;
    if (r.HasFlag(kRenderFinal)) {
        // Final normals are computed anew on the boundary at the cut, as a mean of the corner
        // normals would miss the curvature between them.
        Vec3 right = BoundaryNormal(p.s1, p.s1, m), left = BoundaryNormal(p.s1, p.s0, m);
        low.normals[2] = high.normals[1] = right;
        low.normals[3] = high.normals[0] = left;
        if (r.GetBlurType() == 1) {
            low.motion[2] = high.motion[1] = Mean(shading.motion[1], shading.motion[2]);
            low.motion[3] = high.motion[0] = Mean(shading.motion[3], shading.motion[0]);
        }
    } else {
        low.colors[2] = high.colors[1] = Mean(shading.colors[1], shading.colors[2]);
        low.colors[3] = high.colors[0] = Mean(shading.colors[3], shading.colors[0]);
    }
}

void TessellationContext::SplitShadingS(const PatchPiece& p, const CornerShading& shading, float m,
                                        CornerShading& low, CornerShading& high) const {
    const RenderInfo& r = renderInfo;
    if (r.HasFlag(kRenderBoundPass) || r.IsShadowPass())
        return;
    low = shading;
    high = shading;
    if (r.HasFlag(kRenderFinal)) {
        // The cut at m is looked up with the offset of the undivided piece, so it agrees with the
        // piece's ends.
        Vec3 top = BoundaryNormal(p.s1, m, p.t0), bottom = BoundaryNormal(p.s1, m, p.t1);
        // Here the cut joins corners 1 and 2 of the low half to 0 and 3 of the high one.
        low.normals[1] = high.normals[0] = top;
        low.normals[2] = high.normals[3] = bottom;
        if (r.GetBlurType() == 1) {
            low.motion[1] = high.motion[0] = Mean(shading.motion[0], shading.motion[1]);
            low.motion[2] = high.motion[3] = Mean(shading.motion[2], shading.motion[3]);
        }
    } else {
        low.colors[1] = high.colors[0] = Mean(shading.colors[0], shading.colors[1]);
        low.colors[2] = high.colors[3] = Mean(shading.colors[2], shading.colors[3]);
    }
}
