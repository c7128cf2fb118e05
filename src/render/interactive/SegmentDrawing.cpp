// A segment's share of an interactive view: the spline pieces that start at its own control
// points, their marks, its bone and, in bound mode, its box, pass by pass, so that a drag can
// redraw what moves apart from what stays.
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GADriver.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"
#include "render/interactive/BoneDrawing.h"

#include <cmath>

namespace {

constexpr float kNearLimit = -0.99f;
// A mark is placed at whole pixels; beyond this it lies far outside any view.
constexpr float kSegmentFarPixel = 1.0e9f;

bool IsHidden(const ControlPoint* point) {
    return (point->flags & CP_HIDDEN) != 0;
}

// Whether the segment of the point is bound to a bone that moves in this update.
bool IsMoving(const ControlPoint* point) {
    const SegmentCache* segment = point->segment;
    return segment && segment->boundInstance &&
           (segment->boundInstance->state & kBoneStateMoving) != 0;
}

bool StackInList(ControlPoint* head) {
    for (ControlPoint* member = head; member; member = member->stackNext) {
        if (member->flags & CP_IN_LIST)
            return true;
    }
    return false;
}

// A window position the view can draw at: finite, and in front of the eye in perspective.
bool IsDrawable(const RenderInfo& view, const Vec3& screen) {
    return IsFinite(screen) && (view.focalFactor == 0 || screen.z <= kNearLimit);
}

ColorBytes HalfwayTo(const ColorBytes& color, const ColorBytes& toward) {
    ColorBytes mixed = color;
    for (int i = 0; i < 3; ++i)
        mixed[i] = static_cast<std::uint8_t>((color[i] + toward[i]) / 2);
    return mixed;
}

ColorBytes SegmentBytesOf(RGBColor color) {
    return {static_cast<std::uint8_t>(color & 0xff), static_cast<std::uint8_t>((color >> 8) & 0xff),
            static_cast<std::uint8_t>((color >> 16) & 0xff), 0};
}

// The spline pieces and marks of one segment's points for one pass.
class PieceDrawer {
public:
    PieceDrawer(DisplayList& list, RenderInfo& view, bool curved, bool shaded)
        : list_(list), view_(view), curved_(curved), shaded_(shaded) {}

    // The piece from the point to its next point: the curve in curved mode, else the chord.
    // A chord with an end behind the eye or not a finite number is left out; the curve clips
    // itself at the eye and leaves itself out when it cannot be placed.
    void Piece(ControlPoint* from) {
        ControlPoint* to = from->next;
        if (!to)
            return;
        if (curved_) {
            list_.DrawSplineSegment(from, shaded_);
            return;
        }
        if (IsDrawable(view_, *from->GetScreenPosition(view_)) &&
            IsDrawable(view_, *to->GetScreenPosition(view_)))
            list_.DrawSegmentChord(from);
    }

    void Mark(ControlPoint* point, const GAObjectRef& color) {
        const Vec3 at = *point->GetScreenPosition(view_);
        if (IsDrawable(view_, at) && std::fabs(at.x) < kSegmentFarPixel &&
            std::fabs(at.y) < kSegmentFarPixel)
            list_.DrawControlPointMarker(&at, &color);
    }

    bool curved() const { return curved_; }

private:
    DisplayList& list_;
    RenderInfo& view_;
    bool curved_;
    bool shaded_;
};

} // namespace

int Segment::Draw(TessellationContext& context, int modeOverride, RenderKind pass) {
    RenderInfo& r = context.renderInfo;
    // Final renders and their passes draw the patches alone.
    if (r.HasFlag(kRenderFinal) || r.HasFlag(kRenderBoundPass) ||
        pass == RenderKind::kNearSelection || r.IsShadowPass())
        return 0;
    SegmentCache* definition = GetSegmentCache();
    if (!definition)
        return 0;
    const RenderHost& host = GetRenderHost();
    GAObjectRef pointColor, selectedColor, boneColor;
    pointColor.SetColorBytes(host.Scheme(SchemeColor::ControlPoints).data());
    selectedColor.SetColorBytes(host.Scheme(SchemeColor::SelectedControlPoints).data());
    boneColor.SetColorBytes(SegmentBytesOf(definition->color).data());

    const std::uint32_t ownerFlags = owner ? owner->scriptFlags : 0;
    const bool overrides = (ownerFlags & kScriptOverridesDrawing) != 0;
    int drawMode = overrides ? static_cast<int>((ownerFlags & kScriptDrawModeMask) >> 1)
                             : definition->GetDrawMode();
    bool wireframe, shaded;
    if (r.HasFlag(kRenderWireframe | kRenderShaded)) {
        wireframe = r.HasFlag(kRenderWireframe);
        shaded = r.HasFlag(kRenderShaded);
    } else if (overrides) {
        wireframe = (ownerFlags & kScriptWireframe) != 0;
        shaded = (ownerFlags & kScriptShaded) != 0;
    } else {
        wireframe = (definition->boneFlags & kBoneWireframe) != 0;
        shaded = (definition->boneFlags & kBoneShaded) != 0;
    }
    const bool edited = (ownerFlags & kScriptCurrent) != 0;
    const bool marks = r.ShowControlPoints() && edited;
    const bool modeling = r.viewMode.IsMode(kViewModeModeling);
    const bool bonesMode = r.viewMode.IsMode(kViewModeBones);
    if (modeling || bonesMode)
        drawMode = kDrawModeCurved;
    const bool bound = modeOverride == 2 || drawMode == kDrawModeBound;

    delete drawRecord;
    GADriver* driver = GetGADriver();
    drawRecord = driver ? driver->NewDisplayList(&r, 0) : nullptr;
    if (!drawRecord)
        return 1;
    DisplayList& list = *drawRecord;
    // The box is placed through the context's drawing matrix, which other drawing keeps.
    const Matrix34* drawingMatrix = r.viewTransform;

    if (shaded && bound) {
        list.BeginTriangles();
        matrix5 = MultiplyMatrix(r.worldToView, matrix3);
        r.viewTransform = &matrix5;
        FigureCache* model = definition->GetModel();
        list.DrawLitBox(definition->bounds,
                        model ? model->surfaceAttributes.diffuseColor : nullptr);
    }

    ColorBytes lineBytes = host.Scheme(SchemeColor::Objects);
    if (!edited || r.viewMode.IsMode(kViewModeSkeletal))
        lineBytes = HalfwayTo(lineBytes, host.Scheme(SchemeColor::Background));
    GAObjectRef lineColor;
    lineColor.SetColorBytes(lineBytes.data());
    list.SetColor(&lineColor);
    list.BeginLines();

    int answer = 0;
    const bool drawsPoints =
        wireframe || (modeling && pass != RenderKind::kStill && pass != RenderKind::kMoving);
    if (drawsPoints && bound) {
        DrawBounds(*this, list);
    } else if (drawsPoints) {
        if (r.ShowNormals() && modeling) {
            if (FigureCache* model = definition->GetModel())
                r.DrawPatchNormals(*model);
        }
        PieceDrawer draw(list, r, drawMode == kDrawModeCurved, shaded);
        for (ListNode* node = definition->controlPoints; node; node = node->next) {
            if (r.IsAborted()) {
                answer = 2;
                break;
            }
            ControlPoint* d = node->item;
            if (!d || IsHidden(d))
                continue;
            ControlPoint* n = d->next;
            const bool hasNext = n && !IsHidden(n);
            if (pass == RenderKind::kStill) {
                if (hasNext && !IsMoving(n) && !(n->next && IsMoving(n->next)) &&
                    !(d->prev && IsMoving(d->prev)))
                    draw.Piece(d);
            } else if (pass == RenderKind::kMoving) {
                // The pieces before the point are this pass's too when it ends its spline:
                // the still pass left them out, and nothing else would draw them.
                if (hasNext)
                    draw.Piece(d);
                if (hasNext && n->next && !IsMoving(n)) {
                    if (draw.curved()) {
                        d->Invalidate(0);
                        n->Invalidate(0);
                    }
                    draw.Piece(n);
                }
                if (ControlPoint* p = d->prev; p && !IsMoving(p)) {
                    if (draw.curved()) {
                        d->Invalidate(0);
                        p->Invalidate(0);
                    }
                    draw.Piece(p);
                    if (ControlPoint* q = p->prev; q && !IsMoving(q))
                        draw.Piece(q);
                }
            } else if (pass == RenderKind::kAwayFromSelection) {
                if (marks && !d->stackPrev && !StackInList(d))
                    draw.Mark(d, pointColor);
                if (hasNext && wireframe && !(d->flags & CP_REDRAW))
                    draw.Piece(d);
            } else {
                if (marks && !d->stackPrev) {
                    const GAObjectRef& color =
                        bonesMode ? boneColor : (StackInList(d) ? selectedColor : pointColor);
                    draw.Mark(d, color);
                }
                if (hasNext && wireframe)
                    draw.Piece(d);
            }
        }
    }

    if (answer == 0) {
        if (r.ShowBones() && edited) {
            const bool selected = bonesMode ? definition->HasFlags(ObjectFlags::Selected)
                                            : channel && channel->HasFlags(ObjectFlags::Selected);
            DrawBone(*this, list, selected ? kBoneDrawSelected : kBoneDrawPlain);
        }
        if (modeling || r.viewMode.IsMode(kViewModeMuscle))
            r.DrawEditSplineInto(list);
    }
    r.viewTransform = drawingMatrix;
    list.End();
    return answer;
}

void Segment::AfterDraw() {
    delete drawRecord;
    drawRecord = nullptr;
}
