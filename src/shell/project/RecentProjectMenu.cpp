// The recent-project items of the Project menu.
#include "shell/project/RecentProjectMenu.h"

#include "app/RecentFileList.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CMenu.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/COstrelApp.h"

#include <QAction>
#include <QMenu>

namespace {

// Rebuilds the recent-project items each time their menu is about to show. AttachRecentProjectMenu
// hands PrepareMenus a callback that finds the first command's item and its menu and connects to
// aboutToShow; there, items bearing this object name are deleted and new ones made from the
// current list. The name is the sole mark that tells them from the menu's other items.
const char* const kEntryItemName = "RecentProjectEntry";

QMenu* MenuOf(QAction* action) {
    for (QObject* owner : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            return menu;
    return nullptr;
}

} // namespace

QString RecentProjectItemText(const RecentFileList& list, int index) {
    QString name = QString::fromStdString(list.GetDisplayName(index).CStr());
    // Doubling keeps an ampersand in the name from becoming a mnemonic: index 1 with "A&B" gives
    // "&2 A&&B". The name is inserted last, so a percent sign with a digit in it is not taken for
    // a placeholder.
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(name);
}

void AttachRecentProjectMenu(CMDIFrameWnd& frame, std::function<RecentFileList*()> list,
                             std::function<void(int command)> open) {
    frame.PrepareMenus([list, open](CMenu& bar) {
        QAction* first = bar.FindItem(kCommandRecentProjectFirst);
        QMenu* menu = first ? MenuOf(first) : nullptr;
        if (!menu)
            return;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, first, list, open] {
            // actions() returns a copy of the list, so deleting an item, which also takes it out
            // of the menu, does not disturb the loop.
            for (QAction* action : menu->actions())
                if (action->objectName() == QLatin1String(kEntryItemName))
                    delete action;
            const RecentFileList* entries = list();
            const int count = entries ? entries->GetCount() : 0;
            const QList<QAction*> actions = menu->actions();
            const int firstIndex = static_cast<int>(actions.indexOf(first));
            // Looked up after the old items are gone, since it could otherwise point to a deleted
            // one. Null makes insertAction append at the end.
            QAction* before = firstIndex + 1 < actions.size() ? actions[firstIndex + 1] : nullptr;
            // Entry 0 gets no item, as the first command's own item stands there. The second limit
            // keeps commands within the reserved range, and inserting each item before the same
            // action preserves the list's order.
            for (int index = 1; index < count &&
                                index < kCommandRecentProjectLast - kCommandRecentProjectFirst + 1;
                 ++index) {
                auto* item = new QAction(RecentProjectItemText(*entries, index), menu);
                item->setObjectName(QLatin1String(kEntryItemName));
                const int command = kCommandRecentProjectFirst + index;
                QObject::connect(item, &QAction::triggered, menu,
                                 [open, command] { open(command); });
                menu->insertAction(before, item);
            }
        });
    });
}
