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
    // Without a tab, find gives npos and substr takes the whole text.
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
    AddMenu(menu, {});
}

// `menuName` is the title of the innermost popup holding the item; items at the top level have
// none.
void SECCommandList::AddMenu(const MenuTemplate& menu, const std::string& menuName) {
    for (const MenuItemTemplate& item : menu) {
        if (!item.popup.empty()) {
            AddMenu(item.popup, CommandNameOfMenuText(item.text));
            continue;
        }
        // The first place a command appears in decides its name and its menu; later ones are
        // passed over.
        if (item.id == 0 || IsRecentEntry(item.id) || Find(item.id))
            continue;
        Add(item.id, CommandNameOfMenuText(item.text), CommandPromptText(item.id), menuName);
    }
}

void SECCommandList::AddCommand(int id, const std::string& name, const std::string& description) {
    if (!Find(id))
        Add(id, name, description, {});
}

void SECCommandList::Add(int id, const std::string& name, const std::string& description,
                         const std::string& menuName) {
    commands_.push_back({id, name, description});
    // origins_ runs parallel to commands_, so both must grow together and in the same order.
    origins_.push_back({name, menuName});
    // Two commands of one name: each says which menu it belongs to.
    for (std::size_t i = 0; i + 1 < commands_.size(); ++i) {
        // The plain name is compared, since the listed one may already carry a menu. A third "New"
        // thus still finds the first two.
        if (origins_[i].name != name)
            continue;
        // Both twins are rebuilt from the plain name, so brackets never pile up. One added without
        // a menu keeps its plain name.
        for (std::size_t twin : {i, commands_.size() - 1})
            if (!origins_[twin].menu.empty())
                commands_[twin].name = name + " (" + origins_[twin].menu + ")";
    }
}

// The pointer leads into the vector, and adding a command may invalidate it.
const CommandListEntry* SECCommandList::Find(int id) const {
    for (const CommandListEntry& entry : commands_)
        if (entry.id == id)
            return &entry;
    return nullptr;
}
