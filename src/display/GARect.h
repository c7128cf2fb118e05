// The rectangles of display buffers and windows: left and top inclusive, right and bottom
// exclusive, in pixels.
#pragma once

#include <algorithm>

struct GARect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(const GARect& inner) const {
        return inner.left >= left && inner.top >= top && inner.right <= right &&
               inner.bottom <= bottom;
    }
    bool operator==(const GARect&) const = default;
};

// The bounding box of both; an empty rectangle adds nothing.
inline GARect UnionOf(const GARect& a, const GARect& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

inline GARect Intersect(const GARect& a, const GARect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}
