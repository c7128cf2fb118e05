// How a view chooses what it looks at and how the user moves it: view angles, cameras and
// lights, draw modes, the pan, zoom and turn drags, fitting and grid snapping. The arithmetic is
// in app/ViewNavigation; this file applies it to the view and draws.
#include "platform/ids/CommandIds.h"
#include "shell/core/CVeskView.h"
#include "shell/core/Manipulator.h"

#include "animation/FigureUpdate.h"
#include "animation/ObjectSkeletalChannels.h"
#include "animation/SkeletalChannel.h"
#include "app/CommandModeContainer.h"
#include "app/DirtyRects.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "app/ViewNavigation.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "foundation/Interrupts.h"
#include "framework/CMDIChildWnd.h"
#include "framework/ViewWindow.h"
#include "platform/HostServices.h"
#include "render/RenderInfo.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/core/ViewContextMenu.h"

#include <QColor>

#include <cmath>

namespace {

// What a drag remembers from its press. One drag runs at a time in the whole program, so one
// state serves every view; each drag starts from a fresh one.
struct ViewDragState {
    // Mouse position at the press. Pan steps use both values; the zoom drag fills and reads only
    // the x.
    int startX = 0;
    int startY = 0;
    // Pan and zoom at the press. Steps work from these rather than from the previous step, so
    // rounding does not build up. BeginPan fills all three values, BeginZoomBox only the zoom.
    PanZoom start;
    TurnDrag turn;
    // Tells a zoom box from a live zoom drag. BeginZoomBox sets it and EndZoomBox clears it.
    bool rubberBand = false;
    DragRect band;
    // Set when the turn keys the camera's channel instead of changing the view's own angles;
    // TurnStep and EndTurn branch on it.
    bool cameraTurn = false;
    CameraTurn camera;
    // The modifier keys as they were when the camera drag last began. TurnStep compares them with
    // the live keys and begins again when either differs.
    bool ctrl = false;
    bool shift = false;
    // The head manipulator's pivot in world space and where the turn keeps it: its view x and
    // y plus the pan at the start.
    bool keepsPivot = false;
    Vec3 pivot{0, 0, 0};
    float pivotX = 0;
    float pivotY = 0;
};

// The Begin methods assign a fresh state through this reference, and the step and end methods read
// what was left there.
ViewDragState& Drag() {
    static ViewDragState state;
    return state;
}

// The scheme's Objects colour XOR its Background, so the band shows on either.
QColor RubberBandColour() {
    // Red is in the lowest byte. Objects 0x0000ff and Background 0xff0000 give 0xff00ff, which is
    // red 255, green 0, blue 255.
    const std::uint32_t colour =
        SchemeItemTable()[kSchemeObjects].colour ^ SchemeItemTable()[kSchemeBackground].colour;
    return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

// The render flags a draw command turns on and off.
struct DrawModeCommand {
    int id;
    std::uint32_t set;
    std::uint32_t clear;
};
// Each row names both flags, in either its set or its clear column, so the result never depends on
// the mode that was active before. A new row must do the same.
constexpr DrawModeCommand kDrawModeCommands[] = {
    {kCommandDrawDefault, 0, kRenderWireframe | kRenderShaded},
    {kCommandDrawWireframe, kRenderWireframe, kRenderShaded},
    {kCommandDrawShaded, kRenderShaded, kRenderWireframe},
    {kCommandDrawShadedWireframe, kRenderWireframe | kRenderShaded, 0},
};

// The translation is the fourth column of the three rows.
Vec3 TranslationOf(const Matrix34& matrix) {
    return {matrix.row[0].w, matrix.row[1].w, matrix.row[2].w};
}

// A camera looks along its bone's +z.
Vec3 ViewAxisOf(const Matrix34& matrix) {
    // The third column is where the matrix sends +z. Normalizing removes any scale, so only the
    // direction is left.
    Vec3 axis(matrix.row[0].z, matrix.row[1].z, matrix.row[2].z);
    axis.Normalize();
    return axis;
}

// Keys three items at one frame. The x, y and z items must have consecutive numbers, and firstItem
// must be the x one.
void KeyItems(SkeletalChannel& channel, int firstItem, const Vec3& values, float frame) {
    channel.SetItemKey(firstItem, frame, values.x);
    channel.SetItemKey(firstItem + 1, frame, values.y);
    channel.SetItemKey(firstItem + 2, frame, values.z);
}

// Runs at the press and again from TurnStep when Ctrl or Shift changes. The new drag then starts
// from the camera's present place and the present mouse point, so the camera does not jump.
void BeginCameraTurn(Camera& camera, int x, int y) {
    ViewDragState& drag = Drag();
    drag.cameraTurn = true;
    drag.ctrl = Host().IsControlDown();
    drag.shift = Host().IsShiftDown();
    drag.camera.Begin(TranslationOf(camera.matrix3), ViewAxisOf(camera.matrix3), camera.focalLength,
                      camera.focusDistance, x, y);
}

// Keys the camera's channel at the frame bar's frame from one mouse point of the drag; false
// when nothing was keyed.
bool KeyCameraTurn(Camera& camera, int x, int y) {
    // Shift is tested before Ctrl, so holding both dollies. Ctrl alone changes the focal length,
    // and with neither key the camera looks around or orbits.
    const ViewDragState& drag = Drag();
    const float frame = Host().Workspace().GetCurrentFrameTime();
    const bool translateConstrained = camera.IsTranslateConstrained();
    const bool aimConstrained = camera.IsAimConstrained();
    // A dolly moves the camera, which a translate constraint already decides, so there is nothing
    // to key.
    if (drag.shift && translateConstrained)
        return false;
    // With its aim constrained, a plain drag can only orbit, and that needs free translation. With
    // just one of the two constraints it still has something to key, and a Ctrl drag is not
    // stopped by either.
    if (!drag.shift && !drag.ctrl && aimConstrained && translateConstrained)
        return false;
    // Each value is worked out before the channel is asked for, so that a step that has none
    // makes no channel either.
    if (drag.shift) {
        const auto dolly = drag.camera.DollyAt(y);
        SkeletalChannel* channel = dolly ? camera.GetOrCreateChannel(frame, true, false) : nullptr;
        if (!channel)
            return false;
        // An aim-constrained camera also gets its focus distance keyed, because the dolly changes
        // how far away the target is.
        KeyItems(*channel, kItemXTranslate, dolly->position, frame);
        if (aimConstrained)
            channel->SetItemKey(kItemFocusDistance, frame, dolly->targetDistance);
        return true;
    }
    if (drag.ctrl) {
        const auto focal = drag.camera.FocalLengthAt(x);
        SkeletalChannel* channel = focal ? camera.GetOrCreateChannel(frame, true, false) : nullptr;
        if (!channel)
            return false;
        // The field is set together with the key, so a restart through BeginCameraTurn reads the
        // new focal length.
        camera.focalLength = *focal;
        channel->SetItemKey(kItemFocalLength, frame, *focal);
        return true;
    }
    const Vec3 orient = drag.camera.LookAroundAt(x, y);
    const CameraTurn::Orbit orbit = drag.camera.OrbitAt(x, y, camera.focusDistance);
    // A camera whose own state is no number gets no key from it.
    if (!IsFinite(orient) || (aimConstrained && !IsFinite(orbit.position)))
        return false;
    SkeletalChannel* channel = camera.GetOrCreateChannel(frame, true, false);
    if (!channel)
        return false;
    // A camera with a free aim turns in place, so its orientation alone is keyed. An aimed one
    // moves around its target, which takes position and orientation together.
    if (!aimConstrained) {
        KeyItems(*channel, kItemXOrient, orient, frame);
    } else {
        KeyItems(*channel, kItemXTranslate, orbit.position, frame);
        KeyItems(*channel, kItemXOrient, orbit.orient, frame);
    }
    return true;
}

bool IsTurning() {
    return GetApp().CommandMode.GetMode() == kCommandModeTurn;
}

} // namespace

void CVeskView::AddNavigationCommands() {
    // The command ids from kCommandFrontView up must run in the same order as the view indices,
    // since the offset is passed straight to SetViewAngle.
    for (int index = 0; index < kStandardViewAngles; ++index)
        OnCommand(kCommandFrontView + index, [this, index] { SetViewAngle(index); });
    // The table row is captured by value, so the handler does not depend on the loop variable
    // after registration.
    for (const DrawModeCommand& command : kDrawModeCommands)
        OnCommand(command.id, [this, command] {
            if (!renderInfo)
                return;
            renderInfo->SetFlags(command.set);
            renderInfo->ClearFlags(command.clear);
            // The draw mode affects the whole picture, so the full client area joins whatever was
            // already dirty. WindowRect takes left, right, top, bottom here.
            renderInfo->dirtyRect =
                UnionOf(renderInfo->dirtyRect, WindowRect{0, clientRight, 0, clientBottom});
            DrawNow();
            RefreshManipulators();
        });
}

// Hands SwitchViewIndex this view's arrays of zoom and pan per view angle. An index that is not in
// the scene changes nothing, and the caption is renewed only when the switch reports success.
void CVeskView::ChangeViewIndex(int index) {
    if (!renderInfo || !IsViewIndexInScene(*renderInfo, index))
        return;
    if (!SwitchViewIndex(*renderInfo, {zoom, panX, panY}, index, IsTurning()))
        return;
    RenewCaption();
}

void CVeskView::RenewCaption() {
    if (CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(this))
        frame->OnUpdateFrameTitle(true);
}

// The index is checked here as well as in ChangeViewIndex, because that method returns nothing and
// the steps after it would otherwise run for a refused index.
void CVeskView::SetViewAngle(int index) {
    if (!renderInfo || !IsViewIndexInScene(*renderInfo, index))
        return;
    ChangeViewIndex(index);
    // Applied even when ChangeViewIndex made no switch, so choosing the current view again
    // restores its angle.
    renderInfo->ApplyViewAngle();
    // The caption names the camera or light the viewpoint was taken from.
    RenewCaption();
    if (index >= kFirstCameraViewIndex)
        ZoomToFit();
    const Project* project = GetCurrentProject();
    VeskObject* current = project ? project->GetCurrentObject() : nullptr;
    // When the view now looks through the project's current object, that object is released in the
    // views. Both pointers are cast to VeskObject so that the same base is compared.
    if (current && (current == static_cast<VeskObject*>(renderInfo->camera) ||
                    current == static_cast<VeskObject*>(renderInfo->light)))
        ReleaseObjectInViews(current);
    DrawNow();
    RefreshManipulators();
    renderInfo->ReleaseFrameBuffer();
}

// Applies the pan and, if there is one, the zoom that FitBounds works out for the client area. It
// does not draw; that is left to the caller.
void CVeskView::FitViewToBounds(const Vec2& minimum, const Vec2& maximum) {
    if (!renderInfo)
        return;
    const BoundsFit fit =
        FitBounds(minimum.x, minimum.y, maximum.x, maximum.y, clientRight, clientBottom);
    renderInfo->panX = fit.panX;
    renderInfo->panY = fit.panY;
    // Bounds that yield no zoom still move the pan, but the old zoom, the fit mark and the frame
    // buffer stay as they are.
    if (!fit.zoom)
        return;
    renderInfo->SetZoom(*fit.zoom);
    renderInfo->SetFlags(kRenderViewChanged);
    viewFlags &= ~kViewFitMark;
    renderInfo->ReleaseFrameBuffer();
}

// Changes the point in place, each axis by itself with the same spacing. With snapping off the
// point is left untouched.
void CVeskView::SnapPointToGrid(float& x, float& y) const {
    if (!renderInfo || !GetApp().HasFlag(kAppSnapToGrid))
        return;
    const float spacing = renderInfo->GetGridSpacing();
    x = SnapToGrid(x, spacing);
    y = SnapToGrid(y, spacing);
}

void CVeskView::SnapVectorToGrid(Vec3& vector) const {
    if (!renderInfo || !GetApp().HasFlag(kAppSnapToGrid))
        return;
    const float spacing = renderInfo->GetGridSpacing();
    vector.x = SnapToGrid(vector.x, spacing);
    vector.y = SnapToGrid(vector.y, spacing);
    vector.z = SnapToGrid(vector.z, spacing);
}

// Does not test renderInfo, so callers must have done so.
void CVeskView::RedrawAfterViewChange() {
    renderInfo->SetFlags(kRenderViewChanged);
    DrawNow();
}

// ---- pan

void CVeskView::BeginPan() {
    if (!renderInfo)
        return;
    // The whole state is replaced before it is filled, so a rubber band, camera turn or pivot from
    // an earlier drag cannot leak into this one.
    ViewDragState& drag = Drag() = ViewDragState{};
    drag.startX = lastMouseX;
    drag.startY = lastMouseY;
    drag.start = {renderInfo->panX, renderInfo->panY, renderInfo->Zoom()};
    SetDragInProgress(1);
}

void CVeskView::PanStep() {
    if (!renderInfo)
        return;
    const ViewDragState& drag = Drag();
    const PanZoom pan = PanDragStep(drag.start, drag.startX, drag.startY, lastMouseX, lastMouseY);
    // A zoom too small to divide by leaves the pan where it was.
    if (!std::isfinite(pan.panX) || !std::isfinite(pan.panY))
        return;
    renderInfo->panX = pan.panX;
    renderInfo->panY = pan.panY;
    RedrawAfterViewChange();
}

void CVeskView::EndPan() {
    // Cleared before the renderInfo test, so the drag ends even when the view has no render
    // context.
    SetDragInProgress(0);
    if (!renderInfo)
        return;
    RefreshManipulators();
    renderInfo->ReleaseFrameBuffer();
}

// ---- zoom

void CVeskView::BeginZoomBox() {
    if (!renderInfo)
        return;
    ViewDragState& drag = Drag() = ViewDragState{};
    drag.start.zoom = renderInfo->Zoom();
    drag.startX = lastMouseX;
    // A plain drag zooms live. With Alt or the secondary button a box is drawn instead, and the
    // zoom waits for EndZoomBox.
    if (!Host().IsAltOrSecondaryButtonDown()) {
        SetDragInProgress(1);
        return;
    }
    drag.rubberBand = true;
    // Both corners start at the press. The steps move only the right and bottom ones, so these may
    // end up smaller than left and top.
    drag.band = {lastMouseX, lastMouseY, lastMouseX, lastMouseY};
    if (ViewWindow* window = GetViewWindow())
        window->SetRubberBand({lastMouseX, lastMouseY}, {lastMouseX, lastMouseY},
                              RubberBandColour());
}

void CVeskView::ZoomBoxStep() {
    if (!renderInfo)
        return;
    ViewDragState& drag = Drag();
    if (drag.rubberBand) {
        drag.band.right = lastMouseX;
        drag.band.bottom = lastMouseY;
        if (ViewWindow* window = GetViewWindow())
            window->SetRubberBand({drag.band.left, drag.band.top},
                                  {drag.band.right, drag.band.bottom}, RubberBandColour());
        return;
    }
    const std::optional<float> zoomed = ZoomDragStep(drag.start.zoom, drag.startX, lastMouseX);
    // A step that yields no zoom keeps the last one and skips the redraw.
    if (!zoomed)
        return;
    renderInfo->SetZoom(*zoomed);
    RedrawAfterViewChange();
}

void CVeskView::EndZoomBox() {
    SetDragInProgress(0);
    if (!renderInfo)
        return;
    ViewDragState& drag = Drag();
    if (drag.rubberBand) {
        drag.rubberBand = false;
        if (ViewWindow* window = GetViewWindow())
            window->ClearRubberBand();
        // A press and release without movement counts as a click: it opens the context menu and
        // leaves pan and zoom alone.
        if (drag.band.IsPoint()) {
            ShowContextMenu(lastMouseX, lastMouseY);
            return;
        }
        const PanZoom fit = FitZoomBox({renderInfo->panX, renderInfo->panY, renderInfo->Zoom()},
                                       drag.band, renderInfo->windowCenterX,
                                       renderInfo->windowCenterY, clientRight, clientBottom);
        renderInfo->panX = fit.panX;
        renderInfo->panY = fit.panY;
        renderInfo->SetZoom(fit.zoom);
        RedrawAfterViewChange();
    }
    RefreshManipulators();
}

// ---- turn

void CVeskView::BeginTurn() {
    if (!renderInfo)
        return;
    ViewDragState& drag = Drag() = ViewDragState{};
    // Looking through a camera, the drag edits the camera itself. The view index and the view
    // angles stay as they are.
    if (renderInfo->camera && renderInfo->HasFlag(kRenderCameraOrLightView)) {
        BeginCameraTurn(*renderInfo->camera, lastMouseX, lastMouseY);
        SetDragInProgress(1);
        return;
    }
    // Read before ChangeViewIndex, which can replace viewKind.
    const bool throughLight = renderInfo->viewKind >= kStandardViewAngles;
    ChangeViewIndex(kBirdsEyeViewIndex);
    // A light's perspective and eye would otherwise stay with the turned view.
    if (throughLight)
        renderInfo->ApplyViewAngle();
    // Begins after the view change, so the drag starts from the angles of the view that is
    // actually turned.
    drag.turn.Begin(renderInfo->viewAngles, lastMouseX, lastMouseY);
    if (Manipulator* head = HeadManipulator()) {
        head->GetPivot(drag.pivot);
        const Vec3 seen = renderInfo->worldToView.TransformPoint(drag.pivot);
        drag.keepsPivot = true;
        drag.pivotX = seen.x + renderInfo->panX;
        drag.pivotY = seen.y + renderInfo->panY;
    }
    SetDragInProgress(1);
}

void CVeskView::TurnStep() {
    if (!renderInfo)
        return;
    ViewDragState& drag = Drag();
    if (drag.cameraTurn) {
        Camera* camera = renderInfo->camera;
        if (!camera)
            return;
        // Beginning again at the current mouse point keeps movement made under the old keys from
        // counting towards the new kind of drag.
        if (drag.ctrl != Host().IsControlDown() || drag.shift != Host().IsShiftDown())
            BeginCameraTurn(*camera, lastMouseX, lastMouseY);
        // Constraints are solved again only after a key was made; a refused step leaves the figure
        // as it was.
        if (KeyCameraTurn(*camera, lastMouseX, lastMouseY)) {
            camera->InvalidateFigure();
            const bool animate = !renderInfo->viewMode.IsMode(1) && !renderInfo->viewMode.IsMode(2);
            if (renderInfo->sceneRoot)
                ApplyConstraintsIteratively(ScriptObject::FirstChildObject(renderInfo->sceneRoot),
                                            animate, renderInfo);
        }
    } else {
        drag.turn.Step(lastMouseX, lastMouseY, Host().IsControlDown(), renderInfo->viewAngles);
        const float* angles = renderInfo->viewAngles;
        // Both matrices must follow the angles together. The inverse can be taken as a rigid one
        // because worldToView is a pure rotation.
        renderInfo->worldToView = EulerRotationXZY(angles[0], angles[1], angles[2]);
        renderInfo->viewToWorld = renderInfo->worldToView.InverseRigid();
        // The manipulated object's pivot stays where it was on the screen.
        if (drag.keepsPivot && HeadManipulator()) {
            const Vec3 seen = renderInfo->worldToView.TransformPoint(drag.pivot);
            // If the pivot was at view x 30 with pan 10, pivotX is 40. When the turn brings it to
            // view x 12, the pan becomes 28 and the sum is 40 again.
            renderInfo->panX = drag.pivotX - seen.x;
            renderInfo->panY = drag.pivotY - seen.y;
        }
    }
    viewFlags &= ~kViewFitMark;
    RedrawAfterViewChange();
}

void CVeskView::EndTurn() {
    SetDragInProgress(0);
    if (!renderInfo)
        return;
    // Only a turn of the view itself is remembered as the user's angles, which FillWindowRecord
    // later writes as the bird's-eye angles.
    if (!Drag().cameraTurn)
        for (int axis = 0; axis < 3; ++axis)
            renderInfo->userViewAngles[axis] = renderInfo->viewAngles[axis];
    RefreshManipulators();
    renderInfo->ReleaseFrameBuffer();
}
