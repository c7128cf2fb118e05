// Menus built from menu resources.
#include "framework/CMenu.h"

#include "framework/CommandPrompt.h"

#include <QAction>
#include <QMenu>

namespace {

const char* const kCommandProperty = "veskCommand";

} // namespace

CMenu::CMenu(const MenuTemplate& items) : menu_(new QMenu), ownsMenu_(true) {
    Build(items);
}

CMenu::CMenu(const MenuTemplate& items, QMenu* menu) : menu_(menu) {
    Build(items);
}

CMenu::~CMenu() {
    entries_.clear();
    if (ownsMenu_)
        delete menu_;
}

std::unique_ptr<CMenu> CMenu::LoadMenu(int resourceId) {
    const MenuTemplate* items = FindMenuResource(resourceId);
    return items ? std::make_unique<CMenu>(*items) : nullptr;
}

int CMenu::CommandOf(const QAction* action) {
    return action ? action->property(kCommandProperty).toInt() : 0;
}

void CMenu::Build(const MenuTemplate& items) {
    for (const MenuItemTemplate& item : items) {
        Entry entry;
        if (!item.popup.empty() || (item.id == 0 && !item.text.empty())) {
            auto* popup = new QMenu(QString::fromStdString(item.text), menu_);
            entry.popup.reset(new CMenu(item.popup, popup));
            entry.action = menu_->addMenu(popup);
        } else if (item.id == 0) {
            entry.action = menu_->addSeparator();
        } else {
            entry.action = menu_->addAction(QString::fromStdString(item.text));
            entry.action->setProperty(kCommandProperty, item.id);
            entry.action->setStatusTip(QString::fromStdString(CommandPromptText(item.id)));
            entry.action->setToolTip(QString::fromStdString(CommandShortName(item.id)));
        }
        entries_.push_back(std::move(entry));
    }
}

int CMenu::GetMenuItemCount() const {
    return static_cast<int>(entries_.size());
}

CMenu* CMenu::GetSubMenu(int index) const {
    if (index < 0 || index >= GetMenuItemCount())
        return nullptr;
    return entries_[static_cast<std::size_t>(index)].popup.get();
}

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
    for (QAction* action : CommandItems()) {
        const CommandUpdate update = route.Update(CommandOf(action));
        action->setEnabled(update.enabled);
        if (update.checked || update.radio) {
            action->setCheckable(true);
            action->setChecked(update.checked);
        } else if (action->isCheckable()) {
            action->setChecked(false);
        }
        if (update.hasText)
            action->setText(QString::fromStdString(update.text));
    }
}

int CMenu::TrackPopupMenu(QPoint screenPoint, const CommandRoute& route) {
    const int command = CommandOf(menu_->exec(screenPoint));
    if (command != 0)
        route.Dispatch(command);
    return command;
}
