// A view's geometry: its projection, the pixels it renders, the depth bounds of what it draws
// and the transforms between world and view space. Code that only places points in a view reads
// this rather than the whole render context.
#pragma once

#include "foundation/ColorBytes.h"
#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "foundation/ViewProjection.h"

#include <cstdint>

class ViewGeometry : public ViewProjection {
public:
    // Stores the inclusive clip rectangle and its width and height.
    void SetClipRect(int left, int top, int right, int bottom) {
        clipLeft = static_cast<std::int16_t>(left);
        clipTop = static_cast<std::int16_t>(top);
        clipRight = static_cast<std::int16_t>(right);
        clipBottom = static_cast<std::int16_t>(bottom);
        width = right - left + 1;
        height = bottom - top + 1;
    }
    // The depth bounds that hold the view-space box: upper r, lower -r for the largest
    // coordinate r, and a span of 1 where r is 0.
    void SetDepthRange(const Vec3& minimum, const Vec3& maximum);
    // Clips the window-space line to the clip rectangle in place; false when nothing is left.
    bool ClipLine(Vec3& p0, Vec3& p1) const;
    // The same, each moved end taking the colour at its place along the unclipped line.
    bool ClipLineColored(Vec3& p0, Vec3& p1, ColorBytes& c0, ColorBytes& c1) const;

    Matrix34 worldToView = IdentityMatrix();
    Matrix34 viewToWorld = IdentityMatrix();
    // The rows that turn world points into view points for world-space shapes and lit boxes;
    // null when the view has none.
    const Matrix34* viewTransform = nullptr;
    float depthUpperBound = 10000.0f;
    float depthLowerBound = -10000.0f;
    float depthSpan = 0;
    int width = 0;
    int height = 0;
    // The pixels rendered, inclusive.
    std::int16_t clipLeft = 0, clipRight = 0, clipTop = 0, clipBottom = 0;
};
