// The commands every view answers first: the command modes, the grid, redraws, the frame
// number's edit, closing all windows, and the status panes of pan, angles and zoom.
#include "platform/ids/CommandIds.h"
#include "shell/core/CVeskView.h"

#include "app/CommandModeContainer.h"
#include "app/VeskApp.h"
#include "framework/CControlBar.h"
#include "platform/HostServices.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewCursors.h"
#include "shell/frame/CMainFrame.h"

#include <QLineEdit>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

namespace {

// A pane's number: the value truncated toward zero, as "%d"; values past the integers stop at
// their ends, and a value that is no number shows 0.
std::string PaneNumber(float value) {
    const double truncated = std::trunc(static_cast<double>(value));
    int number = 0;
    // Both ends are tested before the cast, since casting a double outside the range of int is
    // undefined. A NaN fails both comparisons and then the isnan test, so number keeps its 0. For
    // example -3.7 gives -3 and 3e9 gives 2147483647.
    if (truncated >= std::numeric_limits<int>::max())
        number = std::numeric_limits<int>::max();
    else if (truncated <= std::numeric_limits<int>::min())
        number = std::numeric_limits<int>::min();
    else if (!std::isnan(truncated))
        number = static_cast<int>(truncated);
    // The longest text is -2147483648, 11 characters and the terminator, so 16 bytes are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    return text;
}

bool IsCommandMode(int mode) {
    return GetApp().CommandMode.GetMode() == mode;
}

// The Frame bar's number edit, while the main frame has one.
QLineEdit* FrameNumberEdit() {
    CMainFrame* frame = GetMainFrame();
    return frame ? qobject_cast<QLineEdit*>(frame->FrameBar().GetDlgItem(kCommandFrameNumber))
                 : nullptr;
}

// The link is read after RedrawViews returns, so a document must outlive its own redraw.
void RedrawEveryOpenDocument() {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        document->RedrawViews();
}

} // namespace

void CVeskView::AddCommands() {
    OnCommand(kCommandEditMode, [this] { OnEditMode(); });
    OnCommand(kCommandMove, [this] { EnterDragMode(kCommandModeMove, kCursorMove); });
    OnCommand(kCommandZoom, [this] { OnZoom(); });
    OnCommand(kCommandTurn, [this] { EnterDragMode(kCommandModeTurn, kCursorTurn); });
    // The init capture copies mode because a lambda could not capture a structured binding by name
    // before C++20.
    for (const auto& [command, mode] :
         {std::pair{kCommandMove, kCommandModeMove}, std::pair{kCommandZoom, kCommandModeZoom},
          std::pair{kCommandTurn, kCommandModeTurn}})
        OnUpdate(command,
                 [mode = mode](CommandUpdate& update) { update.SetCheck(IsCommandMode(mode)); });

    OnCommand(kCommandToggleGrid, [this] {
        if (!renderInfo)
            return;
        if (renderInfo->IsGridOn())
            renderInfo->SetGridOff();
        else
            renderInfo->SetGridOn();
        if (CVeskDoc* document = GetVeskDocument())
            document->RedrawViews();
    });
    OnCommand(kCommandRedraw, [this] {
        // Shift is tested before Control, so with both held every open document is redrawn.
        // Control alone draws just this view and then refreshes its manipulators; with neither,
        // the views of this document are redrawn.
        if (Host().IsShiftDown()) {
            RedrawEveryOpenDocument();
        } else if (Host().IsControlDown()) {
            DrawNow();
            RefreshManipulators();
        } else if (CVeskDoc* document = GetVeskDocument()) {
            document->RedrawViews();
        }
    });

    OnCommand(kCommandEditFrameNumber, [] {
        if (QLineEdit* edit = FrameNumberEdit()) {
            edit->setFocus(Qt::ShortcutFocusReason);
            // Selecting the whole text also brings the caret into view.
            edit->selectAll();
        }
    });
    OnUpdate(kCommandEditFrameNumber, [](CommandUpdate& update) {
        const QLineEdit* edit = FrameNumberEdit();
        update.Enable(edit && edit->isEnabled());
    });

    OnCommand(kCommandCloseAllWindows, [] { CloseAllDocuments(); });
    OnUpdate(kCommandCloseAllWindows,
             [](CommandUpdate& update) { update.Enable(AnyOpenDocumentHasView()); });

    // The getter is a plain function pointer, which lambdas without captures convert to. It is
    // captured by value because it is a parameter of pane and is gone when the handler runs.
    // Without render info no text is set.
    auto pane = [this](int id, float (*value)(const RenderInfo&)) {
        OnUpdate(id, [this, value](CommandUpdate& update) {
            if (renderInfo)
                update.SetText(PaneNumber(value(*renderInfo)));
        });
    };
    pane(kPanePanX, [](const RenderInfo& view) { return view.panX; });
    pane(kPanePanY, [](const RenderInfo& view) { return view.panY; });
    pane(kPaneAngle1, [](const RenderInfo& view) { return view.viewAngles[0]; });
    pane(kPaneAngle3, [](const RenderInfo& view) { return view.viewAngles[2]; });
    pane(kPaneAngle2, [](const RenderInfo& view) { return view.viewAngles[1]; });
    // The zoom is shown in percent and cut to a whole number: 1.5 shows 150 and 0.128 shows 12.
    pane(kPaneZoom, [](const RenderInfo& view) { return view.Zoom() * 100; });
}

// With Shift the view is fitted at once and the command mode stays as it was, so no zoom drag is
// started.
void CVeskView::OnZoom() {
    if (Host().IsShiftDown()) {
        ZoomToFit();
        DrawNow();
        RefreshManipulators();
    } else {
        EnterDragMode(kCommandModeZoom, kCursorZoom);
    }
}

// The mode is held by the application and so applies to the other views too, while the cursor is
// set for this view alone. It lasts until ReturnToEditMode, which the button releases call, so one
// command serves one drag.
void CVeskView::EnterDragMode(int mode, int cursorId) {
    GetApp().CommandMode.SetMode(mode);
    SetResourceCursor(cursorId);
}
