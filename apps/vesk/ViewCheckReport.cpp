// The engine's account of a view, for the check that holds the view's picture against it.
#include "ViewCheckReport.h"

#include "animation/SkeletalChannel.h"
#include "app/SchemeItems.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/ScriptObject.h"
#include "display/DisplayWindow.h"
#include "display/SchemeSizeSeam.h"
#include "foundation/ViewProjection.h"
#include "framework/ViewWindow.h"
#include "model/BoneCache.h"
#include "model/BoneTreeMark.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "modeler/ui/CFigureView.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/interactive/ObjectGlyphs.h"
#include "shell/core/CVeskView.h"
#include "shell/core/Manipulator.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// How far a surface may lie in front of a point, as a share of the marked points' extent, and
// the renderer still be taken to see the point: the view's coarser surface passes a little
// in front of the finer one the renderer finds where the model curves inwards.
constexpr float kSeenDepthShare = 0.03f;

QString Rgb(std::uint32_t colour) {
    return QStringLiteral("%1 %2 %3")
        .arg(colour & 0xff)
        .arg((colour >> 8) & 0xff)
        .arg((colour >> 16) & 0xff);
}

QString RgbOf(const ColorBytes& bytes) {
    return QStringLiteral("%1 %2 %3").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]);
}

QString Numbers(const float* values, int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += (i ? QStringLiteral(" ") : QString()) + QString::number(values[i], 'g', 9);
    return text;
}

// What a present of a render buffer gives, kept as a picture.
class PictureWindow : public DisplayWindow {
public:
    PictureWindow(int width, int height) : picture(width, height, QImage::Format_RGB32) {
        picture.fill(Qt::black);
    }
    int ClientWidth() const override { return picture.width(); }
    int ClientHeight() const override { return picture.height(); }
    void ShowPixels(int x, int y, int width, int height, const std::uint32_t* pixels,
                    int stride) override {
        for (int row = 0; row < height; ++row)
            std::memcpy(picture.scanLine(y + row) + 4 * x,
                        pixels + static_cast<std::size_t>(row) * stride,
                        static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    }
    QImage picture;
};

struct MarkedPoint {
    std::uint32_t number;
    Vec3 world;
    std::uint32_t colour;
};

bool StackSelected(ControlPoint* head) {
    for (ControlPoint* member = head; member; member = member->stackNext)
        if (member->flags & CP_IN_LIST)
            return true;
    return false;
}

// Every point the view marks: the unhidden points of the drawn segments of the figures being
// edited (a stack's points under its head's marker), each evaluated for the view and in the
// colour its head's marker takes.
std::vector<MarkedPoint> MarkedPoints(CVeskView& view) {
    std::vector<MarkedPoint> points;
    RenderInfo& context = *view.renderInfo;
    if (!context.sceneRoot || !context.ShowControlPoints())
        return points;
    const bool bonesMode = context.viewMode.IsMode(kViewModeBones);
    const std::uint32_t pointColour = SchemeItemTable()[kSchemeControlPoints].colour;
    const std::uint32_t selectedColour = SchemeItemTable()[kSchemeSelectedControlPoints].colour;
    for (ScriptObject* object = ScriptObject::FirstChildObject(context.sceneRoot); object;
         object = ScriptObject::NextSiblingObject(object)) {
        auto* figure = dynamic_cast<Figure*>(object);
        FigureCache* model = figure ? figure->GetModel() : nullptr;
        if (!model || !(figure->scriptFlags & kScriptCurrent))
            continue;
        SetBoneTreeMark(figure->FirstChildBone(), context.viewMode.GetMode());
        model->SetEvaluationContext(figure, &context, false);
        ForEachBoneInTree(figure->FirstChildBone(), [&](Bone* bone) {
            SegmentCache* segment = bone->definition ? bone->definition->AsSegmentCache() : nullptr;
            if (!segment || !dynamic_cast<Segment*>(bone) || !bone->IsDrawable())
                return;
            for (ListNode* node = segment->controlPoints; node; node = node->next) {
                ControlPoint* point = node->item;
                if (!point || (point->flags & CP_HIDDEN))
                    continue;
                ControlPoint* head = point;
                while (head->stackPrev)
                    head = head->stackPrev;
                const std::uint32_t colour = bonesMode             ? segment->color
                                             : StackSelected(head) ? selectedColour
                                                                   : pointColour;
                points.push_back({point->cpid, point->PosedPosition(), colour});
            }
        });
    }
    return points;
}

// The colours of the bones of the figures being edited, each once: bones and the points of
// bones mode are drawn in them.
std::vector<std::uint32_t> BoneColours(const RenderInfo& context) {
    std::vector<std::uint32_t> colours;
    if (!context.sceneRoot)
        return colours;
    for (ScriptObject* object = ScriptObject::FirstChildObject(context.sceneRoot); object;
         object = ScriptObject::NextSiblingObject(object)) {
        if (!(object->scriptFlags & kScriptCurrent))
            continue;
        ForEachBoneInTree(object->FirstChildBone(), [&](Bone* bone) {
            if (bone->definition &&
                std::find(colours.begin(), colours.end(), bone->definition->color) == colours.end())
                colours.push_back(bone->definition->color);
        });
    }
    return colours;
}

// The final renderer's picture of the view at its size, through the view's own viewpoint; the
// context keeps the depths its visibility pass found. Null when it cannot be had.
std::unique_ptr<BoundQualityRenderInfo> RenderAsTheRendererDoes(CVeskView& view, QImage& picture) {
    auto* figureView = dynamic_cast<CFigureView*>(&view);
    if (!figureView)
        return nullptr;
    std::unique_ptr<BoundQualityRenderInfo> context(
        new BoundQualityRenderInfo(view.renderInfo->GetDocumentKind()));
    const ViewWindow* window = view.GetViewWindow();
    const int width = window ? window->width() : 0, height = window ? window->height() : 0;
    if (!context || width <= 0 || height <= 0)
        return nullptr;
    context->SetFlags(kRenderFinal);
    if (!figureView->SetupRegionRender(*context, 0, 0, width - 1, height - 1))
        return nullptr;
    // A choice of the command mode must not make it progressive.
    context->ClearFlags(kRenderProgressive);
    if (!context->Render(nullptr, 1, RenderKind::kWhole))
        return nullptr;
    PictureWindow shown(width, height);
    if (!context->PresentAtClipRect(&shown))
        return nullptr;
    picture = shown.picture;
    return context;
}

// Whether the renderer finds no surface in front of the point over at least half of its
// marker's square.
bool SeenByRenderer(const RenderInfo& context, const Vec3& world, int markerSize, float tolerance) {
    Vec3 at = context.worldToView.TransformPoint(world);
    const float depth = at.z;
    if (!context.ProjectViewPoint(at))
        return false;
    const int x = static_cast<int>(std::floor(at.x)), y = static_cast<int>(std::floor(at.y));
    int clear = 0;
    for (int dy = -markerSize; dy <= markerSize; ++dy)
        for (int dx = -markerSize; dx <= markerSize; ++dx)
            clear += context.frameBuffer.GetStoredDepth(x + dx, y + dy) <= depth + tolerance;
    const int side = 2 * markerSize + 1;
    return 2 * clear >= side * side;
}

// A line for each bone the view draws: its pivot and end in the world, the size of the
// squares on its joints, and the colour it is drawn in (its segment's in bones mode; else the
// objects' colour, or the manipulators' while it is selected).
QString BoneLines(const RenderInfo& context) {
    QString lines;
    if (!context.sceneRoot || !context.ShowBones())
        return lines;
    const bool bonesMode = context.viewMode.IsMode(kViewModeBones);
    const int size = std::max(0, GetRenderHost().ManipulatorSize());
    for (ScriptObject* object = ScriptObject::FirstChildObject(context.sceneRoot); object;
         object = ScriptObject::NextSiblingObject(object)) {
        if (!dynamic_cast<Figure*>(object) || !(object->scriptFlags & kScriptCurrent))
            continue;
        ForEachBoneInTree(object->FirstChildBone(), [&](Bone* bone) {
            const BoneCache* definition = bone->definition;
            if (!definition || !dynamic_cast<Segment*>(bone) || !bone->IsDrawable() ||
                (!bonesMode && (definition->boneFlags & kBoneHidden)))
                return;
            const Vec3 ends[2] = {bone->matrix3.TransformPoint(definition->pivot),
                                  bone->matrix3.TransformPoint(definition->end)};
            const bool selected =
                bonesMode ? definition->HasFlags(ObjectFlags::Selected)
                          : bone->channel && bone->channel->HasFlags(ObjectFlags::Selected);
            const QString colour = bonesMode  ? Rgb(definition->color)
                                   : selected ? Rgb(SchemeItemTable()[kSchemeManipulators].colour)
                                              : Rgb(SchemeItemTable()[kSchemeObjects].colour);
            lines += QStringLiteral("bone %1 %2 %3\n")
                         .arg(Numbers(&ends[0].x, 3) + QStringLiteral(" ") + Numbers(&ends[1].x, 3))
                         .arg(size)
                         .arg(colour);
        });
    }
    return lines;
}

// A line for each world point that the glyph of a placed camera or light passes within a
// distance of, in the colour it is drawn in there: a camera's body corners, the outline of a
// bulb about its origin, the front square of a spot or a sun. The camera a view looks through,
// and the glyphs bones mode leaves out, have none.
QString GlyphLines(const RenderInfo& context) {
    QString lines;
    if (!context.sceneRoot)
        return lines;
    auto line = [&](const Matrix34& frame, const Vec3& point, float reach,
                    const ColorBytes& colour) {
        const Vec3 world = frame.TransformPoint(point);
        lines += QStringLiteral("glyph %1 %2 %3\n")
                     .arg(Numbers(&world.x, 3))
                     .arg(reach, 0, 'g', 9)
                     .arg(RgbOf(colour));
    };
    for (ScriptObject* object = ScriptObject::FirstChildObject(context.sceneRoot); object;
         object = ScriptObject::NextSiblingObject(object)) {
        // The frame the glyph is drawn in, in the world.
        const Matrix34 frame =
            object->definition
                ? MultiplyMatrix(object->matrix3, object->definition->baseMatrix.InverseRigid())
                : object->matrix3;
        const ColorBytes glyph = GlyphColorBytes((object->scriptFlags & kScriptCurrent) != 0);
        if (auto* camera = dynamic_cast<Camera*>(object)) {
            if (camera == context.camera || context.viewMode.IsMode(kViewModeBones))
                continue;
            // Its body: 10 units wide, 20 high and 40 long from the lens back.
            constexpr float kUnit = 5;
            for (const float z : {0.0f, -8 * kUnit})
                for (const float x : {-kUnit, kUnit})
                    for (const float y : {-2 * kUnit, 2 * kUnit})
                        line(frame, Vec3(x, y, z), 0, glyph);
        } else if (auto* light = dynamic_cast<Light*>(object)) {
            if (!std::isfinite(light->width))
                continue;
            const LightCache* settings = light->GetLightCache();
            const int type = settings ? int(settings->type) : int(kLightBulb);
            const float half = light->width / 2;
            if (type == kLightBulb) {
                line(frame, Vec3(0, 0, 0), half, glyph);
            } else {
                const ColorBytes colour =
                    type == kLightSun ? ColorBytes{light->colorBytes[0], light->colorBytes[1],
                                                   light->colorBytes[2], 0}
                                      : glyph;
                for (const float x : {-half, half})
                    for (const float y : {-half, half})
                        line(frame, Vec3(x, y, 0), 0, colour);
            }
        }
    }
    return lines;
}

// The largest distance of a point from their middle.
float Extent(const std::vector<MarkedPoint>& points) {
    Vec3 middle(0, 0, 0);
    for (const MarkedPoint& point : points)
        middle = middle + point.world * (1.0f / static_cast<float>(points.size()));
    float extent = 0;
    for (const MarkedPoint& point : points)
        extent = std::max(extent, (point.world - middle).Length());
    return extent;
}

// The window square of each manipulator handle: a handle covers the markers under it.
QString HandleAreas(CVeskView& view) {
    QString lines;
    const int reach = SchemeItemTable()[kSchemeManipulators].size + 1;
    for (Manipulator* manipulator = view.HeadManipulator(); manipulator;
         manipulator = manipulator->next)
        for (const HitBox& handle : manipulator->handles) {
            Vec3 at;
            if (!handle.owner ||
                !ProjectHandlePoint(*view.renderInfo, manipulator->GetHandleMatrix(),
                                    handle.position, at))
                continue;
            lines += QStringLiteral("ignore %1 %2 %3 %3\n")
                         .arg(static_cast<int>(at.x) - reach)
                         .arg(static_cast<int>(at.y) - reach)
                         .arg(2 * reach + 1);
        }
    return lines;
}

} // namespace

QString ViewCheckReport(CVeskView& view, const QString& renderedFile) {
    if (!view.renderInfo)
        return {};
    RenderInfo& context = *view.renderInfo;
    const ViewWindow* window = view.GetViewWindow();
    if (!window)
        return {};
    const bool shaded = context.HasFlag(kRenderShaded);
    const int markerSize = ControlPointMarkerSize();
    QString report = QStringLiteral("size %1 %2\nshaded %3\nmarker %4\nbackground %5\n")
                         .arg(window->width())
                         .arg(window->height())
                         .arg(shaded ? 1 : 0)
                         .arg(markerSize)
                         .arg(Rgb(SchemeItemTable()[kSchemeBackground].colour));
    for (int item : {kSchemeControlPoints, kSchemeSelectedControlPoints})
        report += QStringLiteral("pointcolour %1\n").arg(Rgb(SchemeItemTable()[item].colour));
    for (int item :
         {kSchemeControlPoints, kSchemeSelectedControlPoints, kSchemeObjects, kSchemeManipulators})
        report += QStringLiteral("overlay %1\n").arg(Rgb(SchemeItemTable()[item].colour));
    report += HandleAreas(view);

    const bool bonesMode = context.viewMode.IsMode(kViewModeBones);
    if (context.ShowBones() || bonesMode)
        for (std::uint32_t colour : BoneColours(context)) {
            report += QStringLiteral("overlay %1\n").arg(Rgb(colour));
            if (bonesMode)
                report += QStringLiteral("pointcolour %1\n").arg(Rgb(colour));
        }
    report += BoneLines(context);
    report += GlyphLines(context);
    std::vector<MarkedPoint> points = MarkedPoints(view);
    QImage rendered;
    std::unique_ptr<BoundQualityRenderInfo> renderer;
    if (shaded && (renderer = RenderAsTheRendererDoes(view, rendered)) &&
        rendered.save(renderedFile)) {
        // The renderer's own background: a camera's, through a camera.
        const ColorBytes& own = renderer->backgroundColor;
        report += QStringLiteral("rendered %1 %2\n")
                      .arg(renderedFile, Rgb(std::uint32_t{own[0]} | std::uint32_t{own[1]} << 8 |
                                             std::uint32_t{own[2]} << 16));
    }
    const float tolerance = kSeenDepthShare * Extent(points);
    for (const MarkedPoint& point : points) {
        const bool seen =
            !renderer || SeenByRenderer(*renderer, point.world, markerSize, tolerance);
        report += QStringLiteral("point %1 %2 %3 %4\n")
                      .arg(point.number)
                      .arg(Numbers(&point.world.x, 3), Rgb(point.colour))
                      .arg(seen ? 1 : 0);
    }
    return report;
}
