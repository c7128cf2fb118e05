// The per-pass record of the tessellator. It holds, so far, what the visibility pass's scan
// conversion of micro-triangles into the frame buffer needs.
#pragma once

#include <cstdint>

class RenderInfo;

// A micro-triangle as the tessellator hands it over: screen x, screen y and view depth per
// vertex, in an order whose screen cross product (v1 - v0) x (v2 - v0) is 0 or negative, and the
// scan conversion's span floats (eighths of a pixel): leftmost left edge, rightmost left edge,
// leftmost right edge, rightmost right edge.
struct PolygonVertex {
    float x, y, z;
};
struct MicroPolygon {
    PolygonVertex vertices[3];
    float spans[4];
};

class TessellationContext {
public:
    // Takes the render context's clip rectangle.
    explicit TessellationContext(RenderInfo& context);

    // Stores the triangle's depths and the current patch number in the frame buffer wherever
    // it is nearer than what is there; pixels the triangle covers only in part get the edge bit.
    void RasterizeIdTriangle(MicroPolygon& polygon);
    // One pixel row of it, between the span floats, depths interpolated from end to end.
    void FillIdSpan(const float spans[4], float leftDepth, float rightDepth, int row,
                    bool forcedEdge);

    RenderInfo& renderInfo;
    int clipLeft, clipTop, clipRight, clipBottom;
    std::uint32_t patchNumber = 0;
};
