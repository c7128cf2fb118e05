// An object's context menu as object code marks it before it opens: items are addressed by their
// command, wherever they sit in the menu's popups. The shell's menu class implements it, so that
// objects mark their menus without knowing the toolkit.
#pragma once

class ContextMenu {
public:
    virtual ~ContextMenu() = default;
    // Enables the command's item, or greys it when `enabled` is false. False when no item has
    // the command.
    virtual bool EnableMenuItem(int id, bool enabled) = 0;
    virtual bool CheckMenuItem(int id, bool checked) = 0;
    // The command's item shows as the default one (bold): the one a double click runs.
    virtual bool SetDefaultItem(int id) = 0;
};
