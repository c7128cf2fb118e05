// The visibility pass's scan conversion: micro-triangles walked in quarter-pixel sub-rows into
// the frame buffer's depths, patch numbers and edge bits.
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"
#include "render/final/SpanInterpolation.h"

#include <algorithm>
#include <cmath>

void TessellationContext::RasterizeIdTriangle(MicroPolygon& polygon) {
    // x in eighths of a pixel, y in quarter pixels (sub-rows).
    const bool perspective = renderInfo.focalFactor != 0;
    float x[3], y[3], z[3];
    for (int i = 0; i < 3; ++i) {
        const PolygonVertex& v = polygon.vertices[i];
        // A vertex at or behind the eye plane has no window position.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
            (perspective && v.z > kEyePlaneZ))
            return;
        x[i] = v.x * 8;
        y[i] = v.y * 4;
        z[i] = DepthToInterpolate(v.z, perspective);
    }
    int top = 0;
    for (int i = 1; i < 3; ++i)
        if (y[i] < y[top])
            top = i;
    if (y[top] >= static_cast<float>(clipBottom + 1) * 4)
        return;

    float* spans = polygon.spans;
    std::fill(spans, spans + 4, x[top]);
    float leftDepth = z[top], rightDepth = z[top];
    ScanChain left{top, (top + 1) % 3, 1}, right{top, (top + 2) % 3, 2};

    // Sub-rows above the clip rectangle draw nothing; the walk starts on the last of them, whose
    // row end sets the spans and depths as walking all of them would have.
    const int firstSubRow = clipTop * 4 - 1;
    const float topSubRow = std::floor(y[top]);
    int r = topSubRow < static_cast<float>(firstSubRow) ? firstSubRow : static_cast<int>(topSubRow);

    // Moves the chain past every vertex whose sub-row has been reached; false when the walk
    // ends there.
    auto advance = [&](ScanChain& chain, SpanFloat low, SpanFloat high, float& sideDepth) {
        while (static_cast<float>(r) >= std::floor(y[chain.next])) {
            const float vx = x[chain.next];
            if (vx < spans[low] || vx > spans[high]) {
                spans[low] = std::min(spans[low], vx);
                spans[high] = std::max(spans[high], vx);
                sideDepth = z[chain.next];
            }
            if (++chain.advances == 2)
                return false;
            const int following = (chain.next + chain.step) % 3;
            if (y[following] < y[chain.next])
                return false;
            chain.current = chain.next;
            chain.next = following;
        }
        return true;
    };
    auto edgeAt = [&](const ScanChain& chain, float subRow, float lastDepth, float& ex, float& ez) {
        const float y0 = y[chain.current], y1 = y[chain.next];
        if (y1 == y0) {
            ex = x[chain.next];
            ez = lastDepth;
            return;
        }
        const float t = (subRow - y0) / (y1 - y0);
        ex = x[chain.current] + (x[chain.next] - x[chain.current]) * t;
        ez = z[chain.current] + (z[chain.next] - z[chain.current]) * t;
    };

    while (advance(left, kLeftmostLeft, kRightmostLeft, leftDepth) &&
           advance(right, kLeftmostRight, kRightmostRight, rightDepth)) {
        float leftX, leftZ, rightX, rightZ;
        const float below = static_cast<float>(r + 1);
        edgeAt(left, below, leftDepth, leftX, leftZ);
        edgeAt(right, below, rightDepth, rightX, rightZ);
        spans[kLeftmostLeft] = std::min(spans[kLeftmostLeft], leftX);
        spans[kRightmostLeft] = std::max(spans[kRightmostLeft], leftX);
        spans[kLeftmostRight] = std::min(spans[kLeftmostRight], rightX);
        spans[kRightmostRight] = std::max(spans[kRightmostRight], rightX);
        if ((r & 3) == 3) {
            FillIdSpan(spans, leftZ, rightZ, r >> 2, false);
            leftDepth = leftZ;
            rightDepth = rightZ;
            spans[kLeftmostLeft] = spans[kRightmostLeft] = leftX;
            spans[kLeftmostRight] = spans[kRightmostRight] = rightX;
        }
        ++r;
        if ((r >> 2) > clipBottom)
            return;
    }
    // The row where the walk ended is covered only in part.
    FillIdSpan(spans, leftDepth, rightDepth, r >> 2, true);
}

void TessellationContext::FillIdSpan(const float spans[4], float leftDepth, float rightDepth,
                                     int row, bool forcedEdge) {
    if (row < clipTop || row > clipBottom)
        return;
    const float leftmostLeft = spans[kLeftmostLeft], rightmostRight = spans[kRightmostRight];
    const int first = std::max(WholeUnits(leftmostLeft / 8), clipLeft);
    const int last = std::min(WholeUnits(rightmostRight / 8), clipRight);
    const bool perspective = renderInfo.focalFactor != 0;
    FrameBuffer& frameBuffer = renderInfo.frameBuffer;
    for (int i = first; i <= last; ++i) {
        const float left = static_cast<float>(8 * i);
        const float depth = InterpolatedToDepth(
            SpanDepth(leftmostLeft, rightmostRight, leftDepth, rightDepth, i), perspective);
        if (perspective && depth > kEyePlaneZ)
            continue;
        if (depth <= frameBuffer.GetStoredDepth(i, row))
            continue;
        const bool edge =
            forcedEdge || left <= spans[kRightmostLeft] || left + 8 > spans[kLeftmostRight];
        frameBuffer.SetDepthAndId(i, row, depth, patchNumber, edge);
    }
}
