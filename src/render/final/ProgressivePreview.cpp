// The progressive preview's passes and the camera image origin of a view.
#include "render/final/ProgressivePreview.h"

#include "render/TessellationContext.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <cstdint>

namespace {

// Offsets, the step between samples, the extra step of every other row (starting with the
// first) and the block each sample paints, all in window pixels.
struct PreviewPass {
    int firstRow, firstColumn, step, shift, blockSize;
};
// Pass 1 takes every fourth pixel of every fourth row, pass 2 the other pixels with both
// coordinates even, passes 3 to 5 those with an odd one: each pixel once, and the block that
// paints it last is its own.
constexpr PreviewPass kPreviewPasses[] = {
    {0, 0, 4, 0, 4}, {0, 0, 2, 2, 2}, {1, 1, 2, 0, 1}, {0, 1, 2, 0, 1}, {1, 0, 2, 0, 1},
};
constexpr int kSamplesPerAbortTest = 3;
constexpr float kFailedTrace = -1.0f;

} // namespace

void RenderInfo::GetImageOrigin(float& x, float& y) const {
    x = panX * HorizontalScale() + float(imageOffset) + float(windowCenterX);
    y = float(windowCenterY) - panY * HorizontalScale() + float(imageOffset);
}

int PaintProgressivePasses(TessellationContext& context, const PreviewTrace& trace) {
    // Only a preview context has a window to paint.
    const auto* window = dynamic_cast<const BoundQualityRenderInfo*>(&context.renderInfo);
    if (!window)
        return 0;
    const RenderInfo& view = *window;
    const Vec3 background =
        Vec3(view.backgroundFloats[0], view.backgroundFloats[1], view.backgroundFloats[2]) * 255;
    const int centreX = view.windowCenterX;
    const int centreY = view.windowCenterY;
    const float panX = view.panX * view.HorizontalScale();
    const float panY = view.panY * view.VerticalScale();
    long samples = 0;
    for (const PreviewPass& pass : kPreviewPasses) {
        bool shifted = true;
        for (int y = centreY - (pass.firstRow + view.clipTop); y >= centreY - view.clipBottom;
             y -= pass.step, shifted = !shifted) {
            const int shift = shifted ? pass.shift : 0;
            for (int x = pass.firstColumn + view.clipLeft + shift - centreX;
                 x <= view.clipRight - centreX; x += pass.step + shift) {
                context.SetSamplePixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
                if (samples++ % kSamplesPerAbortTest == 0 && view.IsAborted())
                    return 2;
                Vec3 color(0, 0, 0);
                float transmission = 0;
                if (trace(float(x) - panX, float(y) - panY, color, transmission) == kFailedTrace)
                    return 3;
                color = color * 255;
                if (transmission != 0) {
                    Vec3 behind = background;
                    Vec3 image(0, 0, 0);
                    float alpha = 0;
                    if (context.CameraImageAt(centreX + x, centreY - y, image, alpha))
                        behind = image * 255;
                    color = behind * transmission + color * (1 - transmission);
                }
                if (pass.blockSize == 1)
                    window->SetWindowPixel(color, x, y);
                else
                    window->FillWindowBlock(x, y, pass.blockSize, color);
            }
        }
    }
    return 0;
}

int TessellationContext::RenderProgressive() {
    return PaintProgressivePasses(*this,
                                  [this](float x, float y, Vec3& color, float& transmission) {
                                      Vec3 unshadowed(0, 0, 0);
                                      return TracePixelRay(x, y, color, unshadowed, transmission);
                                  });
}
