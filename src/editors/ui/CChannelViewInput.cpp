// The channel view's mouse: the pan and zoom drags over the graph's mapping, the rulers' markers
// and the mode cursors. Alt with the left button stands for the right.
#include "editors/ui/CChannelView.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "editors/ui/CRulerWnd.h"
#include "editors/ui/ChannelCommands.h"
#include "framework/ViewWindow.h"
#include "platform/HostServices.h"
#include "render/RenderInfo.h"
#include "shell/core/Manipulator.h"

#include <QColor>

#include <algorithm>

namespace {

// One drag runs at a time in the whole program.
struct ChannelDragState {
    GraphPanDrag pan;
    GraphZoomDrag zoom;
    // Decided once at the press, so letting go of Alt in the middle of a drag does not turn a
    // rectangle into a direct zoom.
    bool zoomRectangle = false;
    // The moving corner of the rectangle; the fixed one is the start point kept in `zoom`.
    int cornerX = 0;
    int cornerY = 0;
};

// The state is made on first use and shared by every channel view. It outlives a single drag, so
// each Begin method has to set the parts its own steps read.
ChannelDragState& ChannelDrag() {
    static ChannelDragState state;
    return state;
}

int ChannelCommandMode() {
    return GetApp().CommandMode.GetMode();
}

// The scheme's Objects colour over the picture.
QColor ChannelZoomBandColour() {
    const std::uint32_t colour = SchemeItemTable()[kSchemeObjects].colour;
    // Red is the lowest byte: 0x00FF8040 gives red 64, green 128 and blue 255.
    return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

} // namespace

void CChannelView::BeginPan() {
    // The drag starts at the last mouse point, so the button handler must have stored the press
    // position before this runs.
    if (renderInfo)
        ChannelDrag().pan = BeginGraphPan(*renderInfo, lastMouseX, lastMouseY);
}

void CChannelView::PanStep() {
    if (!renderInfo)
        return;
    GraphPanStep(*renderInfo, ChannelDrag().pan, lastMouseX, lastMouseY);
    // The mapping has just moved, so the scales are redrawn with the graph; otherwise the rulers
    // would show the frames and values of the former position.
    RedrawRulerScales();
    DrawNow();
}

void CChannelView::EndPan() {
    // The manipulators are refreshed once, when the mapping has come to rest, rather than in each
    // step.
    RefreshManipulators();
}

void CChannelView::BeginZoomBox() {
    if (!renderInfo)
        return;
    ChannelDragState& drag = ChannelDrag();
    drag.zoom = BeginGraphZoom(*renderInfo, lastMouseX, lastMouseY);
    drag.zoomRectangle = Host().IsAltOrSecondaryButtonDown();
    // Both corners begin at the press point, so a release without any move leaves a rectangle of
    // no size instead of a corner from the drag before.
    drag.cornerX = lastMouseX;
    drag.cornerY = lastMouseY;
    if (drag.zoomRectangle)
        if (ViewWindow* window = GetViewWindow())
            window->SetRubberBand({lastMouseX, lastMouseY}, {lastMouseX, lastMouseY},
                                  ChannelZoomBandColour());
}

void CChannelView::ZoomBoxStep() {
    if (!renderInfo)
        return;
    ChannelDragState& drag = ChannelDrag();
    if (drag.zoomRectangle) {
        // The corner is held inside the client area: with edges 0 and 399, a mouse at 450 gives
        // 399.
        drag.cornerX =
            std::clamp(lastMouseX, static_cast<int>(clientLeft), static_cast<int>(clientRight));
        drag.cornerY =
            std::clamp(lastMouseY, static_cast<int>(clientTop), static_cast<int>(clientBottom));
        if (ViewWindow* window = GetViewWindow())
            window->SetRubberBand({drag.zoom.startX, drag.zoom.startY},
                                  {drag.cornerX, drag.cornerY}, ChannelZoomBandColour());
        // A rectangle drag only moves the band. The mapping stays as it was until EndZoomBox, so
        // neither graph nor rulers need a redraw here.
        return;
    }
    GraphZoomStep(*renderInfo, drag.zoom, GraphArea(), lastMouseX, lastMouseY);
    RedrawRulerScales();
    DrawNow();
}

void CChannelView::EndZoomBox() {
    ChannelDragState& drag = ChannelDrag();
    if (drag.zoomRectangle && renderInfo) {
        drag.zoomRectangle = false;
        if (ViewWindow* window = GetViewWindow())
            window->ClearRubberBand();
        // The corners are those of the last step, already clamped, not the current mouse point.
        // When the call returns false, the scales and graph are not redrawn.
        if (ZoomGraphToRect(*renderInfo, GraphArea(), drag.zoom.startX, drag.zoom.startY,
                            drag.cornerX, drag.cornerY)) {
            RedrawRulerScales();
            DrawNow();
        }
    }
    RefreshManipulators();
}

bool CChannelView::SetModeCursor() {
    int cursor = 0;
    switch (ChannelCommandMode()) {
    case kCommandModeAddControlPoint:
        cursor = kCursorChannelAdd;
        break;
    case kCommandModeGroup:
        cursor = kCursorChannelGroup;
        break;
    case kCommandModeLasso:
        cursor = kCursorChannelLasso;
        break;
    default:
        // Modes without a cursor here, Edit among them, are left wholly to the base, status text
        // included.
        return CVeskView::SetModeCursor();
    }
    ShowModeStatusText();
    SetResourceCursor(cursor);
    return true;
}

// Edit mode picks keys where no handle takes the press, Add mode adds one, Group mode drags a
// rubber band; the lasso, which the graph does not have, does nothing; the other modes are the
// base view's drags.
void CChannelView::OnLeftButtonDown(int x, int y) {
    if (Host().IsAltDown()) {
        // The right handler stores the mouse point itself, so this may return before the
        // assignments below.
        OnRightButtonDown(x, y);
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    const bool shiftOrControl = Host().IsShiftDown() || Host().IsControlDown();
    switch (ChannelCommandMode()) {
    case kCommandModeEdit: {
        // Shift and Ctrl belong to key picking: with either held, a handle under the mouse is
        // passed over and the press goes on to the keys.
        HitBox* handle = HitTestManipulators(x, y, 0);
        if (handle && !shiftOrControl) {
            GrabHandle(handle, MouseKeyFlags() | kMouseLeftButton, x, y);
            break;
        }
        // The pick runs first whatever the modifiers. Only a plain click that hits no key clears
        // the project's current object, so a Shift or Ctrl click that misses keeps the group being
        // built.
        if (!PickKeyAndSelect() && !shiftOrControl)
            if (Project* project = GetCurrentProject())
                project->DeselectCurrentObject(false);
        break;
    }
    case kCommandModeAddControlPoint:
        AddKeyAtMouse();
        break;
    case kCommandModeGroup:
        BeginRubberBand();
        break;
    case kCommandModeLasso:
        break;
    default:
        CVeskView::OnLeftButtonDown(x, y);
        break;
    }
}

// OnMouseMove and OnLeftButtonUp both ask this, so a mode added here also needs a case in DragStep
// and in the release switch.
bool CChannelView::HasDragStep(int mode) {
    return mode == kCommandModeEdit || mode == kCommandModeAddControlPoint ||
           mode == kCommandModeGroup;
}

void CChannelView::DragStep(int x, int y) {
    switch (ChannelCommandMode()) {
    case kCommandModeEdit:
        // The press decided between handle and keys; as long as a handle is grabbed, the moves go
        // to it and the keys' own drag is not run.
        if (GrabbedHandle())
            DragGrabbedHandle(MouseKeyFlags() | kMouseLeftButton, x, y, 0);
        else
            DragKeys();
        break;
    case kCommandModeAddControlPoint:
        DragKeys();
        break;
    case kCommandModeGroup:
        RubberBandStep();
        break;
    default:
        break;
    }
}

void CChannelView::OnMouseMove(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    // The markers move before any of the returns below, so they follow the mouse in every mode,
    // whether or not a drag is running.
    frameRuler_->SetMarker(x);
    valueRuler_->SetMarker(y);
    const int mode = ChannelCommandMode();
    if (Host().IsPrimaryButtonDown() && HasDragStep(mode)) {
        BeginDragStep(x, y);
        DragStep(x, y);
        return;
    }
    // Reached in Group mode only with the left button up, as the branch above takes the move when
    // both are down.
    if (Host().IsSecondaryButtonDown() && mode == kCommandModeGroup) {
        BeginDragStep(x, y);
        RubberBandStep();
        return;
    }
    // In Lasso mode a move without buttons ends here; one with a button held still goes to the
    // base.
    if (!Host().IsPrimaryButtonDown() && !Host().IsSecondaryButtonDown() &&
        mode == kCommandModeLasso)
        return;
    CVeskView::OnMouseMove(x, y);
}

void CChannelView::OnLeftButtonUp(int x, int y) {
    if (Host().IsAltDown()) {
        OnRightButtonUp(x, y);
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    const int mode = ChannelCommandMode();
    // The drag step is passed along with the release point before the drag is ended below. The
    // flag is false for the left button and true in the right button's counterpart.
    if (HasDragStep(mode))
        StepToRelease(x, y, false, [&] { DragStep(x, y); });
    switch (mode) {
    case kCommandModeEdit:
        if (GrabbedHandle())
            ReleaseGrabbedHandle(MouseKeyFlags(), x, y);
        else
            EndKeyDrag();
        break;
    case kCommandModeAddControlPoint:
        EndKeyDrag();
        break;
    case kCommandModeGroup:
        EndRubberBand();
        break;
    case kCommandModeLasso:
        break;
    default:
        CVeskView::OnLeftButtonUp(x, y);
        // The base's modes leave here, before OnEditMode, so such a mode stays in force for the
        // next drag.
        return;
    }
    // After an add or a rubber band the view is back in Edit mode; a release in Edit mode puts
    // the manipulator back in its standard mode.
    if (mode != kCommandModeLasso)
        OnEditMode();
}

void CChannelView::OnRightButtonDown(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    const int mode = ChannelCommandMode();
    // Alt is ruled out because Alt with the left button is forwarded here while that button is
    // down; without the test it would pass for a right press during a left drag.
    if (Host().IsPrimaryButtonDown() && !Host().IsAltDown()) {
        // A right press during a left drag opens only the menu of a handle under it.
        viewFlags |= kViewRightWhileLeft;
        if (mode == kCommandModeEdit)
            CVeskView::OnRightButtonDown(x, y);
        return;
    }
    // Cleared at each ordinary right press, so a mark left by an earlier press during a left drag
    // does not carry over.
    viewFlags &= ~kViewRightWhileLeft;
    if (mode == kCommandModeGroup)
        BeginRubberBand();
    else if (mode != kCommandModeLasso)
        CVeskView::OnRightButtonDown(x, y);
}

void CChannelView::OnRightButtonUp(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    const int mode = ChannelCommandMode();
    // Outside Group and Lasso mode a release with the left button up is the base's alone, and the
    // command mode is kept.
    if (!Host().IsPrimaryButtonDown() && mode != kCommandModeGroup && mode != kCommandModeLasso) {
        CVeskView::OnRightButtonUp(x, y);
        return;
    }
    if (!Host().IsPrimaryButtonDown() && mode == kCommandModeGroup) {
        // The last band step must precede EndRubberBand, which closes the drag.
        StepToRelease(x, y, true, [this] { RubberBandStep(); });
        EndRubberBand();
    }
    if (mode != kCommandModeLasso)
        OnEditMode();
}
