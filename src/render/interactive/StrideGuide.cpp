// The stride guide of action views, drawn through display lists of the application's driver.
#include "render/interactive/StrideGuide.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "choreography/Chor.h"
#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GABuffer.h"
#include "display/GADriver.h"
#include "foundation/NumberText.h"
#include "foundation/String.h"
#include "foundation/ViewProjection.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Lines closer than this many pixels are not drawn.
constexpr float kClosestLines = 5;
constexpr int kGridLinesAlong = 5;
// Frames are 16-bit: a stride of more frames than an action can hold gets no more ticks.
constexpr float kMostTicks = 32767;
// Window coordinates beyond this lie far outside any view; converting them to int stays
// defined this way.
constexpr float kGuideFarPixel = 1.0e9f;

struct StrideSubject {
    Figure* figure = nullptr;
    ActionCache* cache = nullptr;
};

// The guide's figure and the cache of its first action.
StrideSubject FindStrideSubject(const RenderInfo& view) {
    StrideSubject subject;
    subject.figure = StrideGuideFigure(view);
    Action* action = subject.figure ? subject.figure->firstAction : nullptr;
    subject.cache = action ? action->cache : nullptr;
    return subject;
}

int GuidePixelOf(float value) {
    return static_cast<int>(std::clamp(value, -kGuideFarPixel, kGuideFarPixel));
}

// The figure's frame to the view's space: its world matrix, then the view's.
Matrix34 FigureToView(const RenderInfo& view, const Figure& figure) {
    return MultiplyMatrix(view.worldToView, figure.matrix3);
}

// The larger of how far the box of the figure's bones reaches to either side of its x = 0.
float GuideHalfWidth(Figure& figure, ActionCache& cache) {
    if (cache.guideHalfWidth != 0)
        return cache.guideHalfWidth;
    figure.UpdateDefinition();
    const FigureCache* model = figure.GetModel();
    if (!model)
        return 0;
    float lowest = model->bounds[0].x, highest = model->bounds[0].x;
    for (const Vec3& corner : model->bounds) {
        lowest = std::min(lowest, corner.x);
        highest = std::max(highest, corner.x);
    }
    cache.guideHalfWidth = std::max(-lowest, highest);
    return cache.guideHalfWidth;
}

// A list of the application's driver on the view in the scheme's Grid colour; null without one.
std::unique_ptr<DisplayList> NewGridColoredList(RenderInfo& view, GAObjectRef& color) {
    GADriver* driver = GetGADriver();
    std::unique_ptr<DisplayList> list(driver ? driver->NewDisplayList(&view, 0) : nullptr);
    if (list) {
        color.SetColorBytes(GetRenderHost().Scheme(SchemeColor::Grid).data());
        list->SetColor(&color);
    }
    return list;
}

void DrawFrameLabel(RenderInfo& view, const Vec3& at, float frame, const GAObjectRef& color) {
    if (!view.renderBuffer)
        return;
    char text[kFloatTextSize];
    FormatFloatG(frame, text, sizeof text);
    const String label(text);
    view.renderBuffer->DrawText(GuidePixelOf(at.x), GuidePixelOf(at.y + 10), &label, &color, &view);
}

void DrawEndSquare(DisplayList& list, const Vec3& at, int halfSize) {
    const float m = static_cast<float>(halfSize);
    list.DrawRect(GuidePixelOf(at.x - m), GuidePixelOf(at.y - m), GuidePixelOf(at.x + m),
                  GuidePixelOf(at.y + m), at.z);
}

} // namespace

Figure* StrideGuideFigure(const RenderInfo& view) {
    ScriptObject* first = view.sceneRoot ? ScriptObject::FirstChildObject(view.sceneRoot) : nullptr;
    return dynamic_cast<Figure*>(first);
}

void DrawStrideGrid(RenderInfo& view) {
    const StrideSubject subject = FindStrideSubject(view);
    if (!subject.cache)
        return;
    ActionCache& cache = *subject.cache;
    const float halfWidth = GuideHalfWidth(*subject.figure, cache);
    // Without a stride length there is no speed to slide the grid at.
    const float framesPerUnit = cache.framesPerUnit;
    if (framesPerUnit == 0 || !std::isfinite(framesPerUnit))
        return;
    const float across = halfWidth / 2;
    const float tick = 0.3f * across;
    const float walked = 5 / framesPerUnit;
    if (!(across * view.HorizontalScale() > kClosestLines) ||
        !(walked * view.HorizontalScale() > kClosestLines))
        return;
    const int crossLines = cache.frameCount / 5 + 5;
    const float nearZ = -2 * walked;
    const float farZ = static_cast<float>(crossLines - 3) * walked;
    const float frame = std::min(view.time, static_cast<float>(cache.frameCount));
    const float slide = (1 - frame) / framesPerUnit;
    if (!std::isfinite(halfWidth) || !std::isfinite(farZ) || !std::isfinite(slide))
        return;

    GAObjectRef color;
    std::unique_ptr<DisplayList> list = NewGridColoredList(view, color);
    if (!list)
        return;
    list->BeginLines();
    const Matrix34 gridToView =
        MultiplyMatrix(FigureToView(view, *subject.figure), TranslationMatrix(0, 0, slide));
    const Matrix34* viewMatrix = view.viewTransform;
    view.viewTransform = &gridToView;
    for (int i = 0; i < kGridLinesAlong; ++i) {
        const float x = -halfWidth + static_cast<float>(i) * across;
        list->DrawWorldLine({x, 0, nearZ}, {x, 0, farZ});
    }
    for (int j = 0; j < crossLines; ++j) {
        const float z = nearZ + static_cast<float>(j) * walked;
        list->DrawWorldLine({-halfWidth, 0, z}, {halfWidth, 0, z});
        list->DrawWorldLine({-halfWidth, 0, z}, {-halfWidth, tick, z});
    }
    view.viewTransform = viewMatrix;
    list->End();
    list->Execute();
}

void DrawStrideGuide(RenderInfo& view, int /*mode*/) {
    const StrideSubject subject = FindStrideSubject(view);
    if (!subject.cache || !(subject.cache->options & kActionCacheHasStride))
        return;
    const ActionCache& cache = *subject.cache;
    DrawStrideGrid(view);

    GAObjectRef color;
    std::unique_ptr<DisplayList> list = NewGridColoredList(view, color);
    if (!list)
        return;
    // A point that the projection rejects keeps its view-space x and y.
    const Matrix34 figureToView = FigureToView(view, *subject.figure);
    Vec3 start = figureToView.TransformPoint(cache.strideStartPosition);
    Vec3 end = figureToView.TransformPoint(cache.strideEndPosition);
    view.ProjectViewPoint(start);
    view.ProjectViewPoint(end);
    if (IsFinite(start) && IsFinite(end)) {
        DrawFrameLabel(view, start, cache.strideStartFrame, color);
        DrawFrameLabel(view, end, cache.strideEndFrame, color);
        // The squares are outlines: one run of lines holds them and the stride.
        list->BeginLines();
        const int halfSize = GetRenderHost().ManipulatorSize();
        DrawEndSquare(*list, start, halfSize);
        DrawEndSquare(*list, end, halfSize);
        list->DrawLine(start, end);
        const float frames = cache.strideFrames;
        const float ticks = std::min(frames, kMostTicks);
        const Vec3 step = (end - start) * (1 / frames);
        for (float k = 1; k < ticks; ++k) {
            const Vec3 at = start + step * k;
            list->DrawLine({at.x, at.y - 3, at.z}, {at.x, at.y + 3, at.z});
        }
    }
    list->End();
    list->Execute();
}
