// The view's mouse, keys and cursors: the drags of the command modes, the context menu, and
// the cursor of the mode under the mouse. Keys and buttons are read from the host when used.
#include "shell/core/CVeskView.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/Interrupts.h"
#include "foundation/VeskObject.h"
#include "framework/CControlBar.h"
#include "framework/CDocument.h"
#include "framework/CMenu.h"
#include "framework/MouseEventKeys.h"
#include "framework/SystemCursors.h"
#include "framework/ViewWindow.h"
#include "framework/VirtualKeys.h"
#include "platform/HostServices.h"
#include "platform/UserMessages.h"
#include "render/RenderInfo.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/Manipulator.h"
#include "shell/core/ViewContextMenu.h"
#include "shell/core/ViewCursors.h"
#include "shell/frame/CMainFrame.h"

#include <QWidget>

namespace {

int CurrentCommandMode() {
    return GetApp().CommandMode.GetMode();
}

} // namespace

// The state is read at the time of the call, not when the mouse event was queued. Callers handling
// a press or a drag add kMouseLeftButton themselves; a release passes the flags as they are read.
std::uint32_t CVeskView::MouseKeyFlags() {
    std::uint32_t flags = 0;
    if (Host().IsPrimaryButtonDown())
        flags |= kMouseLeftButton;
    if (Host().IsShiftDown())
        flags |= kMouseShift;
    if (Host().IsControlDown())
        flags |= kMouseControl;
    return flags;
}

// Skips a drag ahead to the newest queued input, so a slow step does not lag behind the mouse. x
// and y are changed for the caller, from screen to window coordinates; with nothing queued or no
// window they keep their values. The point is noted on the window, where StepToRelease looks for
// the last step.
void CVeskView::BeginDragStep(int& x, int& y) {
    const std::optional<QueuedMessage> newest = FlushInputMessages();
    ViewWindow* window = GetViewWindow();
    if (!newest || !window)
        return;
    const QPoint point = window->mapFromGlobal(QPoint(newest->screenX, newest->screenY));
    x = lastMouseX = point.x();
    y = lastMouseY = point.y();
    window->NoteStepAt(point);
}

// Gives a drag one last step when the button came up at another point than the last step. A drag
// last stepped at (10, 10) and released at (14, 10) steps once more at (14, 10); released at (10,
// 10) it does not.
void CVeskView::StepToRelease(int x, int y, bool secondary, const std::function<void()>& step) {
    ViewWindow* window = GetViewWindow();
    if (!window || window->LastPoint() == QPoint(x, y))
        return;
    // Once, whichever of the views a release passes through takes the step.
    window->NoteStepAt(QPoint(x, y));
    // At the release the button already counts as up, yet the step belongs to the drag, so the
    // released button is put back as down. The keys of the event being handled come first, the
    // host's present state second.
    MouseEventKeys keys = HandledMouseEventKeys().value_or(
        MouseEventKeys{Host().IsShiftDown(), Host().IsControlDown(), Host().IsAltDown(),
                       Host().IsPrimaryButtonDown(), Host().IsSecondaryButtonDown()});
    (secondary ? keys.secondary : keys.primary) = true;
    // The scope must be a named object: a temporary would end before step runs.
    const MouseEventKeysScope held(keys);
    step();
}

// Alt turns the left button into the right one, so such a press goes on to OnRightButtonDown.
// Otherwise the command mode chooses the drag, and in any mode but the three drag modes the press
// goes to the handle under the mouse.
void CVeskView::OnLeftButtonDown(int x, int y) {
    viewFlags &= ~kViewLeftPressMark;
    if (Host().IsAltDown()) {
        OnRightButtonDown(x, y);
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    switch (CurrentCommandMode()) {
    case kCommandModeMove:
        BeginPan();
        break;
    case kCommandModeZoom:
        BeginZoomBox();
        break;
    case kCommandModeTurn:
        BeginTurn();
        break;
    default:
        GrabHandleAt(MouseKeyFlags() | kMouseLeftButton, x, y, 0);
        break;
    }
}

// The order matters: the last step comes first, then the end of the drag, and the return to edit
// mode last, since the mode chooses which drag is ended. With Alt, OnRightButtonUp makes that
// return itself.
void CVeskView::OnLeftButtonUp(int x, int y) {
    if (Host().IsAltDown()) {
        OnRightButtonUp(x, y);
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    switch (CurrentCommandMode()) {
    case kCommandModeMove:
        StepToRelease(x, y, false, [this] { PanStep(); });
        EndPan();
        break;
    case kCommandModeZoom:
        StepToRelease(x, y, false, [this] { ZoomBoxStep(); });
        EndZoomBox();
        break;
    case kCommandModeTurn:
        StepToRelease(x, y, false, [this] { TurnStep(); });
        EndTurn();
        break;
    default:
        StepToRelease(x, y, false, [&] {
            DragGrabbedHandle(MouseKeyFlags() | kMouseLeftButton, x, y, ChorKeys());
        });
        ReleaseGrabbedHandle(MouseKeyFlags(), x, y);
        break;
    }
    ReturnToEditMode();
}

void CVeskView::OnLeftButtonDoubleClick(int x, int y) {
    if (Host().IsAltDown())
        return;
    lastMouseX = x;
    lastMouseY = y;
    Project* project = GetCurrentProject();
    VeskObject* current = project ? project->GetCurrentObject() : nullptr;
    if (!current)
        return;
    // A default command of -1 means the object has none, and the double click does nothing.
    const int command = current->GetDefaultCommand();
    if (command != -1)
        current->HandleCommand(command, 0);
}

// A left press with Alt also arrives here with the primary button down, so the Alt test keeps it
// from being marked as a right press during a left drag. In zoom mode either button draws the zoom
// box, and no menu opens.
void CVeskView::OnRightButtonDown(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    // A right press during a left drag is no request for the menu, and its release opens none.
    if (Host().IsPrimaryButtonDown() && !Host().IsAltDown())
        viewFlags |= kViewRightWhileLeft;
    else
        viewFlags &= ~kViewRightWhileLeft;
    if (CurrentCommandMode() == kCommandModeZoom) {
        BeginZoomBox();
        return;
    }
    if (HitBox* handle = HitTestManipulators(x, y, 0)) {
        // A handle stands for its object: the object's own menu, none without one.
        VeskObject* object = handle->owner ? handle->owner->object : nullptr;
        // The object's menu needs a native window handle, which only a DesktopHost gives. On
        // another host the cast yields null and no menu opens, but the press still counts as taken
        // by the handle.
        auto* desktop = dynamic_cast<DesktopHost*>(&Host());
        if (object && desktop && GetWidget())
            object->ShowContextMenu(desktop->WindowHandle(GetWidget()), x, y);
        return;
    }
    if (!(viewFlags & kViewRightWhileLeft))
        ShowContextMenu(x, y);
}

void CVeskView::OnRightButtonUp(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    if ((!Host().IsPrimaryButtonDown() || Host().IsAltDown()) &&
        CurrentCommandMode() == kCommandModeZoom) {
        // Passing true marks the secondary button as the one held during the last step.
        StepToRelease(x, y, true, [this] { ZoomBoxStep(); });
        EndZoomBox();
    }
    ReturnToEditMode();
}

void CVeskView::OnMouseMove(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    if (Host().IsPrimaryButtonDown()) {
        // x and y are passed by reference, so the handle drag below gets the newest point and not
        // the one this event came with.
        BeginDragStep(x, y);
        switch (CurrentCommandMode()) {
        case kCommandModeMove:
            PanStep();
            break;
        case kCommandModeZoom:
            ZoomBoxStep();
            break;
        case kCommandModeTurn:
            TurnStep();
            break;
        default:
            DragGrabbedHandle(MouseKeyFlags() | kMouseLeftButton, x, y, ChorKeys());
            break;
        }
    } else if (Host().IsSecondaryButtonDown()) {
        BeginDragStep(x, y);
        if (CurrentCommandMode() == kCommandModeZoom)
            ZoomBoxStep();
    }
}

int CVeskView::ChorKeys() const {
    // A choreography view keys what it drags in the objects' chor channels.
    return renderInfo && renderInfo->GetDocumentKind() == kDocumentChoreography ? 1 : 0;
}

// The coordinates are the window's own and are mapped to the screen for the popup. The popup is
// taken from the local menu, which therefore has to stay in scope until TrackPopupMenu returns.
void CVeskView::ShowContextMenu(int x, int y) {
    QWidget* window = GetWidget();
    if (!renderInfo || !window)
        return;
    CMenu menu(ViewContextMenu());
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    CMainFrame* mainFrame = GetMainFrame();
    MarkViewContextMenu(*popup, *renderInfo, mainFrame && mainFrame->PropertiesBar().isVisible());
    AdjustContextMenu(*popup);
    popup->TrackPopupMenu(window->mapToGlobal(QPoint(x, y)),
                          CommandRoute(this, GetDocument(), nullptr, nullptr, nullptr));
}

void CVeskView::OnKeyDown(int key) {
    if (key == kVirtualKeyShift || key == kVirtualKeyControl) {
        // The arrow is set first because SetModeCursor leaves the cursor alone over a handle while
        // Shift or Control is down; without it the handle's cursor would stay.
        SetSystemCursor(kSystemCursorArrow);
        SetModeCursor();
    } else if (key == kVirtualKeyApps) {
        ShowContextMenu(lastMouseX, lastMouseY);
    }
}

void CVeskView::OnKeyUp(int key) {
    if (key == kVirtualKeyShift || key == kVirtualKeyControl)
        SetModeCursor();
}

// Escape works in two stages: from a drag mode it goes back to edit mode, and in edit mode it puts
// the manipulator back to its standard mode.
void CVeskView::OnEditMode() {
    // Escape during a drag: the drag ends where it got to before the mode changes under it.
    if (ViewWindow* window = GetViewWindow())
        window->EndDrag();
    if (CurrentCommandMode() == kCommandModeEdit)
        OnStandardMode();
    else
        ReturnToEditMode();
}

// Releases call this in edit mode too, and the early return then leaves a handle's cursor in
// place.
void CVeskView::ReturnToEditMode() {
    if (CurrentCommandMode() == kCommandModeEdit)
        return;
    GetApp().CommandMode.SetMode(kCommandModeEdit);
    SetSystemCursor(kSystemCursorArrow);
}

// The first match wins: the cursor of a drag mode, the grabbed handle, the handle under the mouse,
// then the arrow. The grabbed handle comes before the hit test because a drag can take the mouse
// off its box. Returns true when a mode's or a handle's cursor was chosen.
bool CVeskView::SetModeCursor() {
    int cursor = 0;
    switch (CurrentCommandMode()) {
    case kCommandModeMove:
        cursor = kCursorMove;
        break;
    case kCommandModeZoom:
        cursor = kCursorZoom;
        break;
    case kCommandModeTurn:
        cursor = kCursorTurn;
        break;
    default:
        break;
    }
    if (cursor) {
        ShowModeStatusText();
        SetResourceCursor(cursor);
        return true;
    }
    if (HitBox* grabbed = GrabbedHandle()) {
        SetHandleCursor(grabbed->cursorId);
        return true;
    }
    HitBox* handle = HitTestManipulators(lastMouseX, lastMouseY, 0);
    if (!handle) {
        ShowModeStatusText();
        SetSystemCursor(kSystemCursorArrow);
        return false;
    }
    if (handle->promptId == kNoPrompt)
        ShowModeStatusText();
    else
        ShowPromptStatusText(handle->promptId);
    // The handle's prompt is already shown by now; only its cursor is held back while one of these
    // keys is down.
    if (Host().IsShiftDown() || Host().IsControlDown())
        return false;
    SetHandleCursor(handle->cursorId);
    return true;
}

// cursorId_ holds both kinds of cursor in one number, resource ids as they are and system ids
// negated, so resource 5 and system 5 are kept apart as 5 and -5. Setting the current cursor again
// does nothing.
void CVeskView::SetResourceCursor(int id) {
    if (cursorId_ == id)
        return;
    cursorId_ = id;
    if (QWidget* window = GetWidget())
        window->setCursor(ProgramCursor(id));
}

void CVeskView::SetSystemCursor(int id) {
    if (cursorId_ == -id)
        return;
    cursorId_ = -id;
    if (QWidget* window = GetWidget())
        window->setCursor(SystemCursorShape(id));
}

// Ids from kFirstSystemHandleCursor up carry a system cursor in their low 16 bits; the mask turns
// 0x10005 into 5.
void CVeskView::SetHandleCursor(int id) {
    if (id < kFirstSystemHandleCursor)
        SetResourceCursor(id);
    else
        SetSystemCursor(id & 0xffff);
}
