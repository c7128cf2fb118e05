// The main frame's Options, View Settings, Tip of the Day and context-help commands.
#include "shell/frame/CMainFrame.h"

#include "framework/CMDIChildWnd.h"
#include "framework/CMenu.h"
#include "framework/CommandPrompt.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/ViewKinds.h"
#include "shell/core/CVeskView.h"
#include "shell/frame/CViewSettingsDlg.h"
#include "shell/prefs/CTipDlg.h"
#include "shell/prefs/CVK3DPropertySheet.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWhatsThis>

#include <vector>

namespace {

// The command an action of a menu or a toolbar sends; 0 for none.
int CommandOfAction(const QAction* action) {
    // The command known to CMenu wins, and the action's own data is the fallback. Data that is
    // empty or not a number converts to 0, which the callers read as no command.
    const int command = CMenu::CommandOf(action);
    return command != 0 ? command : action->data().toInt();
}

} // namespace

void CMainFrame::AddOptionsSheetCommands() {
    OnCommand(kCommandOptions, [this] { OnOptions(); });
    OnCommand(kCommandTipOfTheDay, [this] { OnTipOfTheDay(); });
    OnCommand(kCommandContextHelp, [this] { OnContextHelp(); });
}

void CMainFrame::OnOptions() {
    RunOptionsSheet();
}

void CMainFrame::OnTipOfTheDay() {
    CTipDlg dialog(tipsFolder, this);
    dialog.DoModal();
}

void CMainFrame::OnContextHelp() {
    // No help file ships: what a command does is its prompt.
    std::vector<QAction*> actions;
    // findChildren searches the whole tree below the frame, so actions owned by toolbars and other
    // child widgets are found too.
    for (QAction* action : findChildren<QAction*>())
        actions.push_back(action);
    // The menu bar's menus belong to the frame's menu, not to the window.
    const QList<QAction*> menus = menuBar()->actions();
    std::vector<QAction*> pending(menus.begin(), menus.end());
    // Walks the menus with a stack instead of recursion: each item taken off is collected, and the
    // items of its submenu are pushed for later. An action met twice does no harm, since it just
    // gets the same text again.
    while (!pending.empty()) {
        QAction* item = pending.back();
        pending.pop_back();
        actions.push_back(item);
        if (QMenu* below = item->menu())
            for (QAction* inner : below->actions())
                pending.push_back(inner);
    }
    // Separators and other actions without a command keep whatever text they had.
    for (QAction* action : actions)
        if (const int command = CommandOfAction(action); command != 0)
            action->setWhatsThis(QString::fromStdString(CommandPromptText(command)));
    // From here Qt shows the What's This text of the next thing clicked, so the texts have to be
    // set before this call.
    QWhatsThis::enterWhatsThisMode();
}

// Returns true when the click was used, which includes a cancelled dialog. It returns false when
// the pane has no view settings or the active window has no CVeskView with a render context.
bool CMainFrame::OnStatusBarClick(const QPoint& point) {
    // Stays -1 when the point lies in no pane; the first pane that contains it wins.
    int pane = -1;
    for (int index = 0; index < statusBar_->GetPaneCount(); ++index)
        if (statusBar_->GetItemRect(index).contains(point)) {
            pane = index;
            break;
        }
    if (!IsViewSettingsPane(pane))
        return false;
    CMDIChildWnd* frame = MDIGetActive();
    auto* view = frame ? dynamic_cast<CVeskView*>(frame->GetActiveView()) : nullptr;
    RenderInfo* context = view ? view->renderInfo : nullptr;
    if (!context)
        return false;
    CViewSettingsDlg dialog(this);
    // The dialog starts from the context's present values and is also told which pane was clicked.
    dialog.Fill(pane, *context);
    // Nothing has been written to the context yet, so cancelling leaves the view as it was.
    if (dialog.DoModal() != kIdOk)
        return true;
    context->panX = dialog.offsetX;
    context->panY = dialog.offsetY;
    const float angles[3] = {dialog.rotation1, dialog.rotation2, dialog.rotation3};
    // The same three angles go into both arrays, so the current and the user angles are equal
    // afterwards.
    for (int axis = 0; axis < 3; ++axis) {
        context->viewAngles[axis] = angles[axis];
        context->userViewAngles[axis] = angles[axis];
    }
    // The dialog holds the zoom as a percentage: 150 becomes a factor of 1.5.
    context->SetZoom(dialog.zoom / 100.0f);
    // Comes last, when the context already holds the new offset, angles and zoom.
    view->SetViewAngle(kBirdsEyeViewIndex);
    return true;
}
