// The editors' resource finders in the order of registration.
#include "shell/core/EditorResources.h"

#include <algorithm>
#include <vector>

namespace {

// Collects the functions with which editors supply menus, dialogs and icons, and looks a resource
// up by asking them in turn. Each finder type has its own list, made on first use, so registering
// from a static initialiser works too. The first finder with a result wins, so the order of
// registration decides when two know the same id.
template <typename Finder> std::vector<Finder>& Finders() {
    static std::vector<Finder> finders;
    return finders;
}

// A null finder is ignored, since the lookups call each entry unchecked. One registered twice is
// kept once, in its first place.
template <typename Finder> void Register(Finder finder) {
    std::vector<Finder>& finders = Finders<Finder>();
    if (finder && std::find(finders.begin(), finders.end(), finder) == finders.end())
        finders.push_back(finder);
}

} // namespace

void RegisterEditorMenus(MenuFinder finder) {
    Register(finder);
}

void RegisterEditorDialogs(DialogFinder finder) {
    Register(finder);
}

void RegisterEditorIcons(IconFinder finder) {
    Register(finder);
}

const MenuTemplate* FindEditorMenu(int id) {
    for (MenuFinder finder : Finders<MenuFinder>())
        if (const MenuTemplate* menu = finder(id))
            return menu;
    return nullptr;
}

const DialogTemplate* FindEditorDialog(int id) {
    for (DialogFinder finder : Finders<DialogFinder>())
        if (const DialogTemplate* dialog = finder(id))
            return dialog;
    return nullptr;
}

QIcon FindEditorIcon(int id) {
    for (IconFinder finder : Finders<IconFinder>()) {
        const QIcon icon = finder(id);
        // Icons come by value, so a null icon takes the part of the null pointer as the sign to
        // ask the next finder.
        if (!icon.isNull())
            return icon;
    }
    return {};
}
