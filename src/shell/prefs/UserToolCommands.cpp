// The user tools of the main frame.
#include "shell/prefs/UserToolCommands.h"

#include "app/ProfileFiles.h"
#include "foundation/StringMessages.h"
#include "framework/CMenu.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ShellStringIds.h"
#include "shell/frame/CMainFrame.h"
#include "shell/prefs/RunUserTool.h"

#include <QMenu>

// Everything from the item with the first tool's command to the popup's end is taken for tool
// entries and replaced, so no other item may be put behind them.
void UpdateToolsMenu(QMenu& popup, const std::vector<SECUserTool>& tools) {
    QList<QAction*> items = popup.actions();
    qsizetype first = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (CMenu::CommandOf(items[i]) == kCommandFirstUserTool) {
            first = i;
            break;
        }
    if (first >= 0) {
        for (qsizetype i = items.size() - 1; i >= first; --i) {
            // removeAction only takes the item off the popup; the delete is what frees it.
            popup.removeAction(items[i]);
            delete items[i];
        }
        // The list drops the deleted actions too, or `last` below would point at one of them.
        items.resize(first);
    }
    QAction* last = items.isEmpty() ? nullptr : items.back();
    if (!tools.empty()) {
        // The separator of an earlier opening is still there and is used again, so reopening the
        // menu adds no second one. A popup with fewer than two other items gets none.
        if (items.size() > 1 && !last->isSeparator())
            popup.addSeparator();
        for (std::size_t i = 0; i < tools.size(); ++i) {
            QAction* item = popup.addAction(QString::fromStdString(tools[i].menuText));
            // The id carries the position: the third tool gets 45102 + 2 = 45104, and OnUserTool
            // subtracts to find it again.
            CMenu::SetCommandOf(*item, kCommandFirstUserTool + static_cast<int>(i));
        }
    } else if (last && last->isSeparator() && items.size() > 1) {
        popup.removeAction(last);
    }
}

void OnUserTool(CMainFrame& frame, int id) {
    const int index = id - kCommandFirstUserTool;
    // The command range is fixed while the list may be shorter, so the index is checked against
    // the list.
    if (index < 0 || index >= static_cast<int>(frame.UserToolList.size()))
        return;
    // A copy: the program may run while the Customize sheet replaces the list.
    const SECUserTool tool = frame.UserToolList[static_cast<std::size_t>(index)];
    Host().BeginWaitCursor();
    const bool ran = RunUserTool(tool);
    Host().EndWaitCursor();
    if (!ran)
        ShowMessageById(kStringCannotExecuteTool, kMessageInformation);
}

void AttachUserTools(CMainFrame& frame) {
    frame.UserToolList.clear();
    ReadUserToolsFile(ProfileFilePath(kUserToolsFileName), frame.UserToolList);
    frame.OnCommandRange(kCommandFirstUserTool, kCommandLastUserTool,
                         [&frame](int id) { OnUserTool(frame, id); });
    // The test runs at each update, so a list changed later counts at once. With two tools, 45103
    // gives 1 < 2 and is enabled, while 45104 gives 2 < 2 and is disabled. `id` is captured by
    // value because the loop goes on changing it.
    for (int id = kCommandFirstUserTool; id <= kCommandLastUserTool; ++id)
        frame.OnUpdate(id, [&frame, id](CommandUpdate& update) {
            update.Enable(id - kCommandFirstUserTool < static_cast<int>(frame.UserToolList.size()));
        });
    frame.PrepareMenus([&frame](CMenu& menu) {
        const QString toolsTitle = QString::fromStdString(LoadStringText(kStringToolsMenu));
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CMenu* popup = menu.GetSubMenu(i);
            if (!popup || popup->GetQMenu()->title() != toolsTitle)
                continue;
            // The connection below has the frame as its context, so it ends when either the popup
            // or the frame is destroyed.
            QMenu* shown = popup->GetQMenu();
            // Connected after the frame's own update of the popup, so it runs after it.
            QObject::connect(shown, &QMenu::aboutToShow, &frame,
                             [&frame, shown] { UpdateToolsMenu(*shown, frame.UserToolList); });
        }
    });
}
