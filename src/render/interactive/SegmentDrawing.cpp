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
    return IsFinite(screen) && (view.focalFactor == 0 || screen.z <= kEyePlaneZ);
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

// The colours of a segment's control point marks: plain, selected, and in bones mode the colour
// of the segment's bone.
struct MarkColors {
    GAObjectRef point;
    GAObjectRef selected;
    GAObjectRef bone;
};

void SetMarkColors(MarkColors& colors, const RenderHost& host, const SegmentCache& definition) {
    colors.point.SetColorBytes(host.Scheme(SchemeColor::ControlPoints).data());
    colors.selected.SetColorBytes(host.Scheme(SchemeColor::SelectedControlPoints).data());
    colors.bone.SetColorBytes(SegmentBytesOf(definition.color).data());
}

// How a segment draws in one view. Wireframe and shading are the view's own choice when it
// makes one, else the choice of the script that owns the segment when it overrides the drawing,
// else the segment's.
struct SegmentLook {
    int drawMode = kDrawModeCurved;
    bool wireframe = false;
    bool shaded = false;
    // The segment's model is the one being edited: its marks and bone show, its lines in full.
    bool edited = false;
    bool marks = false;
    bool modeling = false;
    bool bonesMode = false;
    // Drawn as its box.
    bool bound = false;
};

SegmentLook LookOf(const RenderInfo& r, const SegmentCache& definition, std::uint32_t ownerFlags,
                   int drawFlag) {
    SegmentLook look;
    const bool overrides = (ownerFlags & kScriptOverridesDrawing) != 0;
    look.drawMode = overrides ? static_cast<int>((ownerFlags & kScriptDrawModeMask) >> 1)
                              : definition.GetDrawMode();
    if (r.HasFlag(kRenderWireframe | kRenderShaded)) {
        look.wireframe = r.HasFlag(kRenderWireframe);
        look.shaded = r.HasFlag(kRenderShaded);
    } else if (overrides) {
        look.wireframe = (ownerFlags & kScriptWireframe) != 0;
        look.shaded = (ownerFlags & kScriptShaded) != 0;
    } else {
        look.wireframe = (definition.boneFlags & kBoneWireframe) != 0;
        look.shaded = (definition.boneFlags & kBoneShaded) != 0;
    }
    look.edited = (ownerFlags & kScriptCurrent) != 0;
    look.marks = r.ShowControlPoints() && look.edited;
    look.modeling = r.viewMode.IsMode(kViewModeModeling);
    look.bonesMode = r.viewMode.IsMode(kViewModeBones);
    if (look.modeling || look.bonesMode)
        look.drawMode = kDrawModeCurved;
    look.bound = drawFlag == 2 || look.drawMode == kDrawModeBound;
    return look;
}

// The lines of a segment not being edited, and all lines in a skeletal view, are drawn halfway to
// the background. A camera's picture has no model being edited: all its lines are alike.
void SetLineColor(DisplayList& list, GAObjectRef& lineColor, const RenderHost& host,
                  const RenderInfo& r, const SegmentLook& look) {
    ColorBytes lineBytes = host.Scheme(SchemeColor::Objects);
    if (!r.IsCameraPicture() && (!look.edited || r.viewMode.IsMode(kViewModeSkeletal)))
        lineBytes = HalfwayTo(lineBytes, host.Scheme(SchemeColor::Background));
    lineColor.SetColorBytes(lineBytes.data());
    list.SetColor(&lineColor);
}

// One visible control point's share of a pass: the pieces that start at it (or, when it moves,
// at its neighbours) and its mark. `next` is the point after it when that point is shown.
class PointPass {
public:
    PointPass(PieceDrawer& draw, const SegmentLook& look, const MarkColors& colors, RenderKind pass)
        : draw_(draw), look_(look), colors_(colors), pass_(pass) {}

    void Draw(ControlPoint* point, ControlPoint* next) {
        switch (pass_) {
        case RenderKind::kStill:
            Still(point, next);
            break;
        case RenderKind::kMoving:
            Moving(point, next);
            break;
        case RenderKind::kAwayFromSelection:
            AwayFromSelection(point, next);
            break;
        default:
            Whole(point, next);
            break;
        }
    }

private:
    // A drag's still pass: the pieces that no moving point bends.
    void Still(ControlPoint* point, ControlPoint* next) {
        if (next && !IsMoving(next) && !(next->next && IsMoving(next->next)) &&
            !(point->prev && IsMoving(point->prev)))
            draw_.Piece(point);
    }

    // A drag's moving pass: the pieces a moving point bends, its own and those of its still
    // neighbours on either side, whose curves are placed again.
    void Moving(ControlPoint* point, ControlPoint* next) {
        // The pieces before the point are this pass's too when it ends its spline: the still
        // pass left them out, and nothing else would draw them.
        if (next)
            draw_.Piece(point);
        if (next && next->next && !IsMoving(next)) {
            if (draw_.curved()) {
                point->Invalidate(0);
                next->Invalidate(0);
            }
            draw_.Piece(next);
        }
        if (ControlPoint* previous = point->prev; previous && !IsMoving(previous)) {
            if (draw_.curved()) {
                point->Invalidate(0);
                previous->Invalidate(0);
            }
            draw_.Piece(previous);
            if (ControlPoint* before = previous->prev; before && !IsMoving(before))
                draw_.Piece(before);
        }
    }

    // The pass away from the selection: the marks of unselected stacks, and in wireframe the
    // pieces that the pass near the selection does not redraw.
    void AwayFromSelection(ControlPoint* point, ControlPoint* next) {
        if (look_.marks && !point->stackPrev && !StackInList(point))
            draw_.Mark(point, colors_.point);
        if (next && look_.wireframe && !(point->flags & CP_REDRAW))
            draw_.Piece(point);
    }

    // Every other pass: the mark of each stack, selected or in bones mode in its own colour, and
    // in wireframe every piece.
    void Whole(ControlPoint* point, ControlPoint* next) {
        if (look_.marks && !point->stackPrev) {
            const GAObjectRef& color =
                look_.bonesMode ? colors_.bone
                                : (StackInList(point) ? colors_.selected : colors_.point);
            draw_.Mark(point, color);
        }
        if (next && look_.wireframe)
            draw_.Piece(point);
    }

    PieceDrawer& draw_;
    const SegmentLook& look_;
    const MarkColors& colors_;
    RenderKind pass_;
};

// The segment's points for the pass, after the patch normals of a modeling view that shows them:
// 2 when the view gave up part way, else 0.
int DrawPoints(RenderInfo& r, SegmentCache& definition, DisplayList& list, const SegmentLook& look,
               const MarkColors& colors, RenderKind pass) {
    if (r.ShowNormals() && look.modeling) {
        if (FigureCache* model = definition.GetModel())
            r.DrawPatchNormals(*model);
    }
    PieceDrawer draw(list, r, look.drawMode == kDrawModeCurved, look.shaded);
    PointPass points(draw, look, colors, pass);
    for (ListNode* node = definition.controlPoints; node; node = node->next) {
        if (r.IsAborted())
            return 2;
        ControlPoint* point = node->item;
        if (!point || IsHidden(point))
            continue;
        ControlPoint* next = point->next;
        points.Draw(point, next && !IsHidden(next) ? next : nullptr);
    }
    return 0;
}

} // namespace

int Segment::Draw(TessellationContext& context, int drawFlag, RenderKind pass) {
    RenderInfo& r = context.renderInfo;
    // Final renders and their passes draw the patches alone.
    if (r.HasFlag(kRenderFinal) || r.HasFlag(kRenderBoundPass) ||
        pass == RenderKind::kNearSelection || r.IsShadowPass())
        return 0;
    SegmentCache* definition = GetSegmentCache();
    if (!definition)
        return 0;
    const RenderHost& host = GetRenderHost();
    MarkColors markColors;
    SetMarkColors(markColors, host, *definition);
    const SegmentLook look = LookOf(r, *definition, owner ? owner->scriptFlags : 0, drawFlag);

    delete drawRecord;
    GADriver* driver = GetGADriver();
    drawRecord = driver ? driver->NewDisplayList(&r, 0) : nullptr;
    if (!drawRecord)
        return 1;
    DisplayList& list = *drawRecord;
    // The box is placed through the context's drawing matrix, which other drawing keeps.
    const Matrix34* drawingMatrix = r.viewTransform;

    if (look.shaded && look.bound) {
        list.BeginTriangles();
        matrix5 = MultiplyMatrix(r.worldToView, matrix3);
        r.viewTransform = &matrix5;
        FigureCache* model = definition->GetModel();
        list.DrawLitBox(definition->bounds,
                        model ? model->surfaceAttributes.diffuseColor : nullptr);
    }

    GAObjectRef lineColor;
    SetLineColor(list, lineColor, host, r, look);
    list.BeginLines();

    int answer = 0;
    const bool drawsPoints = look.wireframe || (look.modeling && pass != RenderKind::kStill &&
                                                pass != RenderKind::kMoving);
    if (drawsPoints && look.bound)
        DrawBounds(*this, list);
    else if (drawsPoints)
        answer = DrawPoints(r, *definition, list, look, markColors, pass);

    if (answer == 0) {
        if (r.ShowBones() && look.edited) {
            const bool selected = look.bonesMode
                                      ? definition->HasFlags(ObjectFlags::Selected)
                                      : channel && channel->HasFlags(ObjectFlags::Selected);
            DrawBone(*this, list, selected ? kBoneDrawSelected : kBoneDrawPlain);
        }
        if (look.modeling || r.viewMode.IsMode(kViewModeMuscle))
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
