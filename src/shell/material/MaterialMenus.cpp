// The material menus.
#include "shell/material/MaterialMenus.h"

#include "platform/ids/CommandIds.h"
#include "platform/ids/FrameworkCommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/ProjectMenu.h"

#include <map>

namespace {

// Builds the material menus as templates and finds them by id. The first lookup fills one constant
// table: the window's menu is composed from the main menu, the node menus come from a shared
// builder that wraps a list of type changes, and the rest are written out in place. Later lookups
// only search that table, so a template handed out is shared and stays as it was built. Items
// carry just a text and a command id; nothing here runs a command.
MenuItemTemplate Change(const char* text, int id) {
    return MenuCommand(text, id);
}

// A node's menu: "Change Type To" with the kinds given, then the items after it.
MenuTemplate NodeMenu(MenuTemplate kinds, bool turbulence) {
    // The list is taken by value and moved into the popup, so a caller can pass a braced list and
    // nothing is needed from it afterwards.
    MenuTemplate items = {MenuPopup("Change Type To", std::move(kinds))};
    // Menus 241, 242 and 244 ask for this item; 240, 243 and 246 do not. Without it the separator
    // follows "Change Type To" directly.
    if (turbulence)
        items.push_back(MenuCommand("Add Turbulence", kCommandAddTurbulence));
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("Properties", kCommandProperties));
    return {MenuPopup("Node", std::move(items))};
}

// The main menu's pop-ups, "&File" with the material's own Save, Save As and Create Icon (which
// no material window handles, so it shows disabled), and "&View" led by Refresh.
MenuTemplate MaterialWindowMenu() {
    MenuTemplate menu = MainMenuWith(
        MenuPopup("&File", {MenuCommand("&New\tCtrl+N", kCommandFileNew),
                            MenuCommand("&Open...\tCtrl+O", kCommandFileOpen), MenuSeparator(),
                            MenuCommand("&Save Material", kCommandFileSave),
                            MenuCommand("Save Material &As...", kCommandFileSaveAs),
                            MenuCommand("C&reate Icon", kCommandCreateIcon), MenuSeparator(),
                            MenuCommand("E&xit", kCommandAppExit)}));
    // The loop takes references so that the insert reaches the menu being returned. The text must
    // match exactly, ampersand included: if no popup reads "&View", the menu is returned without
    // Refresh and nothing reports it.
    for (MenuItemTemplate& popup : menu)
        if (popup.text == "&View")
            popup.popup.insert(popup.popup.begin(),
                               {MenuCommand("Refresh", kCommandRedraw), MenuSeparator()});
    return menu;
}

const std::map<int, MenuTemplate>& MaterialMenus() {
    // Built on the first call and kept until the program ends. Menus 240 to 244 each offer four of
    // the five kinds Attribute, Checker, Gradient, Noise and Spherical, and each leaves out a
    // different one: 240 lacks Attribute, 243 lacks Noise. A new kind therefore has to be added to
    // several lists.
    static const std::map<int, MenuTemplate> menus = {
        {229, MaterialWindowMenu()},
        {182,
         {MenuPopup("Materials",
                    {MenuCommand("New Material", kCommandNewMaterial),
                     MenuCommand("Import Material", kCommandImportMaterial), MenuSeparator(),
                     MenuCommand("Properties", kCommandProperties)})}},
        {234,
         {MenuPopup("Material",
                    {MenuCommand("Edit", kCommandEdit), MenuSeparator(),
                     MenuCommand("Save", kCommandSave), MenuCommand("Save As...", kCommandSaveAs),
                     MenuCommand("Export...", kCommandExport), MenuSeparator(),
                     MenuCommand("Properties", kCommandProperties)})}},
        {235, {MenuPopup("Node", {MenuCommand("Properties", kCommandProperties)})}},
        {236,
         {MenuPopup("Shortcut", {MenuCommand("Edit Material", kCommandEdit),
                                 MenuCommand("Jump To Material", kCommandJump), MenuSeparator(),
                                 MenuCommand("Properties", kCommandProperties)})}},
        {240,
         NodeMenu({Change("Checker", kCommandToChecker), Change("Gradient", kCommandToGradient),
                   Change("Noise", kCommandToNoise), Change("Spherical", kCommandToSpherical)},
                  false)},
        {241,
         NodeMenu({Change("Attribute", kCommandToAttribute), Change("Gradient", kCommandToGradient),
                   Change("Noise", kCommandToNoise), Change("Spherical", kCommandToSpherical)},
                  true)},
        {242,
         NodeMenu({Change("Attribute", kCommandToAttribute), Change("Checker", kCommandToChecker),
                   Change("Gradient", kCommandToGradient), Change("Noise", kCommandToNoise)},
                  true)},
        {243,
         NodeMenu({Change("Attribute", kCommandToAttribute), Change("Checker", kCommandToChecker),
                   Change("Gradient", kCommandToGradient),
                   Change("Spherical", kCommandToSpherical)},
                  false)},
        {244,
         NodeMenu({Change("Attribute", kCommandToAttribute), Change("Checker", kCommandToChecker),
                   Change("Noise", kCommandToNoise), Change("Spherical", kCommandToSpherical)},
                  true)},
        {246,
         NodeMenu({Change("Attribute", kCommandToAttribute), Change("Gradient", kCommandToGradient),
                   Change("Noise", kCommandToNoise), Change("Spherical", kCommandToSpherical),
                   MenuSeparator(), Change("Tails", kCommandTails), Change("Wave", kCommandWave)},
                  false)},
        {247, {MenuPopup("Node", {MenuCommand("Properties", kCommandProperties)})}},
    };
    return menus;
}

} // namespace

// The result points into the static table, so it stays valid for the rest of the run and the
// caller must not delete it. Searching with find keeps an unknown id from adding an entry.
const MenuTemplate* FindMaterialMenuResource(int id) {
    const auto& menus = MaterialMenus();
    auto found = menus.find(id);
    return found == menus.end() ? nullptr : &found->second;
}
