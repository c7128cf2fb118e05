// Filled rectangles of display lists: two screen triangles clamped to the clip rectangle.
#include "display/DisplayList.h"

#include "render/RenderInfo.h"

#include <algorithm>

// Fills an integer rectangle by cutting it to the clip rectangle and drawing two triangles of one
// colour through DrawPackedTriangle. Both public forms pack their colour first and end here;
// without a render context nothing is drawn.
void DisplayList::DrawFilledRectWith(int left, int top, int right, int bottom, float z,
                                     std::uint32_t color) {
    if (!renderInfo)
        return;
    const int clipLeft = renderInfo->clipLeft, clipRight = renderInfo->clipRight;
    const int clipTop = renderInfo->clipTop, clipBottom = renderInfo->clipBottom;
    // Must come before the clamping: with a clip of 0 to 99, a rectangle from 120 to 150 would
    // otherwise collapse onto the edge at 99. Touching the edge counts as inside.
    if (clipRight < left || right < clipLeft || clipBottom < top || bottom < clipTop)
        return;
    const float l = static_cast<float>(std::clamp(left, clipLeft, clipRight));
    const float r = static_cast<float>(std::clamp(right, clipLeft, clipRight));
    const float t = static_cast<float>(std::clamp(top, clipTop, clipBottom));
    const float b = static_cast<float>(std::clamp(bottom, clipTop, clipBottom));
    const std::uint32_t colors[3] = {color, color, color};
    const float zero[3] = {0, 0, 0};
    // Both triangles share the diagonal from (l, t) to (r, b) and turn the same way.
    const Vec3 first[3] = {{l, t, z}, {r, t, z}, {r, b, z}};
    DrawPackedTriangle(first, colors, zero, zero);
    const Vec3 second[3] = {{l, t, z}, {r, b, z}, {l, b, z}};
    DrawPackedTriangle(second, colors, zero, zero);
}

void DisplayList::DrawFilledRectColored(int left, int top, int right, int bottom, float z,
                                        const GAObjectRef* color) {
    DrawFilledRectWith(left, top, right, bottom, z, PackedColorOf(color));
}

void DisplayList::DrawFilledRect(int left, int top, int right, int bottom, float z) {
    DrawFilledRectWith(left, top, right, bottom, z, PackedColorOf(&currentColor));
}
