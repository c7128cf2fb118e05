// A render context taking over the viewpoint of a view's context at another size, and the fit
// of a camera's frame to a rectangle.
#include "choreography/Camera.h"
#include "render/RenderInfo.h"
#include "render/ViewKinds.h"

#include <cmath>

namespace {

constexpr float kCameraFrameHalfWidth = 320.0f;
constexpr float kCameraFrameRatio = 1.3333334f;

// Width over height times the pixel aspect, to the whole number below; 0 for a context without
// a size.
double WholeRatio(const RenderInfo& context) {
    if (context.width <= 0 || context.height <= 0)
        return 0;
    return std::trunc(static_cast<double>(context.width) / context.height * context.aspect);
}

} // namespace

void RenderInfo::CopyViewSettings(const RenderInfo& source, float viewTime) {
    sceneRoot = source.sceneRoot;
    viewKind = source.viewKind;
    // A plain copy: entering the mode anew would drop the project's selection.
    viewMode = source.viewMode;
    time = viewTime;
    camera = source.camera;
    light = source.light;

    windowCenterX = static_cast<std::int16_t>(width / 2);
    windowCenterY = static_cast<std::int16_t>(height / 2);

    for (int i = 0; i < 3; ++i)
        userViewAngles[i] = source.userViewAngles[i];
    ApplyViewAngle();

    if (viewKind >= kFirstCameraViewIndex && viewKind < kFirstLightViewIndex && camera) {
        FitCameraFrame({clipLeft, clipRight, clipTop, clipBottom}, camera->focusDistance, false);
        return;
    }

    panX = source.panX;
    panY = source.panY;
    // A source without a size has no scale to carry over to another size.
    if (source.width <= 0 || source.height <= 0)
        return;
    float scale;
    if (WholeRatio(*this) > WholeRatio(source))
        scale = static_cast<float>(height) * source.horizontalScale / source.height;
    else
        scale = static_cast<float>(width) * source.horizontalScale / source.width;
    horizontalScale = scale;
    verticalScale = aspect * scale;
}

void RenderInfo::FitCameraFrame(const WindowRect& rect, float /*depth*/, bool margin) {
    const int inset = margin ? 10 : 0;
    const float ratio = static_cast<float>(rect.right - rect.left + 1) /
                        static_cast<float>(rect.bottom - rect.top + 1) * aspect;
    int halfWidth;
    if (ratio > kCameraFrameRatio) {
        const int halfHeight = windowCenterY - rect.top - inset;
        halfWidth = static_cast<int>(static_cast<float>(halfHeight) * kCameraFrameRatio / aspect);
    } else {
        halfWidth = windowCenterX - rect.left - inset;
    }
    halfWidth -= halfWidth % 2;
    panX = 0;
    panY = 0;
    // The frame's edge lies 320 view units from the centre at any depth of a perspective view;
    // a parallel view, or a depth in front of the eye plane, is given the same scale, so that
    // the frame still fills the rectangle.
    horizontalScale = static_cast<float>(halfWidth) / kCameraFrameHalfWidth;
    verticalScale = horizontalScale * aspect;
    SetFlags(kRenderViewChanged);
    ReleaseFrameBuffer();
}
