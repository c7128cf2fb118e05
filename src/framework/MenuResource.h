// Menus as resources of the program: a tree of items under a resource id, each item a command
// and its text. The program supplies the table (FindMenuResource).
#pragma once

#include <string>
#include <vector>

struct MenuItemTemplate {
    // The item's text, "&Open...\tCtrl+O" (the part after the tab is the key it shows); an item
    // with neither text, command nor popup is a separator.
    std::string text;
    int id = 0; // the command; 0 for popups and separators
    std::vector<MenuItemTemplate> popup;
};
using MenuTemplate = std::vector<MenuItemTemplate>;

inline MenuItemTemplate MenuCommand(std::string text, int id) {
    return {std::move(text), id, {}};
}
inline MenuItemTemplate MenuSeparator() {
    return {};
}
inline MenuItemTemplate MenuPopup(std::string text, MenuTemplate items) {
    return {std::move(text), 0, std::move(items)};
}

// The program's menu resource `id`, or null when it has none.
const MenuTemplate* FindMenuResource(int id);
