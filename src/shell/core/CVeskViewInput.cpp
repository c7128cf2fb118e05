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
#include "framework/SystemCursors.h"
#include "framework/VirtualKeys.h"
#include "platform/HostServices.h"
#include "platform/ShellMessages.h"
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

void CVeskView::OnLeftButtonDown(int x, int y) {
    viewFlags &= ~kViewLeftPressMark;
    if (Host().IsAltDown()) {
        OnRightButtonDown(x, y);
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    stepX_ = x;
    stepY_ = y;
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

void CVeskView::OnLeftButtonUp(int x, int y) {
    if (Host().IsAltDown()) {
        OnRightButtonUp(x, y);
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    // A step flushes the moves queued behind it, the newest among them: a release away from
    // where the last step went takes that step first, so the drag ends where the button rose.
    const bool beyondLastStep = x != stepX_ || y != stepY_;
    switch (CurrentCommandMode()) {
    case kCommandModeMove:
        if (beyondLastStep)
            PanStep();
        EndPan();
        break;
    case kCommandModeZoom:
        if (beyondLastStep)
            ZoomBoxStep();
        EndZoomBox();
        break;
    case kCommandModeTurn:
        if (beyondLastStep)
            TurnStep();
        EndTurn();
        break;
    default:
        if (beyondLastStep)
            DragGrabbedHandle(MouseKeyFlags() | kMouseLeftButton, x, y, ChorKeys());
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
    const int command = current->GetDefaultCommand();
    if (command != -1)
        current->HandleCommand(command, 0);
}

void CVeskView::OnRightButtonDown(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    stepX_ = x;
    stepY_ = y;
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
        if (x != stepX_ || y != stepY_)
            ZoomBoxStep();
        EndZoomBox();
    }
    ReturnToEditMode();
}

void CVeskView::OnMouseMove(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    if (Host().IsPrimaryButtonDown()) {
        // A drag step draws the whole view; moves that queued up meanwhile are stale.
        FlushInputMessages();
        stepX_ = x;
        stepY_ = y;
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
        FlushInputMessages();
        stepX_ = x;
        stepY_ = y;
        if (CurrentCommandMode() == kCommandModeZoom)
            ZoomBoxStep();
    }
}

int CVeskView::ChorKeys() const {
    // A choreography view keys what it drags in the objects' chor channels.
    return renderInfo && renderInfo->GetDocumentKind() == kDocumentChoreography ? 1 : 0;
}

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

void CVeskView::OnEditMode() {
    if (CurrentCommandMode() == kCommandModeEdit)
        OnStandardMode();
    else
        ReturnToEditMode();
}

void CVeskView::ReturnToEditMode() {
    if (CurrentCommandMode() == kCommandModeEdit)
        return;
    GetApp().CommandMode.SetMode(kCommandModeEdit);
    SetSystemCursor(kSystemCursorArrow);
}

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
    if (Host().IsShiftDown() || Host().IsControlDown())
        return false;
    SetHandleCursor(handle->cursorId);
    return true;
}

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

void CVeskView::SetHandleCursor(int id) {
    if (id < kFirstSystemHandleCursor)
        SetResourceCursor(id);
    else
        SetSystemCursor(id & 0xffff);
}
