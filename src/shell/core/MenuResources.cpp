// The program's menus by resource id.
#include "framework/CMDIFrameWnd.h"
#include "framework/MenuResource.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/EditorResources.h"
#include "shell/core/ProjectMenu.h"
#include "shell/material/MaterialMenus.h"
#include "shell/models/CameraLightResources.h"
#include "shell/models/ImageMapResources.h"
#include "shell/models/ModelResources.h"

namespace {

// Builds the program's menus as data and finds them by resource id. The menus defined here are
// function statics, built on the first request and shared afterwards, so a pointer
// FindMenuResource returns to one of them stays valid until the program ends. Ids it does not know
// itself go on to the finders of the models, cameras and lights, image maps, editors and
// materials. MainMenuWith assembles a main menu around a given "&File" pop-up, and the main
// frame's own menu is made with it too.
constexpr int kMenuProjectObject = 183;

// The main window's menu while no document window is active.
const MenuTemplate& MainFrameMenu() {
    // With no pop-ups passed for the middle, this menu has six: File, Project, View, Tools, Window
    // and Help.
    static const MenuTemplate menu = MainMenuWith(MainFilePopup());
    return menu;
}

// The context menu of an object whose kind has no menu of its own.
const MenuTemplate& ObjectMenu() {
    // The context menus here share a shape: one outer pop-up whose items are the menu proper, so a
    // new item belongs inside its list and not beside it.
    static const MenuTemplate menu = {MenuPopup(
        "Object", {MenuPopup("&Insert", {MenuCommand("&Bone", kCommandInsertBone),
                                         MenuCommand("&Channel", kCommandNewChannelItem)}),
                   MenuCommand("&Delete", kCommandDeleteObject), MenuSeparator(),
                   MenuCommand("&Properties...", kCommandProperties)})};
    return menu;
}

// The project's context menu in the tree.
const MenuTemplate& ProjectObjectMenu() {
    // Revert, Close and Properties use ids that other menus here send as well, but Save and Save
    // As send kCommandSave and kCommandSaveAs, not the kCommandSaveProject and
    // kCommandSaveProjectAs of the main menu's "&Project" pop-up.
    static const MenuTemplate menu = {MenuPopup(
        "Project", {MenuCommand("&Revert", kCommandRevertProject),
                    MenuCommand("Save", kCommandSave), MenuCommand("Save As...", kCommandSaveAs),
                    MenuSeparator(), MenuCommand("&Close", kCommandCloseProject), MenuSeparator(),
                    MenuCommand("New Choreography", kCommandNewChoreography),
                    MenuCommand("Import Choreography", kCommandImportChoreography), MenuSeparator(),
                    MenuCommand("Properties", kCommandProperties)})};
    return menu;
}

// The context menu of a library entry.
const MenuTemplate& LibraryEntryMenu() {
    static const MenuTemplate menu = {MenuPopup(
        "Library", {MenuCommand("Insert Into Project", kCommandInsertIntoProject), MenuSeparator(),
                    MenuCommand("Remove From Library", kCommandRemove)})};
    return menu;
}

} // namespace

MenuItemTemplate MainFilePopup() {
    // The shortcut after the tab is part of the label; nothing here binds the key to the command.
    return MenuPopup("&File", {MenuCommand("&New\tCtrl+N", kCommandFileNew),
                               MenuCommand("&Open...\tCtrl+O", kCommandFileOpen), MenuSeparator(),
                               MenuCommand("E&xit", kCommandAppExit)});
}

MenuItemTemplate ProjectMenuPopup() {
    return MenuPopup("&Project",
                     {MenuCommand("&New", kCommandNewProject),
                      MenuCommand("&Open...", kCommandOpenProject),
                      MenuCommand("&Close", kCommandCloseProject), MenuSeparator(),
                      MenuCommand("&Revert", kCommandRevertProject),
                      MenuCommand("&Save\tCtrl+S", kCommandSaveProject),
                      MenuCommand("Save &As...", kCommandSaveProjectAs), MenuSeparator(),
                      MenuCommand("Recent Project", kCommandRecentProjectFirst)});
}

// Both arguments are taken by value, so their pop-ups can be moved into the result without
// touching a caller's menu. With one "&Edit" pop-up in beforeProject the result has seven pop-ups,
// and "&Project" is the third.
MenuTemplate MainMenuWith(MenuItemTemplate filePopup, MenuTemplate beforeProject) {
    MenuTemplate menu = {std::move(filePopup)};
    for (MenuItemTemplate& popup : beforeProject)
        menu.push_back(std::move(popup));
    menu.push_back(ProjectMenuPopup());
    menu.push_back(MenuPopup("&View", {MenuCommand("&Toolbars...", kCommandToolbars),
                                       MenuCommand("&Status Bar", kCommandViewStatusBar),
                                       MenuCommand("&Workbook", kCommandWorkbookMode)}));
    menu.push_back(MenuPopup("&Tools", {MenuCommand("&Customize...", kCommandCustomize),
                                        MenuCommand("&Options...", kCommandOptions)}));
    menu.push_back(
        MenuPopup("&Window", {MenuCommand("&Cascade", kCommandWindowCascade),
                              MenuCommand("&Tile", kCommandWindowTile),
                              MenuCommand("Close &All Windows", kCommandCloseAllWindows)}));
    menu.push_back(
        MenuPopup("&Help", {MenuCommand("Ti&p of the Day...", kCommandTipOfTheDay),
                            MenuCommand("&About Vesk 3D Animation...", kCommandAppAbout)}));
    return menu;
}

// Null means that no finder knows the id. Ids listed as cases are settled here and never reach the
// other finders: 403, for one, gives the library entry's menu at once.
const MenuTemplate* FindMenuResource(int id) {
    switch (id) {
    case kMainFrameResource:
        return &MainFrameMenu();
    case 154:
        return &ObjectMenu();
    case kMenuProjectObject:
        return &ProjectObjectMenu();
    case 403:
        return &LibraryEntryMenu();
    default:
        // The finders are asked in turn and the first menu found wins, so an id known to two of
        // them would get the earlier one's menu. The last finder's answer is returned as it is,
        // null included.
        if (const MenuTemplate* menu = FindModelMenuResource(id))
            return menu;
        if (const MenuTemplate* menu = FindCameraLightMenuResource(id))
            return menu;
        if (const MenuTemplate* menu = FindImageMapMenuResource(id))
            return menu;
        if (const MenuTemplate* menu = FindEditorMenu(id))
            return menu;
        return FindMaterialMenuResource(id);
    }
}
