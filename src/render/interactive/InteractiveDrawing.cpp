// The guides the interactive views draw through their render context: the grid of parallel
// views and the normals of patches.
#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GABuffer.h"
#include "display/GADriver.h"
#include "foundation/String.h"
#include "model/ControlPoint.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"
#include "render/ViewKinds.h"

#include <cmath>
#include <memory>

namespace {

// A display list of the application's driver on the context, begun as lines; null without one.
std::unique_ptr<DisplayList> NewLineList(RenderInfo& context) {
    // Without a driver there is no list, so callers must test for null before drawing. The caller
    // owns the list and has to call End and then Execute, as only BeginLines is done here.
    GADriver* driver = GetGADriver();
    std::unique_ptr<DisplayList> list(driver ? driver->NewDisplayList(&context, 0) : nullptr);
    if (list)
        list->BeginLines();
    return list;
}

void SetBytes(GAObjectRef& color, const ColorBytes& bytes) {
    color.SetColorBytes(bytes.data());
}

} // namespace

void RenderInfo::DrawLineRelative(DisplayList& list, const Vec3& start, const Vec3& offset) const {
    list.DrawLine(start, start + offset);
}

// Finds the first row and column near the clip rectangle's top left corner, then steps across the
// window by a constant pixel distance while counting lines, so that the count alone decides each
// line's colour.
void RenderInfo::DrawGrid() {
    const float spacing = GetGridSpacing();
    // The pixel test also turns away a zero spacing or horizontal scale, by which the code below
    // divides, and keeps the column step above five pixels so that the loop ends.
    if (HasFlag(kRenderShaded) || viewKind == kBirdsEyeViewIndex || horizontalScale * spacing <= 5)
        return;
    const RenderHost& host = GetRenderHost();
    const ColorBytes grid = host.Scheme(SchemeColor::Grid);
    const ColorBytes background = host.Scheme(SchemeColor::Background);
    ColorBytes minor{};
    // Minor lines take two thirds of the grid colour and one third of the background: background
    // 30 and grid 90 give (30 + 180) / 3 = 70. The sum is made in int, so it does not wrap at 255.
    for (int i = 0; i < 4; ++i)
        minor[i] = static_cast<std::uint8_t>((background[i] + 2 * grid[i]) / 3);
    GAObjectRef gridColor, minorColor, xAxis, yAxis, zAxis;
    SetBytes(gridColor, grid);
    SetBytes(minorColor, minor);
    SetBytes(xAxis, host.Scheme(SchemeColor::XAxis));
    SetBytes(yAxis, host.Scheme(SchemeColor::YAxis));
    SetBytes(zAxis, host.Scheme(SchemeColor::ZAxis));
    std::unique_ptr<DisplayList> list = NewLineList(*this);
    if (!list)
        return;

    // The clip rectangle's top left corner in view coordinates; a perspective view has no
    // such plane and takes the window coordinates as they are.
    float x0 = clipLeft, y0 = clipTop;
    if (focalFactor == 0) {
        // This inverts the mapping the line loops use below. With clip left 0, centre 200, scale 2
        // and no pan, x0 is -100.
        x0 = (clipLeft - windowCenterX) / horizontalScale - panX;
        y0 = (windowCenterY - clipTop) / verticalScale - panY;
    }
    // fmod keeps the sign of x0, so the start is rounded toward zero: -100 with spacing 30 gives
    // -90, which is column -3 at window x 200 - 180 = 20. Three steps of 60 later, column 0 falls
    // on 200.
    const float firstX = x0 - std::fmod(x0, spacing);
    // Rows run from high y to low y, so one spacing is added to start above the top edge: y0 = 100
    // with spacing 30 gives 90 + 30 = 120.
    const float firstY = y0 - std::fmod(y0, spacing) + spacing;
    int column = static_cast<int>(std::trunc(firstX / spacing));
    // The sign is turned because the count rises while y falls: 120 / 30 starts at row -4, and row
    // 0 lies on y = 0.
    int row = -static_cast<int>(std::trunc(firstY / spacing));
    const float depth = depthLowerBound;
    // Index 0 is the axis itself; other multiples of five, negative ones too, take the full grid
    // colour.
    auto pick = [&](int index, const GAObjectRef& axis) -> const GAObjectRef* {
        if (index == 0)
            return &axis;
        return index % 5 == 0 ? &gridColor : &minorColor;
    };

    // Row 0 runs along the view's horizontal axis, so it takes the colour of x in kinds 0, 1, 4
    // and 5 and of z otherwise. Column 0 takes that of the vertical axis in the same way.
    const GAObjectRef& rowAxis = (viewKind <= 1 || viewKind == 4 || viewKind == 5) ? xAxis : zAxis;
    const float rowStep = horizontalScale * spacing * aspect;
    for (float y = windowCenterY - verticalScale * (panY + firstY); y <= clipBottom;
         y += rowStep, ++row)
        list->DrawLineColored({float(clipLeft), y, depth}, {float(clipRight), y, depth},
                              pick(row, rowAxis));
    const GAObjectRef& columnAxis = viewKind <= 3 ? yAxis : zAxis;
    const float columnStep = horizontalScale * spacing;
    for (float x = windowCenterX + horizontalScale * (panX + firstX); x <= clipRight;
         x += columnStep, ++column)
        list->DrawLineColored({x, float(clipTop), depth}, {x, float(clipBottom), depth},
                              pick(column, columnAxis));
    list->End();
    list->Execute();
}

void RenderInfo::DrawAxisGizmo() {
    // The 3x3 part has no translation, so the gizmo stays in its corner when the view is moved.
    const Mat3 orientation = Mat3::FromMatrix34(worldToView);
    const int x = clipLeft + 30, y = clipBottom - 30;
    const RenderHost& host = GetRenderHost();
    DrawAxis(orientation, x, y, {1, 0, 0}, host.Scheme(SchemeColor::XAxis), "X");
    DrawAxis(orientation, x, y, {0, 1, 0}, host.Scheme(SchemeColor::YAxis), "Y");
    DrawAxis(orientation, x, y, {0, 0, 1}, host.Scheme(SchemeColor::ZAxis), "Z");
}

// The label stands 30 percent beyond the line's end: an axis turned to (20, 0) ends 20 pixels
// right of the origin and has its label at 26. Window y grows downward, so the y parts are
// subtracted.
void RenderInfo::DrawAxis(const Mat3& orientation, int originX, int originY, const Vec3& axis,
                          const ColorBytes& bytes, const char* label) {
    Vec3 turned;
    TransformVector(turned, orientation, axis * 20.0f);
    // An axis pointing along the line of sight truncates to zero in both directions and gets
    // neither line nor label.
    const float dx = std::trunc(turned.x), dy = std::trunc(turned.y);
    if (dx == 0 && dy == 0)
        return;
    GAObjectRef color;
    SetBytes(color, bytes);
    const Vec3 start(float(originX), float(originY), depthUpperBound);
    const Vec3 end(originX + dx, originY - dy, depthUpperBound);
    if (std::unique_ptr<DisplayList> list = NewLineList(*this)) {
        list->DrawLineColored(start, end, &color);
        list->End();
        list->Execute();
    }
    if (renderBuffer) {
        const String text(label);
        renderBuffer->DrawText(static_cast<int>(std::trunc(end.x + 0.3f * turned.x)),
                               static_cast<int>(std::trunc(end.y - 0.3f * turned.y)), &text, &color,
                               nullptr);
    }
}

// Each patch gets one line from the mean of its corners along the mean of its corner normals. An
// abort ends the loop early, but the lines gathered so far are still drawn.
void RenderInfo::DrawPatchNormals(FigureCache& model) {
    GAObjectRef color;
    SetBytes(color, GetRenderHost().Scheme(SchemeColor::Manipulators));
    std::unique_ptr<DisplayList> list = NewLineList(*this);
    if (!list)
        return;
    list->SetColor(&color);
    for (std::int32_t i = 0; i < model.patches.count && !IsAborted(); ++i) {
        Patch& patch = *model.GetPatch(i);
        // One hidden corner is enough to leave the whole patch out.
        bool hidden = false;
        for (const ControlPoint* corner : patch.corners)
            hidden = hidden || (corner->flags & CP_HIDDEN);
        if (hidden)
            continue;
        const int corners = patch.IsThreeSided() ? 3 : 4;
        Vec3 centre{0, 0, 0}, normal{0, 0, 0};
        for (int c = 0; c < corners; ++c) {
            const Vec3 p = *patch.GetCornerScreenPosition(c, *this);
            // Edge c leaves corner c and the edge before it arrives there, so corner 0 takes edge
            // 3 of a four-sided patch and edge 2 of a three-sided one.
            const int incoming = c == 0 ? corners - 1 : c - 1;
            const Vec3 out = *patch.GetEdgeNearHandle(c, *this) - p;
            const Vec3 in = *patch.GetEdgeFarHandle(incoming, *this) - p;
            Vec3 n = out.Cross(in);
            n.Normalize();
            centre += p;
            normal += n * -40.0f;
        }
        centre *= 1.0f / corners;
        list->DrawLine(centre, centre + normal * (1.0f / corners));
    }
    list->End();
    list->Execute();
}
