// Menus built from menu resources.
#include "framework/CMenu.h"

#include "framework/CommandPrompt.h"
#include "framework/MouseEventKeys.h"

#include <QAction>
#include <QFont>
#include <QMenu>

#include <algorithm>

namespace {

// Only command items carry this property, so its absence is what tells popups and separators from
// commands.
const char* const kCommandProperty = "veskCommand";

// One runner shared by every menu, made on the first call; it stays empty until SetPopupRunner
// gives one.
CMenu::PopupRunner& Runner() {
    static CMenu::PopupRunner runner;
    return runner;
}

} // namespace

CMenu::CMenu(const MenuTemplate& items) : menu_(new QMenu), ownsMenu_(true) {
    Build(items);
}

// Wraps a QMenu that Build made as a child of the menu above, so Qt deletes it together with that
// parent.
CMenu::CMenu(const MenuTemplate& items, QMenu* menu) : menu_(menu) {
    Build(items);
}

// The nested wrappers go first, while the QMenus they point to still exist; deleting the root
// QMenu then takes its child menus and actions along.
CMenu::~CMenu() {
    entries_.clear();
    if (ownsMenu_)
        delete menu_;
}

std::unique_ptr<CMenu> CMenu::LoadMenu(int resourceId) {
    const MenuTemplate* items = FindMenuResource(resourceId);
    return items ? std::make_unique<CMenu>(*items) : nullptr;
}

// 0 stands for no command: a null action, a popup or a separator, whose missing property converts
// to 0.
int CMenu::CommandOf(const QAction* action) {
    return action ? action->property(kCommandProperty).toInt() : 0;
}

void CMenu::SetCommandOf(QAction& action, int id) {
    action.setProperty(kCommandProperty, id);
}

void CMenu::Build(const MenuTemplate& items) {
    for (const MenuItemTemplate& item : items) {
        Entry entry;
        // An item with text but no id is a popup even when it has no items yet; with neither text,
        // id nor items it is a separator.
        if (!item.popup.empty() || (item.id == 0 && !item.text.empty())) {
            auto* popup = new QMenu(QString::fromStdString(item.text), menu_);
            entry.popup.reset(new CMenu(item.popup, popup));
            entry.action = menu_->addMenu(popup);
        } else if (item.id == 0) {
            entry.action = menu_->addSeparator();
        } else {
            entry.action = MakeCommandItem(item);
            menu_->addAction(entry.action);
        }
        // Separators get an entry too, so the indexes GetSubMenu takes count them.
        entries_.push_back(std::move(entry));
    }
}

QAction* CMenu::MakeCommandItem(const MenuItemTemplate& item) {
    auto* action = new QAction(QString::fromStdString(item.text), menu_);
    action->setProperty(kCommandProperty, item.id);
    action->setStatusTip(QString::fromStdString(CommandPromptText(item.id)));
    action->setToolTip(QString::fromStdString(CommandShortName(item.id)));
    return action;
}

int CMenu::GetMenuItemCount() const {
    return static_cast<int>(entries_.size());
}

CMenu* CMenu::GetSubMenu(int index) const {
    if (index < 0 || index >= GetMenuItemCount())
        return nullptr;
    return entries_[static_cast<std::size_t>(index)].popup.get();
}

// Depth first, in the order shown. The pointers hold only until ReplaceItems deletes items, so the
// list is gathered anew for each use.
std::vector<QAction*> CMenu::CommandItems() const {
    std::vector<QAction*> items;
    for (const Entry& entry : entries_) {
        if (entry.popup) {
            const std::vector<QAction*> below = entry.popup->CommandItems();
            items.insert(items.end(), below.begin(), below.end());
        } else if (CommandOf(entry.action) != 0) {
            items.push_back(entry.action);
        }
    }
    return items;
}

// When several items share an id, the first in menu order is taken, so CheckMenuItem and
// EnableMenuItem change that one alone.
QAction* CMenu::FindItem(int id) const {
    for (QAction* action : CommandItems())
        if (CommandOf(action) == id)
            return action;
    return nullptr;
}

bool CMenu::CheckMenuItem(int id, bool checked) {
    QAction* action = FindItem(id);
    if (!action)
        return false;
    // An action shows a check mark only once it is checkable.
    action->setCheckable(true);
    action->setChecked(checked);
    return true;
}

bool CMenu::EnableMenuItem(int id, bool enabled) {
    QAction* action = FindItem(id);
    if (!action)
        return false;
    action->setEnabled(enabled);
    return true;
}

// Every other item loses its bold face, so an id that no item has leaves the menu without a
// default and returns false.
bool CMenu::SetDefaultItem(int id) {
    bool found = false;
    for (QAction* action : CommandItems()) {
        QFont font = action->font();
        font.setBold(CommandOf(action) == id);
        action->setFont(font);
        found = found || CommandOf(action) == id;
    }
    return found;
}

// With 10, 12 and 11, item 11 is checked and 10 and 12 are cleared. An id outside the range clears
// the whole group and returns false.
bool CMenu::CheckMenuRadioItem(int first, int last, int id) {
    bool found = false;
    for (QAction* action : CommandItems()) {
        const int command = CommandOf(action);
        if (command < first || command > last)
            continue;
        action->setCheckable(true);
        action->setChecked(command == id);
        found = found || command == id;
    }
    return found;
}

void CMenu::UpdateItems(const CommandRoute& route) {
    // A handler may replace items while this runs: the items of each command are looked up
    // after its handler, and every item of the command takes the update.
    std::vector<int> commands;
    // Each id is listed once, so a command with several items has its update run once.
    for (QAction* action : CommandItems())
        if (std::find(commands.begin(), commands.end(), CommandOf(action)) == commands.end())
            commands.push_back(CommandOf(action));
    for (int command : commands) {
        const CommandUpdate update = route.Update(command, this);
        for (QAction* action : CommandItems())
            if (CommandOf(action) == command)
                Apply(update, *action);
    }
}

void CMenu::Apply(const CommandUpdate& update, QAction& item) {
    item.setEnabled(update.enabled);
    if (update.checked || update.radio) {
        item.setCheckable(true);
        item.setChecked(update.checked);
    } else if (item.isCheckable()) {
        // Clears a mark left by an earlier update; an item that was never checkable stays so.
        item.setChecked(false);
    }
    if (update.hasText)
        item.setText(QString::fromStdString(update.text));
}

// Popups are searched before this level, and only the first menu with a match changes. Empty
// `items` removes the range, after which a later call finds no place to fill and returns false.
bool CMenu::ReplaceItems(int first, int last, const MenuTemplate& items) {
    for (Entry& entry : entries_)
        if (entry.popup && entry.popup->ReplaceItems(first, last, items))
            return true;
    auto inRange = [&](const Entry& entry) {
        const int command = CommandOf(entry.action);
        return !entry.popup && command >= first && command <= last;
    };
    const auto at = std::find_if(entries_.begin(), entries_.end(), inRange);
    if (at == entries_.end())
        return false;
    std::vector<Entry> replaced;
    for (auto it = entries_.begin(); it != at; ++it)
        replaced.push_back(std::move(*it));
    // Stays null when the range reaches the end of the menu, and insertAction then appends.
    QAction* before = nullptr;
    for (auto it = at; it != entries_.end(); ++it)
        if (!inRange(*it)) {
            before = it->action;
            break;
        }
    for (const MenuItemTemplate& item : items) {
        Entry entry;
        entry.action = MakeCommandItem(item);
        menu_->insertAction(before, entry.action);
        replaced.push_back(std::move(entry));
    }
    // In-range items beyond the first run go too: 5, 10, 11, separator, 12 with range 10 to 12 and
    // a new 10 becomes 5, 10, separator. Deleting an action also takes it out of the QMenu.
    for (auto it = at; it != entries_.end(); ++it) {
        if (inRange(*it))
            delete it->action;
        else
            replaced.push_back(std::move(*it));
    }
    entries_ = std::move(replaced);
    return true;
}

void CMenu::SetPopupRunner(PopupRunner runner) {
    Runner() = std::move(runner);
}

int CMenu::TrackPopupMenu(QPoint screenPoint, const CommandRoute& route) {
    // Opened from a view's mouse event, the menu and the command chosen hold what the devices
    // say, not what the press held.
    const MouseEventKeysScope devices(std::nullopt);
    // A menu dismissed without a choice gives null, which CommandOf turns into 0, and nothing is
    // dispatched.
    QAction* chosen = Runner() ? Runner()(*menu_, screenPoint) : menu_->exec(screenPoint);
    const int command = CommandOf(chosen);
    if (command != 0)
        route.Dispatch(command);
    // The chosen id is returned whether or not a target on the route handled it.
    return command;
}
