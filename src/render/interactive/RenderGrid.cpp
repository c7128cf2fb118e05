// The ground grid of choreography views and its share of a view's bounds.
#include "render/RenderInfo.h"

#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GADriver.h"
#include "render/RenderHost.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Grid lines closer than this many window units are not drawn, and so bound nothing.
constexpr float kSmallestGridSpacing = 5;
// Lines on either side of the middle one, so 51 run each way; at a spacing of 5 the grid reaches
// 125 from the origin.
constexpr float kGridHalfLines = 25;

} // namespace

void RenderInfo::ExtendBoundsByGrid(Vec3& minimum, Vec3& maximum) const {
    const float spacing = GetGridSpacing();
    // Written as a negated "greater than" so that a NaN product returns as well. At a scale of 1 a
    // spacing of 5 is left out, while at 1.2 it gives 6 and counts.
    if (!(HorizontalScale() * spacing > kSmallestGridSpacing))
        return;
    const float reach = kGridHalfLines * spacing;
    const Vec3 corners[4] = {
        {-reach, 0, reach}, {-reach, 0, -reach}, {reach, 0, reach}, {reach, 0, -reach}};
    // All four corners are transformed because a turned view can make any of them the extreme one.
    // The box only grows, so the caller's starting values matter.
    for (const Vec3& corner : corners) {
        Vec3 p = worldToView.TransformPoint(corner);
        minimum =
            Vec3(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum =
            Vec3(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
    }
}

void RenderInfo::DrawChorFloorGrid() {
    const float spacing = GetGridSpacing();
    // An infinite spacing would pass the first test, then make the middle line's place 0 times
    // infinity, a NaN.
    if (!(HorizontalScale() * spacing > kSmallestGridSpacing) || !std::isfinite(spacing))
        return;
    GADriver* driver = GetGADriver();
    std::unique_ptr<DisplayList> list(driver ? driver->NewDisplayList(this, 0) : nullptr);
    if (!list)
        return;
    const RenderHost& host = GetRenderHost();
    const ColorBytes grid = host.Scheme(SchemeColor::Grid);
    const ColorBytes background = host.Scheme(SchemeColor::Background);
    ColorBytes minor{};
    // Two parts grid to one part background: 120 over 60 gives 300 / 3 = 100.
    for (int i = 0; i < 4; ++i)
        minor[i] = static_cast<std::uint8_t>((2 * grid[i] + background[i]) / 3);
    GAObjectRef gridColor, minorColor, xAxis, zAxis;
    gridColor.SetColorBytes(grid.data());
    minorColor.SetColorBytes(minor.data());
    xAxis.SetColorBytes(host.Scheme(SchemeColor::XAxis).data());
    zAxis.SetColorBytes(host.Scheme(SchemeColor::ZAxis).data());
    list->SetColor(&minorColor);
    list->BeginLines();

    // World points: the lines pass through the view's own matrix.
    const Matrix34* drawingMatrix = viewTransform;
    // The view keeps only a pointer here, so the previous one is put back once the lines are in.
    viewTransform = &worldToView;
    const int halfLines = static_cast<int>(kGridHalfLines);
    const float reach = kGridHalfLines * spacing;
    auto colorOf = [&](int line, const GAObjectRef& axis) -> const GAObjectRef* {
        if (line == halfLines)
            return &axis;
        return line % 5 == 0 ? &gridColor : &minorColor;
    };
    for (int line = 0; line <= 2 * halfLines; ++line) {
        const float z = static_cast<float>(line - halfLines) * spacing;
        list->DrawWorldLineColored({-reach, 0, z}, {reach, 0, z}, colorOf(line, xAxis));
    }
    for (int line = 0; line <= 2 * halfLines; ++line) {
        const float x = static_cast<float>(line - halfLines) * spacing;
        list->DrawWorldLineColored({x, 0, -reach}, {x, 0, reach}, colorOf(line, zAxis));
    }
    viewTransform = drawingMatrix;
    list->End();
    list->Execute();
}
