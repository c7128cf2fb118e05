// A placed light in the views, drawn by its type: a bulb as its size and fall-off circles with
// rays, a spot lamp as its housing, barn doors, lens and cone, a sun as a square sending out
// parallel rays.
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GADriver.h"
#include "foundation/Angles.h"
#include "foundation/ViewProjection.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"
#include "render/interactive/BoneDrawing.h"
#include "render/interactive/ObjectGlyphs.h"

#include <cmath>

namespace {

// Builds a light's glyph as a display list that the light keeps, hands out and deletes after
// drawing. Draw sets the glyph's frame as the view's object matrix, chooses the colours and passes
// them to the bulb, sun or spot lamp routine. Most shapes are given in the light's own frame,
// while the bulb's rays and the cone's sides are worked out in window coordinates, because they
// depend on how the view sees the light. The order is Draw, then GetDisplayList, then AfterDraw,
// which frees the list.
struct LightColors {
    GAObjectRef glyph;
    GAObjectRef light;
    GAObjectRef background;
};

// A point of the light's frame in the window: window x and y, and the view depth times the
// view's scale, so that lengths across and along the view compare. False when it has none.
bool WindowPointOfGlyph(const RenderInfo& view, const Matrix34& frame, const Vec3& point,
                        Vec3& out) {
    out = frame.TransformPoint(point);
    // Kept before the projection, which overwrites the point.
    const float depth = out.z;
    if (!view.ProjectViewPoint(out))
        return false;
    // Scaled like x and y in a parallel view, so a length over all three parts is not shortened
    // when the line tilts away from the viewer.
    out.z = depth * view.HorizontalScale();
    return IsFinite(out);
}

void DrawBulb(DisplayList& list, const RenderInfo& view, const Matrix34& frame, const Vec3& origin,
              float viewDepth, float width, float falloff, const LightColors& colors) {
    const float radius = width / 2;
    list.DrawWorldSphereOutline(0, 0, 0, radius, &colors.glyph);
    // Finds the bulb's radius in pixels: width 10 at scale 4 gives 5 * 4 = 20, and in a
    // perspective view with focal factor 50 at depth 100 this becomes 20 / (100 / 50) = 10. Only
    // the length is used after the rotation, so the direction chosen here does not matter.
    Vec3 across(radius * view.HorizontalScale(), 0, 0);
    if (view.focalFactor != 0)
        across = across * (1 / (viewDepth / view.focalFactor));
    frame.RotateVector(across);
    const float windowRadius = across.Length();
    // Eight rays, 45 degrees apart, run from 1.4 times the window radius in to the circle. They
    // are laid out in the window, so they surround the bulb evenly however the light is turned.
    for (int k = 0; k < 8; ++k) {
        const float angle = static_cast<float>(k) * 2 * kPi / 8;
        const float c = std::cos(angle), s = std::sin(angle);
        list.DrawLineColored(
            Vec3(origin.x + c * 1.4f * windowRadius, origin.y + s * 1.4f * windowRadius, 0),
            Vec3(origin.x + c * windowRadius, origin.y + s * windowRadius, 0), &colors.light);
    }
    // The fall-off is measured from the bulb's surface: width 10 and fall-off 30 give a circle of
    // radius 35.
    list.DrawWorldSphereOutline(0, 0, 0, radius + falloff, &colors.light);
}

// With width 8 the square reaches from -4 to 4, and the four rays start at -2 and 2 and run 8
// units along z.
void DrawSun(DisplayList& list, float width, const GAObjectRef& color) {
    const float h = width / 2, q = width / 4;
    const Vec3 square[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    for (int i = 0; i < 4; ++i)
        list.DrawWorldLineColored(square[i], square[(i + 1) % 4], &color);
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f})
            list.DrawWorldLineColored(Vec3(sx * q, sy * q, 0), Vec3(sx * q, sy * q, width), &color);
}

// The line is left open: four points give three segments, and fewer than two points give none.
void DrawPolyline(DisplayList& list, const Vec3* points, int count, const GAObjectRef& color) {
    for (int i = 1; i < count; ++i)
        list.DrawWorldLineColored(points[i - 1], points[i], &color);
}

// The two lines along the cone's sides as the view sees them, shaded from the light colour at
// the lens to the background at the far end.
void DrawConeSilhouette(DisplayList& list, const RenderInfo& view, const Matrix34& frame,
                        float width, float falloff, float cone, const LightColors& colors) {
    const float sinCone = std::sin(cone * kRadiansPerDegreeRounded);
    const float cosCone = std::cos(cone * kRadiansPerDegreeRounded);
    Vec3 c0, c1, n, f;
    // These are the centre and edge of the lens and of the far end. If one of them has no window
    // point, the sides are left out while the rest of the lamp is still drawn.
    if (!WindowPointOfGlyph(view, frame, Vec3(0, 0, 0), c0) ||
        !WindowPointOfGlyph(view, frame, Vec3(0, 0, falloff), c1) ||
        !WindowPointOfGlyph(view, frame, Vec3(width / 2, 0, 0), n) ||
        !WindowPointOfGlyph(view, frame, Vec3(sinCone * falloff + width / 2, 0, falloff), f))
        return;
    const float nearRadius = (n - c0).Length();
    const float farRadius = (f - c1).Length();
    const float dx = c1.x - c0.x, dy = c1.y - c0.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Seen along its axis the cone has no sides to draw.
    if (!(length > 0))
        return;
    // The unit vector across the axis in the window: an axis of (3, 4) has length 5 and gives
    // (-0.8, 0.6). The two sides are offset along it in opposite directions.
    const float px = -dy / length, py = dx / length;
    // The far end is pulled back along the axis by the cosine, as DrawKlieg does for its cone
    // circles.
    const float fx = c0.x + cosCone * dx, fy = c0.y + cosCone * dy;
    for (const float side : {1.0f, -1.0f}) {
        list.DrawLineShaded(
            Vec3(c0.x + side * px * nearRadius, c0.y + side * py * nearRadius, 0), &colors.light,
            Vec3(fx + side * px * farRadius, fy + side * py * farRadius, 0), &colors.background);
    }
}

// The housing is a box from the lens plane at z = 0 back to twice the width, so a width of 10
// gives a 10 by 10 front and a back at z = -20.
void DrawKlieg(DisplayList& list, const RenderInfo& view, const Matrix34& frame, float width,
               float falloff, float cone, float innerCone, const LightColors& colors) {
    const float h = width / 2, back = -2 * width;
    const Vec3 front[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    for (int i = 0; i < 4; ++i) {
        const Vec3& a = front[i];
        const Vec3& b = front[(i + 1) % 4];
        list.DrawWorldLineColored(a, b, &colors.glyph);
        list.DrawWorldLineColored(Vec3(a.x, a.y, back), Vec3(b.x, b.y, back), &colors.glyph);
        list.DrawWorldLineColored(a, Vec3(a.x, a.y, back), &colors.glyph);
    }
    // The doors open outward and forward from the left and right front edges: with width 10 they
    // go from x = 5, z = 0 to x = 7.5, z = 2.5. Their fourth side is the housing's front edge,
    // already drawn, so an open line is enough.
    const float door = 3 * width / 4, reach = width / 4;
    const Vec3 left[4] = {{-h, -h, 0}, {-door, -h, reach}, {-door, h, reach}, {-h, h, 0}};
    const Vec3 right[4] = {{h, -h, 0}, {door, -h, reach}, {door, h, reach}, {h, h, 0}};
    DrawPolyline(list, left, 4, colors.glyph);
    DrawPolyline(list, right, 4, colors.glyph);

    list.DrawWorldEllipseColored(Vec3(0, 0, 0), Vec3(h, 0, 0), Vec3(0, h, 0), &colors.light);
    DrawConeSilhouette(list, view, frame, width, falloff, cone, colors);
    // The circle's radius grows from the lens radius: cone 30, fall-off 100 and width 10 give 0.5
    // * 100 + 5 = 55, centred at z = 86.6. The inner cone follows the same rule with its own
    // angle.
    const float outer = std::sin(cone * kRadiansPerDegreeRounded) * falloff + h;
    list.DrawWorldEllipseColored(Vec3(0, 0, std::cos(cone * kRadiansPerDegreeRounded) * falloff),
                                 Vec3(outer, 0, 0), Vec3(0, outer, 0), &colors.light);
    const float inner = std::sin(innerCone * kRadiansPerDegreeRounded) * falloff + h;
    list.DrawWorldEllipseColored(
        Vec3(0, 0, std::cos(innerCone * kRadiansPerDegreeRounded) * falloff), Vec3(inner, 0, 0),
        Vec3(0, inner, 0), &colors.light);
}

} // namespace

// Returns 1 only when no display list could be made; a light that is skipped also gives 0. The
// glyph is a working aid, so final renders, shadow passes and camera pictures leave it out.
int Light::Draw(TessellationContext& context, int /*drawFlag*/, RenderKind /*kind*/) {
    RenderInfo& view = context.renderInfo;
    if (view.HasFlag(kRenderFinal) || view.IsShadowPass() || view.IsCameraPicture())
        return 0;
    const Matrix34 frame = GlyphFrameOf(*this);
    // Whatever way the drawing ends, the view's object matrix is left at the light's own.
    struct ObjectMatrixRestore {
        RenderInfo& view;
        const Matrix34* own;
        // The view must not keep pointing at frame, a local that ends with this call. Being
        // declared after frame, this object is destroyed first.
        ~ObjectMatrixRestore() { view.viewTransform = own; }
    } restore{view, &matrix5};
    view.viewTransform = &frame;

    Vec3 origin = frame.TransformPoint(Vec3(0, 0, 0));
    // Taken before the projection replaces origin with window coordinates; DrawBulb needs the
    // depth for its perspective scale.
    const float viewDepth = origin.z;
    if (!view.ProjectViewPointFinite(origin))
        return 0;

    LightColors colors;
    colors.background.SetColorBytes(GetRenderHost().Scheme(SchemeColor::Background).data());
    const ColorBytes lightBytes{colorBytes[0], colorBytes[1], colorBytes[2], 0};
    colors.light.SetColorBytes(lightBytes.data());
    colors.glyph.SetColorBytes(GlyphColorBytes((scriptFlags & kScriptCurrent) != 0).data());

    // The light owns its list, so one left from an earlier draw is freed first. The member is then
    // assigned even without a driver, which leaves it null and not dangling.
    delete glyphList;
    GADriver* driver = GetGADriver();
    glyphList = driver ? driver->NewDisplayList(&view, 0) : nullptr;
    if (!glyphList)
        return 1;
    DisplayList& list = *glyphList;
    list.BeginLines();

    const LightCache* settings = GetLightCache();
    // A light without settings is drawn as a bulb, as is a type the switch does not name.
    const int type = settings ? static_cast<int>(settings->type) : static_cast<int>(kLightBulb);
    // Keyed values that are no number have no shape to draw.
    const bool drawable = std::isfinite(width) && std::isfinite(falloff) &&
                          std::isfinite(coneAngle) && std::isfinite(innerConeAngle);
    if (drawable) {
        switch (type) {
        case kLightKlieg:
            DrawKlieg(list, view, frame, width, falloff, coneAngle, innerConeAngle, colors);
            break;
        case kLightSun:
            DrawSun(list, width, colors.light);
            break;
        default:
            DrawBulb(list, view, frame, origin, viewDepth, width, falloff, colors);
            break;
        }
    }
    // This is outside the drawable test, so the current light shows its bone even when its shape
    // cannot be drawn.
    if (view.ShowBones() && (scriptFlags & kScriptCurrent))
        DrawBone(*this, list, kBoneDrawPlain);
    // The list is only closed here and not executed; GetDisplayList hands it out.
    list.End();
    return 0;
}

// The light keeps ownership, and the pointer ends with the next AfterDraw or with a Draw that
// builds a new list.
DisplayList* Light::GetDisplayList() const {
    return glyphList;
}

// The null keeps a later Draw or AfterDraw from deleting the same list twice.
void Light::AfterDraw() {
    delete glyphList;
    glyphList = nullptr;
}
