// The main frame's bar visibility: the toggle commands, the bars' context menu and the Toolbars
// dialog.
#include "shell/frame/CMainFrame.h"

#include "app/Project.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/ShellStringIds.h"
#include "platform/ids/StringIds.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/frame/CToolbarsDialog.h"

#include <QLayout>
#include <QMenu>

namespace {

// The toggle command of each bar of the Toolbars dialog, in its order.
constexpr int kBarToggleCommands[] = {kCommandToggleStandardBar,   kBarTools,
                                      kCommandToggleFrameBar,      kCommandToggleModeBar,
                                      kCommandToggleNavigationBar, kCommandToggleManipulatorModeBar,
                                      kCommandToggleLibraries,     kCommandToggleWorkspace};

// Pairs the string id of a menu item's text with the command it sends. The same command is also
// asked for its update state, which gives the item its check mark.
struct MenuBarItem {
    int caption;
    int command;
};

// The bar items of the context menu after the panels: the six toolbars.
constexpr MenuBarItem kContextToolbars[] = {
    {kStringStandardBar, kCommandToggleStandardBar},
    {kStringToolsBar, kBarTools},
    {kStringFrameBar, kCommandToggleFrameBar},
    {kStringModeBar, kCommandToggleModeBar},
    {kStringNavigationBar, kCommandToggleNavigationBar},
    {kStringManipulatorModeBar, kCommandToggleManipulatorModeBar}};
// Properties has no entry in kBarToggleCommands, so its toggle is registered separately in
// AddBarCommands. The other two are in both tables.
constexpr MenuBarItem kContextPanels[] = {{kStringProperties, kCommandToggleProperties},
                                          {kStringProjectWorkspace, kCommandToggleWorkspace},
                                          {kStringLibrariesBar, kCommandToggleLibraries}};

} // namespace

// The order must match kBarToggleCommands index for index, because AddBarCommands pairs the two by
// position: index 6 is kCommandToggleLibraries there and librariesBar_ here. A bar added to one
// list has to be added at the same place in the other, and the array size raised.
std::array<QWidget*, 8> CMainFrame::ListedBars() const {
    return {standardBar_,   toolsBar_,           frameBar_,     modeBar_,
            navigationBar_, manipulatorModeBar_, librariesBar_, projectWorkspaceBar_};
}

// The toggle commands and the Toolbars dialog both change bars through this method. A null bar is
// ignored.
void CMainFrame::ShowControlBar(QWidget* bar, bool show) {
    if (bar)
        bar->setVisible(show);
}

void CMainFrame::AddBarCommands() {
    for (std::size_t index = 0; index < std::size(kBarToggleCommands); ++index) {
        // The handler captures the index, not the pointer, so the bar is looked up again each time
        // the command runs.
        OnCommand(kBarToggleCommands[index], [this, index] {
            QWidget* bar = ListedBars()[index];
            // isHidden tells whether the bar itself was hidden, while isVisible would also be
            // false whenever the frame is not on screen. The check mark below uses the same test,
            // so toggle and mark agree.
            ShowControlBar(bar, bar->isHidden());
        });
        OnUpdate(kBarToggleCommands[index], [this, index](CommandUpdate& update) {
            update.SetCheck(!ListedBars()[index]->isHidden());
        });
    }
    // Both commands toggle the panel, but the check mark is set only for kCommandToggleProperties.
    for (int command : {kCommandToggleProperties, kCommandProperties})
        OnCommand(command, [this] { ShowControlBar(propertiesBar_, propertiesBar_->isHidden()); });
    OnUpdate(kCommandToggleProperties,
             [this](CommandUpdate& update) { update.SetCheck(!propertiesBar_->isHidden()); });
    OnCommand(kCommandToolbars, [this] { OnToolbars(); });
    // Without a document window there is no document to set the frame of; without a project
    // there is no frame at all, to show or to keep for the next window.
    for (int command : {kCommandFrameNumber, kCommandFrameScrubber})
        OnUpdate(command, [this](CommandUpdate& update) {
            update.Enable(MDIGetActive() != nullptr);
            // With a project the text and the frame held by the bar are left as they are; only the
            // enabled state has been set.
            if (GetCurrentProject())
                return;
            update.SetText("");
            if (frameToolBar_)
                frameToolBar_->ForgetFrame();
        });
}

// Asks the route for the state of both frame commands and passes the two results on, so the bar's
// controls follow the same rules as the commands.
void CMainFrame::UpdateBarControls(const CommandRoute& route) {
    if (frameToolBar_)
        frameToolBar_->FollowCommands(route.Update(kCommandFrameNumber),
                                      route.Update(kCommandFrameScrubber));
}

// QMainWindow calls this when its context menu is wanted. The menu is built anew each time, so the
// check marks need setting only once, from the state at that moment.
QMenu* CMainFrame::createPopupMenu() {
    auto* menu = new QMenu(this);
    auto addItem = [this, menu](const MenuBarItem& item) {
        QAction* action = menu->addAction(QString::fromStdString(LoadStringText(item.caption)));
        action->setCheckable(true);
        action->setChecked(Route().Update(item.command).checked);
        const int command = item.command;
        // The item sends the command instead of touching the bar, so the handlers of
        // AddBarCommands stay the one place where a toggle is carried out.
        connect(action, &QAction::triggered, this, [this, command] { SendCommand(command); });
    };
    menu->addSeparator();
    for (const MenuBarItem& item : kContextPanels)
        addItem(item);
    menu->addSeparator();
    for (const MenuBarItem& item : kContextToolbars)
        addItem(item);
    menu->addSeparator();
    QAction* toolbars =
        menu->addAction(QString::fromStdString(LoadStringText(kStringToolbarsItem)));
    connect(toolbars, &QAction::triggered, this, [this] { SendCommand(kCommandToolbars); });
    return menu;
}

// The dialog gets the bars and two callbacks: one shows or hides a bar, the other lays the frame
// out. It needs no knowledge of CMainFrame's members for either.
void CMainFrame::OnToolbars() {
    CToolbarsDialog dialog(
        ListedBars(), [this](QWidget* bar, bool show) { ShowControlBar(bar, show); },
        [this] {
            // activate redoes the layout at once instead of waiting for the event loop, so bar
            // changes take their space while the dialog is still open.
            if (QLayout* frameLayout = layout())
                frameLayout->activate();
        },
        this);
    dialog.Run();
}

// Replaces all buttons but the first: index 0 is never deleted, and the new ones are added after
// it. Deleting from the end keeps the remaining indices valid; with four buttons the order is 3,
// 2, 1.
void CMainFrame::RefillToolsBar(const std::vector<ToolButtonInfo>& buttons) {
    for (int index = toolsBar_->GetButtonCount() - 1; index >= 1; --index)
        toolsBar_->DeleteButton(index);
    for (const ToolButtonInfo& button : buttons)
        toolsBar_->AddButton(button);
    // The bar takes its new size first; then the frame's layout is marked stale so that it is
    // worked out again with that size.
    toolsBar_->adjustSize();
    if (QLayout* frameLayout = layout())
        frameLayout->invalidate();
}
