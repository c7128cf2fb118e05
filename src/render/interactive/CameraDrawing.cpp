// A placed camera in the views: its glyph (body, lens and two film reels), its field of view
// by its type, and, in a view that looks through it, the outline of its frame with the safe
// areas the options ask for.
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GADriver.h"
#include "foundation/ViewProjection.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"
#include "render/interactive/BoneDrawing.h"
#include "render/interactive/ObjectGlyphs.h"

#include <cmath>

namespace {

// Half the body's width; every size of the glyph is a multiple of it.
constexpr float kCameraGlyphUnit = 5;
// A length that stands for an endless one.
constexpr float kEndless = 100000000;

void Rectangle3D(DisplayList& list, float x, float y, float z, const GAObjectRef& color) {
    const Vec3 corners[4] = {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}};
    for (int i = 0; i < 4; ++i)
        list.DrawWorldLineColored(corners[i], corners[(i + 1) % 4], &color);
}

void DrawCameraGlyph(DisplayList& list, const GAObjectRef& color) {
    const float w = kCameraGlyphUnit;
    // The body, from the lens back.
    const Vec3 front[4] = {{-w, -2 * w, 0}, {w, -2 * w, 0}, {w, 2 * w, 0}, {-w, 2 * w, 0}};
    for (int i = 0; i < 4; ++i) {
        const Vec3& a = front[i];
        const Vec3& b = front[(i + 1) % 4];
        list.DrawWorldLineColored(a, b, &color);
        list.DrawWorldLineColored(Vec3(a.x, a.y, -8 * w), Vec3(b.x, b.y, -8 * w), &color);
        list.DrawWorldLineColored(a, Vec3(a.x, a.y, -8 * w), &color);
    }
    // The lens.
    Rectangle3D(list, w / 2, w / 2, 0, color);
    Rectangle3D(list, w, w, w, color);
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f})
            list.DrawWorldLineColored(Vec3(sx * w / 2, sy * w / 2, 0), Vec3(sx * w, sy * w, w),
                                      &color);
    // The two film reels standing on the body.
    for (const float z : {-10.0f, -30.0f})
        list.DrawWorldEllipseColored(Vec3(0, 20, z), Vec3(0, 0, 10), Vec3(0, 10, 0), &color);
}

void DrawFieldOfView(DisplayList& list, int type, float x, float y, float focus,
                     const GAObjectRef& color) {
    Rectangle3D(list, x, y, focus, color);
    switch (type) {
    case kCameraOrthogonal:
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f})
                list.DrawWorldLineColored(Vec3(sx * x, sy * y, 0), Vec3(sx * x, sy * y, kEndless),
                                          &color);
        Rectangle3D(list, x, y, 0, color);
        break;
    case kCameraGame:
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f})
                list.DrawWorldLineColored(Vec3(sx * x, 0, 0),
                                          Vec3(sx * x, sy * (y / focus) * kEndless, kEndless),
                                          &color);
        list.DrawWorldLineColored(Vec3(-x, 0, 0), Vec3(x, 0, 0), &color);
        break;
    default:
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f})
                list.DrawWorldLineColored(
                    Vec3(0, 0, 0),
                    Vec3(sx * (x / focus) * kEndless, sy * (y / focus) * kEndless, kEndless),
                    &color);
        break;
    }
}

void InsetRectangle(DisplayList& list, int left, int top, int width, int height, float insetX,
                    float insetY, float depth, const GAObjectRef& color) {
    const int ix = WholeWindowCoordinate(insetX * static_cast<float>(width));
    const int iy = WholeWindowCoordinate(insetY * static_cast<float>(height));
    list.DrawRectColored(left + ix, top + iy, left + width - ix, top + height - iy, depth, &color);
}

// The outline of what the camera sees, from inside it: the frame's corner taken to the window
// mirrored about the view's axis, then the TV-safe and title-safe areas inside it.
void DrawFrameOutline(DisplayList& list, const RenderInfo& view, float x, float y, float focus,
                      const GAObjectRef& color) {
    Vec3 corner(-x, y, -focus);
    if (!view.ProjectViewPointFinite(corner))
        return;
    const float axisX = view.windowCenterX + view.panX * view.HorizontalScale();
    const float axisY = view.windowCenterY - view.panY * view.VerticalScale();
    const float width = 2 * (axisX - corner.x);
    const float height = 2 * (axisY - corner.y);
    const int left = WholeWindowCoordinate(corner.x);
    const int top = WholeWindowCoordinate(corner.y);
    const int right = WholeWindowCoordinate(corner.x + width);
    const int bottom = WholeWindowCoordinate(corner.y + height);
    const float depth = view.depthUpperBound;
    list.DrawRectColored(left, top, right, bottom, depth, &color);
    const RenderHost& host = GetRenderHost();
    const int w = right - left, h = bottom - top;
    if (host.TVSafe())
        InsetRectangle(list, left, top, w, h, 0.088f, 0.076f, depth, color);
    if (host.TitleSafe())
        InsetRectangle(list, left, top, w, h, 0.136f, 0.123f, depth, color);
}

} // namespace

int Camera::Draw(TessellationContext& context, int /*drawFlag*/, RenderKind kind) {
    RenderInfo& view = context.renderInfo;
    if (view.HasFlag(kRenderFinal) || view.IsShadowPass() || view.IsCameraPicture() ||
        (view.viewMode.IsMode(kViewModeBones) && kind != RenderKind::kMoving))
        return 0;
    delete glyphList;
    GADriver* driver = GetGADriver();
    glyphList = driver ? driver->NewDisplayList(&view, 0) : nullptr;
    if (!glyphList)
        return 1;
    DisplayList& list = *glyphList;
    const Matrix34 frame = GlyphFrameOf(*this);
    view.viewTransform = &frame;
    list.BeginLines();

    const bool throughThis = view.camera == this;
    if (!throughThis) {
        GAObjectRef glyphColor;
        glyphColor.SetColorBytes(GlyphColorBytes((scriptFlags & kScriptCurrent) != 0).data());
        DrawCameraGlyph(list, glyphColor);
    }

    const CameraCache* settings = GetCameraCache();
    ColorBytes frameBytes{};
    if (definition) {
        const RGBColor own = definition->color;
        frameBytes = {static_cast<std::uint8_t>(own & 0xff),
                      static_cast<std::uint8_t>((own >> 8) & 0xff),
                      static_cast<std::uint8_t>((own >> 16) & 0xff),
                      static_cast<std::uint8_t>((own >> 24) & 0xff)};
    }
    GAObjectRef frameColor;
    frameColor.SetColorBytes(frameBytes.data());
    // A focal length or focus distance of 0 (or no number) has no frame: nothing of the frame
    // or the field of view is drawn then.
    const float x = 320 * focusDistance / (12 * focalLength);
    const float y = x / 1.3333333f;
    const bool hasFrame = focalLength != 0 && focusDistance != 0 && std::isfinite(focusDistance) &&
                          std::isfinite(x) && std::isfinite(y);
    if (hasFrame && throughThis)
        DrawFrameOutline(list, view, x, y, focusDistance, frameColor);
    else if (hasFrame && (cameraFlags & kCameraConeVisible))
        DrawFieldOfView(list, settings ? settings->type : kCameraPerspective, x, y, focusDistance,
                        frameColor);

    if (view.ShowBones() && (scriptFlags & kScriptCurrent))
        DrawBone(*this, list, kBoneDrawPlain);
    list.End();
    view.viewTransform = &matrix5;
    return 0;
}

DisplayList* Camera::GetDisplayList() const {
    return glyphList;
}

void Camera::AfterDraw() {
    delete glyphList;
    glyphList = nullptr;
}
