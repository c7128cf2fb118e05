// The command list of the Keyboard page.
#include "shell/prefs/SECCommandList.h"

#include "framework/CommandPrompt.h"
#include "platform/ids/CommandIds.h"

namespace {

// Entries the framework and the project menu fill with file names.
bool IsRecentEntry(int id) {
    return (id >= kCommandRecentProjectFirst && id <= kCommandRecentProjectLast) ||
           (id >= kCommandRecentFileFirst && id <= kCommandRecentFileLast);
}

} // namespace

std::string CommandNameOfMenuText(const std::string& text) {
    std::string name;
    for (char c : text.substr(0, text.find('\t')))
        if (c != '&')
            name += c;
    return name;
}

void SECCommandList::AddMenu(int menuId) {
    if (const MenuTemplate* menu = FindMenuResource(menuId))
        AddMenu(*menu);
}

void SECCommandList::AddMenu(const MenuTemplate& menu) {
    for (const MenuItemTemplate& item : menu) {
        if (!item.popup.empty()) {
            AddMenu(item.popup);
            continue;
        }
        if (item.id == 0 || IsRecentEntry(item.id) || Find(item.id))
            continue;
        commands_.push_back(
            {item.id, CommandNameOfMenuText(item.text), CommandPromptText(item.id)});
    }
}

void SECCommandList::AddCommand(int id, const std::string& name, const std::string& description) {
    if (!Find(id))
        commands_.push_back({id, name, description});
}

const CommandListEntry* SECCommandList::Find(int id) const {
    for (const CommandListEntry& entry : commands_)
        if (entry.id == id)
            return &entry;
    return nullptr;
}
