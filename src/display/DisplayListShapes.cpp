// The line, point, rectangle and circle shapes of display lists, clipped to the view.
#include "display/DisplayList.h"

#include "display/SchemeSizeSeam.h"
#include "display/ScreenClip.h"
#include "foundation/Angles.h"
#include "foundation/ViewProjection.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the near-plane clipping puts an end behind the camera.
constexpr float kNearClipDepth = -1.01f;

// Without a view transform the world point is taken as a view point unchanged.
Vec3 ToView(const RenderInfo& view, const Vec3& world) {
    return view.viewTransform ? view.viewTransform->TransformPoint(world) : world;
}

// The edges count as inside. A NaN coordinate fails its comparisons, so such a point counts as
// outside.
bool InsideClip(const RenderInfo& view, const Vec3& point) {
    return point.x >= view.clipLeft && point.x <= view.clipRight && point.y >= view.clipTop &&
           point.y <= view.clipBottom;
}

// Segments of a circle of `length` pixels round, held between the bounds.
int SegmentsFor(float length, int fewest) {
    // `length` is used as a radius: the circumference is divided into steps of about 8 pixels. A
    // radius of 20 gives 15.7, cut to 15; a radius of 50 gives 39.3, held to 36.
    const float segments = 2 * kPi * length / 8.0f;
    // The negated test also catches NaN, which must not reach the integer conversion below.
    if (!(segments >= static_cast<float>(fewest)))
        return fewest;
    // The cap is tested on the float, so a huge or infinite value is not converted to int.
    return segments > 36.0f ? 36 : static_cast<int>(segments);
}

} // namespace

int DisplayList::AddColoredVertexPacked(const Vec3& point, std::uint32_t color, bool widenDirty) {
    GAObjectRef handle;
    handle.SetColorComponents(static_cast<int>(color >> 16 & 0xFF),
                              static_cast<int>(color >> 8 & 0xFF), static_cast<int>(color & 0xFF),
                              static_cast<int>(color >> 24));
    return widenDirty ? AddColoredVertex(point, &handle) : AddVertexNoExtent(point, &handle);
}

// The ends are references, so an end moved by the clipping stays moved for the caller. Shapes that
// must keep their points pass copies; the Ref forms pass the caller's own points on purpose.
void DisplayList::DrawClippedLine(Vec3& a, Vec3& b, std::uint32_t colorA, std::uint32_t colorB,
                                  bool widenDirty) {
    if (!renderInfo)
        return;
    // Most lines of a view lie inside it, where clipping would leave ends and colours as they
    // are.
    if (!(InsideClip(*renderInfo, a) && InsideClip(*renderInfo, b)) &&
        !ClipScreenLineColored(*renderInfo, a, b, colorA, colorB))
        return;
    AddPackedLine(a, b, colorA, colorB, widenDirty);
}

void DisplayList::AddPackedLine(const Vec3& a, const Vec3& b, std::uint32_t colorA,
                                std::uint32_t colorB, bool widenDirty) {
    // Room for both vertices is asked at once, so a new node cannot come between them. BeginLines
    // is called only after such a move; otherwise the line run must already be open.
    if (EnsureRoom(2))
        BeginLines();
    // b is written before a, yet AddLine still gets a's index first. Lists that override this step
    // have to produce the same bytes, so the order matters.
    const int second = AddColoredVertexPacked(b, colorB, widenDirty);
    const int first = AddColoredVertexPacked(a, colorA, widenDirty);
    AddLine(first, second);
}

void DisplayList::DrawLineShaded(Vec3 a, const GAObjectRef* colorA, Vec3 b,
                                 const GAObjectRef* colorB) {
    DrawClippedLine(a, b, PackedColorOf(colorA), PackedColorOf(colorB), true);
}

void DisplayList::DrawLineColored(Vec3 a, Vec3 b, const GAObjectRef* color) {
    const std::uint32_t packed = PackedColorOf(color);
    DrawClippedLine(a, b, packed, packed, true);
}

// Goes through the virtual DrawLineColored, so a list that overrides that one changes this shape
// too.
void DisplayList::DrawLine(Vec3 a, Vec3 b) {
    DrawLineColored(a, b, &currentColor);
}

void DisplayList::DrawLineColoredRef(Vec3* a, Vec3* b, const GAObjectRef* color) {
    const std::uint32_t packed = PackedColorOf(color);
    DrawClippedLine(*a, *b, packed, packed, true);
}

void DisplayList::DrawLineRef(Vec3* a, Vec3* b) {
    DrawLineColoredRef(a, b, &currentColor);
}

// Passing false sends both vertices to AddVertexNoExtent instead of AddColoredVertex; the clipping
// is the same.
void DisplayList::DrawLineColoredNoExtent(Vec3 a, Vec3 b, const GAObjectRef* color) {
    const std::uint32_t packed = PackedColorOf(color);
    DrawClippedLine(a, b, packed, packed, false);
}

// Needs a render context: it uses renderInfo without a test, so callers check it first. On false
// both points are left as they were.
bool DisplayList::ProjectViewLine(Vec3& a, Vec3& b) const {
    const bool aBehind = a.z > kEyePlaneZ, bBehind = b.z > kEyePlaneZ;
    if (aBehind && bBehind)
        return false;
    if (aBehind) {
        // t is the share of the way from the visible end to the hidden one at which the depth
        // reaches kNearClipDepth. With b.z = -5 and a.z = 1, t = -3.99 / -6 = 0.665, and the new
        // depth is -5 + 6 * 0.665 = -1.01. The ends lie on different sides of the eye plane, so
        // the divisor is not zero.
        const float t = (b.z - kNearClipDepth) / (b.z - a.z);
        a = {b.x + (a.x - b.x) * t, b.y + (a.y - b.y) * t, b.z + (a.z - b.z) * t};
    } else if (bBehind) {
        const float t = (a.z - kNearClipDepth) / (a.z - b.z);
        b = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Projection comes after the cut, because the straight interpolation above holds in view
    // space.
    a = renderInfo->ProjectedAnyDepth(a);
    b = renderInfo->ProjectedAnyDepth(b);
    return true;
}

// Works on copies, so the caller's points stay put. The answer 1 means the line passed the
// near-plane step; the clip rectangle may still leave nothing of it.
int DisplayList::DrawViewLine(const Vec3* a, const Vec3* b) {
    Vec3 start = *a, end = *b;
    if (!renderInfo || !ProjectViewLine(start, end))
        return 0;
    DrawLine(start, end);
    return 1;
}

void DisplayList::DrawWorldLineWith(const Vec3& a, const Vec3& b, std::uint32_t colorA,
                                    std::uint32_t colorB) {
    if (!renderInfo)
        return;
    Vec3 start = ToView(*renderInfo, a), end = ToView(*renderInfo, b);
    // Camera and light views cut the line at the near plane before projecting, and drop it when
    // both ends lie behind. Other views project each end as it is.
    if (renderInfo->HasFlag(kRenderCameraOrLightView)) {
        if (!ProjectViewLine(start, end))
            return;
    } else {
        renderInfo->ProjectViewPoint(start);
        renderInfo->ProjectViewPoint(end);
    }
    DrawClippedLine(start, end, colorA, colorB, true);
}

void DisplayList::DrawWorldLineShaded(const Vec3& a, const Vec3& b, const GAObjectRef* colorA,
                                      const GAObjectRef* colorB) {
    DrawWorldLineWith(a, b, PackedColorOf(colorA), PackedColorOf(colorB));
}

void DisplayList::DrawWorldLineColored(const Vec3& a, const Vec3& b, const GAObjectRef* color) {
    DrawWorldLineWith(a, b, PackedColorOf(color), PackedColorOf(color));
}

void DisplayList::DrawWorldLine(const Vec3& a, const Vec3& b) {
    DrawWorldLineColored(a, b, &currentColor);
}

void DisplayList::DrawRectColored(int left, int top, int right, int bottom, float z,
                                  const GAObjectRef* color) {
    const float l = static_cast<float>(left), t = static_cast<float>(top);
    const float r = static_cast<float>(right), b = static_cast<float>(bottom);
    const Vec3 corners[4] = {{l, t, z}, {r, t, z}, {r, b, z}, {l, b, z}};
    for (int i = 0; i < 4; ++i) {
        // Each side gets fresh copies, since DrawLineColoredRef may move its points and a moved
        // corner would bend the next side. The remainder closes the outline: side 3 runs from
        // corner 3 back to corner 0.
        Vec3 from = corners[i], to = corners[(i + 1) % 4];
        DrawLineColoredRef(&from, &to, color);
    }
}

void DisplayList::DrawRect(int left, int top, int right, int bottom, float z) {
    DrawRectColored(left, top, right, bottom, z, &currentColor);
}

void DisplayList::DrawRectColoredEx(int left, int top, int right, int bottom, float z,
                                    int /*unusedA*/, int /*unusedB*/, const GAObjectRef* color) {
    DrawRectColored(left, top, right, bottom, z, color);
}

void DisplayList::DrawWorldEllipseWith(const Vec3& center, const Vec3& axisA, const Vec3& axisB,
                                       std::uint32_t color) {
    if (!renderInfo)
        return;
    // The segment count comes from axisA alone, scaled to pixels; axisB has no part in it.
    const int segments = SegmentsFor(axisA.Length() * renderInfo->HorizontalScale(), 4);
    // Angle 0 gives center + axisB and a quarter turn gives center + axisA, so the axes are
    // half-axes of the ellipse. Each point is projected separately, after the curve is worked out
    // in world space.
    auto projected = [&](float angle) {
        const Vec3 world(center.x + axisA.x * std::sin(angle) + axisB.x * std::cos(angle),
                         center.y + axisA.y * std::sin(angle) + axisB.y * std::cos(angle),
                         center.z + axisA.z * std::sin(angle) + axisB.z * std::cos(angle));
        Vec3 point = ToView(*renderInfo, world);
        renderInfo->ProjectViewPoint(point);
        return point;
    };
    Vec3 previous = projected(0);
    for (int i = 1; i <= segments; ++i) {
        Vec3 next = projected(2 * kPi * static_cast<float>(i) / static_cast<float>(segments));
        // The clipping may move from and to, so it gets copies; next must stay unclipped to start
        // the following segment.
        Vec3 from = previous, to = next;
        DrawClippedLine(from, to, color, color, true);
        previous = next;
    }
}

void DisplayList::DrawWorldEllipseColored(const Vec3& center, const Vec3& axisA, const Vec3& axisB,
                                          const GAObjectRef* color) {
    DrawWorldEllipseWith(center, axisA, axisB, PackedColorOf(color));
}

void DisplayList::DrawWorldEllipse(const Vec3& center, const Vec3& axisA, const Vec3& axisB) {
    DrawWorldEllipseWith(center, axisA, axisB, PackedColorOf(&currentColor));
}

// Center and radius are already in pixels. Angle 0 lies at center.y + radius, and the last step
// comes back round to it. The callers here pass at least 4 segments.
void DisplayList::DrawScreenCircle(const Vec3& center, float radius, int segments,
                                   std::uint32_t color) {
    auto at = [&](int i) {
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        return Vec3(center.x + radius * std::sin(angle), center.y + radius * std::cos(angle),
                    center.z);
    };
    for (int i = 1; i <= segments; ++i) {
        Vec3 from = at(i - 1), to = at(i);
        DrawClippedLine(from, to, color, color, true);
    }
}

void DisplayList::DrawCircleColored(const Vec3* center, const float* radius,
                                    const GAObjectRef* color) {
    DrawScreenCircle(*center, *radius, SegmentsFor(*radius, 4), PackedColorOf(color));
}

void DisplayList::DrawCircle(const Vec3* center, const float* radius) {
    // The lower bound is 8 here but 4 in DrawCircleColored: a radius of 10 gives 7.85, so this
    // form draws 8 sides and the coloured one 7.
    DrawScreenCircle(*center, *radius, SegmentsFor(*radius, 8), PackedColorOf(&currentColor));
}

void DisplayList::DrawWorldSphereOutline(float x, float y, float z, float radius,
                                         const GAObjectRef* color) {
    if (!renderInfo)
        return;
    Vec3 center = ToView(*renderInfo, Vec3(x, y, z));
    float screenRadius = radius * renderInfo->HorizontalScale();
    // In perspective the radius shrinks with depth: at a center.z five times focalFactor, 100
    // pixels become 20. This reads the view-space centre, so it stands before the projection,
    // which changes center in place.
    if (renderInfo->focalFactor != 0)
        screenRadius /= center.z / renderInfo->focalFactor;
    if (!renderInfo->ProjectViewPoint(center))
        return;
    // The turned vector serves only to choose the segment count; the circle itself is drawn with
    // screenRadius.
    Vec3 turned(screenRadius, 0, 0);
    if (renderInfo->viewTransform)
        renderInfo->viewTransform->RotateVector(turned);
    DrawScreenCircle(center, screenRadius, SegmentsFor(turned.Length(), 4), PackedColorOf(color));
}

void DisplayList::DrawControlPointMarker(const Vec3* point, const GAObjectRef* color) {
    const int size = ControlPointMarkerSize();
    // Larger markers are filled as two triangles, with the position cut to whole pixels: size 3 at
    // (100.7, 50.2) covers 97 to 103 by 47 to 53. The triangle run has to be open before the fill,
    // and BeginLines afterwards leaves the list in a line run again.
    if (size >= 3) {
        BeginTriangles();
        const int x = static_cast<int>(point->x), y = static_cast<int>(point->y);
        DrawFilledRectColored(x - size, y - size, x + size, y + size, point->z, color);
        BeginLines();
        return;
    }
    // Small markers are built from upright lines side by side: size 2 draws five lines, from x - 2
    // to x + 2, each reaching 2 pixels up and down.
    for (int i = -size; i <= size; ++i) {
        const float x = point->x + static_cast<float>(i);
        DrawLineColored(Vec3(x, point->y - static_cast<float>(size), point->z),
                        Vec3(x, point->y + static_cast<float>(size), point->z), color);
    }
}

void DisplayList::AddScreenPointColored(const Vec3* point, const GAObjectRef* color) {
    // A point is kept whole or dropped, never moved to the edge; the negated test also drops NaN
    // coordinates.
    if (!renderInfo || !(point->x >= renderInfo->clipLeft && point->x <= renderInfo->clipRight &&
                         point->y >= renderInfo->clipTop && point->y <= renderInfo->clipBottom))
        return;
    // The caller opens the point run; it is reopened here only when the list moved to a new node.
    if (EnsureRoom(1))
        BeginPoints();
    AddPoint(AddColoredVertex(*point, color));
}

void DisplayList::AddScreenPoint(const Vec3* point) {
    AddScreenPointColored(point, &currentColor);
}
