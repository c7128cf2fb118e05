// A menu built from a menu resource: items addressed by command id, checks, radio marks and
// enabling set by hand or by the commands' update handlers, and a popup that sends the chosen
// command along a route.
#pragma once

#include "framework/CommandTarget.h"
#include "framework/MenuResource.h"
#include "platform/ContextMenu.h"

#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

class CMenu : public ContextMenu {
public:
    explicit CMenu(const MenuTemplate& items);
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // The menu of resource `resourceId`; null when the program has no such resource.
    static std::unique_ptr<CMenu> LoadMenu(int resourceId);
    // The command an item of a CMenu sends; 0 for popups, separators and foreign actions.
    static int CommandOf(const QAction* action);
    // Makes an item added to the menu by hand send `id`, as the items of the template do.
    static void SetCommandOf(QAction& action, int id);

    QMenu* GetQMenu() const { return menu_; }
    int GetMenuItemCount() const;
    // The popup at position `index` among the items, or null when that item is no popup.
    CMenu* GetSubMenu(int index) const;
    // The item of the command here or in any popup below; null when there is none.
    QAction* FindItem(int id) const;
    // Each answers false when no item has the command.
    bool CheckMenuItem(int id, bool checked) override;
    bool EnableMenuItem(int id, bool enabled) override;
    // Shows the command's item in bold; the other items lose that look.
    bool SetDefaultItem(int id) override;
    // Adds the items after the last, as the template's are, so that checks and updates reach
    // them too.
    void AppendMenu(const MenuTemplate& items) { Build(items); }
    // Marks `id` and unmarks the other items of the range, as a radio group.
    bool CheckMenuRadioItem(int first, int last, int id);
    // Every item here and below takes what its command's update handler along the route says.
    void UpdateItems(const CommandRoute& route);
    // Puts the command items `items` in place of the items of commands first-last, where the
    // first of them was;
    // false, changing nothing, when no item has a command in the range.
    bool ReplaceItems(int first, int last, const MenuTemplate& items);
    // Opens at a screen point, waits for a choice and sends it along the route; answers the
    // chosen command, 0 when the menu closed without one.
    int TrackPopupMenu(QPoint screenPoint, const CommandRoute& route);

    // What opens popups and answers the chosen item (null: none chosen). Tests put a runner of
    // their own here to choose without a modal loop; null restores the real one.
    using PopupRunner = std::function<QAction*(QMenu& menu, QPoint screenPoint)>;
    static void SetPopupRunner(PopupRunner runner);

private:
    CMenu(const MenuTemplate& items, QMenu* menu);
    void Build(const MenuTemplate& items);
    std::vector<QAction*> CommandItems() const;
    QAction* MakeCommandItem(const MenuItemTemplate& item);
    static void Apply(const CommandUpdate& update, QAction& item);

    QMenu* menu_ = nullptr;
    bool ownsMenu_ = false;
    struct Entry {
        QAction* action = nullptr;
        std::unique_ptr<CMenu> popup;
    };
    std::vector<Entry> entries_;
};
