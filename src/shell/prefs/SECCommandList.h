// The commands the Keyboard page lists: every command of the main window's menu and of each
// document template's menu, once, in menu order; the recent-file and recent-project entries are
// left out. A command's name is its menu text without "&" and without the key shown after a
// tab, followed by the name of the menu that holds it, in brackets, when another command has
// the same text ("New (File)", "New (Project)"); its description is the first part of its
// prompt.
#pragma once

#include "framework/MenuResource.h"

#include <string>
#include <vector>

struct CommandListEntry {
    int id = 0;
    std::string name;
    std::string description;
};

class SECCommandList {
public:
    // Adds the commands of the menu resource `menuId` not listed yet; a missing resource adds
    // nothing.
    void AddMenu(int menuId);
    void AddMenu(const MenuTemplate& menu);
    // Adds a command that no menu carries, unless it is listed; without a description unless
    // one is given.
    void AddCommand(int id, const std::string& name, const std::string& description = {});

    const std::vector<CommandListEntry>& Commands() const { return commands_; }
    // The entry of the command, or null.
    const CommandListEntry* Find(int id) const;

private:
    void AddMenu(const MenuTemplate& menu, const std::string& menuName);
    void Add(int id, const std::string& name, const std::string& description,
             const std::string& menuName);

    std::vector<CommandListEntry> commands_;
    // Beside each entry: its name without a menu, and the menu it came from.
    struct Origin {
        std::string name;
        std::string menu;
    };
    std::vector<Origin> origins_;
};

// The menu text as a command name: "&Open...\tCtrl+O" gives "Open...".
std::string CommandNameOfMenuText(const std::string& text);
