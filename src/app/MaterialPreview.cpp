// The material window's preview, drawn pixel by pixel into memory.
#include "app/MaterialPreview.h"

#include "materials/AttributeNode.h"
#include "materials/MaterialCache.h"
#include "materials/SurfaceAttributes.h"
#include "render/interactive/ViewRays.h"

#include <algorithm>

namespace {

std::uint32_t PreviewByte(float component) {
    // Adding 0.5 before the cut to an integer rounds to the nearest step: 0.5 gives 127.5 + 0.5 =
    // 128. The clamp turns 1.2, which gives 306, into 255, so no component spills into the bits of
    // its neighbour.
    return static_cast<std::uint32_t>(std::clamp(static_cast<int>(component * 255 + 0.5f), 0, 255));
}

// The record's diffuse colour, kept blue, green, red, as a pixel.
std::uint32_t PreviewPixelOf(const SurfaceAttributes& record) {
    return 0xff000000u | PreviewByte(record.diffuseColor[2]) << 16 |
           PreviewByte(record.diffuseColor[1]) << 8 | PreviewByte(record.diffuseColor[0]);
}

void FillPreview(PreviewPixels& target, int left, int top, int right, int bottom,
                 std::uint32_t colour) {
    // The caller passes edges one past its rectangle, which can lie outside the buffer, so they
    // are cut to the target before any address is formed.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.width);
    bottom = std::min(bottom, target.height);
    for (int y = top; y < bottom; ++y)
        std::fill(target.pixels + static_cast<std::size_t>(y) * target.stride + left,
                  target.pixels + static_cast<std::size_t>(y) * target.stride + right, colour);
}

} // namespace

bool DrawMaterialPreview(MaterialCache& material, RenderInfo& context, float time,
                         const WindowRect& rect, PreviewPixels& target,
                         const std::function<void(int row)>& rowDrawn) {
    MaterialNode* root = material.GetRootNode();
    if (!root)
        return true;
    const SurfaceAttributes blank;
    SurfaceAttributes working;
    if (root->GetTypeId() == kTypeAttributeNode) {
        // The root attribute node is shaded once, at the origin, and that one colour stands for
        // every pixel.
        root->Shade(Vec3(0, 0, 0), 1.0f, working, 1.0f, time);
        FillPreview(target, rect.left, rect.top, rect.right + 1, rect.bottom + 1,
                    PreviewPixelOf(working));
        if (rowDrawn)
            rowDrawn(-1);
    } else {
        const int right = std::min(rect.right, target.width);
        for (int y = std::max(rect.top, 0); y < rect.bottom && y < target.height; ++y) {
            // An abort returns before the dirty rectangle is set, so the context keeps its earlier
            // one.
            if (context.HasFlag(kRenderAbort))
                return false;
            std::uint32_t* row = target.pixels + static_cast<std::size_t>(y) * target.stride;
            for (int x = std::max(rect.left, 0); x < right; ++x) {
                // Each pixel starts from a blank record, so a field that Shade leaves alone cannot
                // carry over from the pixel before.
                working = blank;
                Vec3 point(static_cast<float>(x), static_cast<float>(y), 0);
                // The point goes in as pixel coordinates with depth 0 and is changed in place, so
                // Shade gets a world position.
                context.UnprojectToWorld(point);
                root->Shade(point, 1.0f, working, 1.0f, time);
                row[x] = PreviewPixelOf(working);
            }
            if (rowDrawn)
                rowDrawn(y);
        }
    }
    context.dirtyRect = rect;
    return true;
}
