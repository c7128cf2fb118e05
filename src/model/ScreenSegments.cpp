// Step estimate from the bend of a segment's control polygon; Liang-Barsky line clipping.
#include "model/ScreenSegments.h"

#include <cmath>

// Sizes and clips line work in window coordinates, keeping no state between calls. The step count
// grows with c, two cross products that measure how far P0 and P3 stand off the edge P1-P2: c =
// 1200 gives 8. Below 1 they say too little, and lengths decide between 8 and 0. Clipping lets
// four edge tests narrow one range t0..t1, then moves the end points.
std::uint16_t EstimateCurveSteps(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    float ax = p2.x - p1.x, ay = p2.y - p1.y;
    float bx = p0.x - p1.x, by = p0.y - p1.y;
    float ex = p3.x - p1.x, ey = p3.y - p1.y;
    // How far the outer control points stand off the inner edge.
    float c = std::fabs(by * ax - ay * bx) + std::fabs(ay * ex - ey * ax);
    if (c < 1) {
        float d = std::fabs(bx) + std::fabs(by);
        if (std::fabs(ax) + std::fabs(ay) > d)
            return 8;
        if (std::fabs(p3.x - p0.x) + std::fabs(p3.y - p0.y) > d)
            return 8;
        return 0;
    }
    if (c >= 4000)
        return 16;
    if (c >= 3000)
        return 14;
    if (c >= 2000)
        return 12;
    if (c >= 1500)
        return 10;
    if (c >= 1000)
        return 8;
    if (c >= 500)
        return 6;
    if (c >= 250)
        return 4;
    return 3;
}

namespace {

// One edge test; false when the line lies wholly outside that edge.
bool ClipEdge(float p, float q, float& t0, float& t1) {
    // A line parallel to the edge never crosses it, so only its side counts; q = 0, on the edge,
    // is inside.
    if (p == 0)
        return q >= 0;
    float r = q / p;
    // With p negative the line enters at r, which can only raise t0; otherwise it leaves there,
    // which can only lower t1.
    if (p < 0) {
        if (r > t1)
            return false;
        if (r > t0)
            t0 = r;
    } else {
        if (r < t0)
            return false;
        if (r < t1)
            t1 = r;
    }
    return true;
}

} // namespace

int ClipLineToRect(int& x0, int& y0, int& x1, int& y1, int xmin, int xmax, int ymin, int ymax,
                   int& changed) {
    changed = 0;
    float t0 = 0, t1 = 1;
    int dx = x1 - x0, dy = y1 - y0;
    bool inside = ClipEdge(static_cast<float>(-dx), static_cast<float>(x0 - xmin), t0, t1) &&
                  ClipEdge(static_cast<float>(dx), static_cast<float>(xmax - x0), t0, t1) &&
                  ClipEdge(static_cast<float>(-dy), static_cast<float>(y0 - ymin), t0, t1) &&
                  ClipEdge(static_cast<float>(dy), static_cast<float>(ymax - y0), t0, t1);
    if (!inside) {
        changed = 1;
        return 0;
    }
    // Both ends are measured from the unmoved x0, so x1 goes first. For x from 0 to 10 against
    // 2..6, t0 = 0.2 and t1 = 0.6 give 2 and 6.
    if (t1 < 1) {
        x1 = static_cast<int>(x0 + t1 * dx);
        y1 = static_cast<int>(y0 + t1 * dy);
        changed = 1;
    }
    if (t0 > 0) {
        x0 = static_cast<int>(x0 + t0 * dx);
        y0 = static_cast<int>(y0 + t0 * dy);
        changed = 1;
    }
    return 1;
}
