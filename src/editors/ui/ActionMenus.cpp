// The action window's menu: the model window's, with the action's own file commands, Clear
// Action and Create Pose, and the Edit menu of Undo and Redo, the action clipboard, the selection
// commands and the group's Snap To Grid; and the context menus of the Actions folder, of action
// caches, of placed actions and of muscle channel folders in the project tree.
#include "editors/ui/ActionDocTemplate.h"
#include "framework/CMDIFrameWnd.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/ModelerResources.h"
#include "platform/ids/ActionCommandIds.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/ProjectMenu.h"

#include <iterator>

// Builds menus as tables of captions and command ids and hands them out by number. ActionEditMenu
// assembles its popup afresh on each call, because the caller's extra items become part of it. The
// other menus are private functions that build their table at the first request and return the
// same object from then on; FindActionMenuResource is the way to them and picks one by id.
MenuItemTemplate ActionEditMenu(MenuTemplate more) {
    MenuTemplate items{MenuCommand("&Undo\tCtrl+Z", kCommandUndo),
                       MenuCommand("&Redo\tCtrl+Y", kCommandRedo),
                       MenuSeparator(),
                       MenuCommand("Cu&t\tCtrl+X", kCommandCut),
                       MenuCommand("&Copy\tCtrl+C", kCommandCopy),
                       MenuCommand("&Paste\tCtrl+V", kCommandPaste),
                       MenuSeparator()};
    // The shared selection commands are appended here, so they land after the separator above and
    // before the caller's extra items.
    AppendSelectionMenuItems(items);
    // `more` is this function's own copy, so its items can be moved out; an empty one adds
    // nothing.
    items.insert(items.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
    return MenuPopup("&Edit", std::move(items));
}

namespace {

// These numbers are what callers pass to FindActionMenuResource; after a change here, a request
// for the old number gets null.
constexpr int kActionWindowMenu = 145;
constexpr int kPlacedActionMenuId = 157;
constexpr int kActionFolderMenuId = 180;
constexpr int kActionCacheMenuId = 181;
constexpr int kMuscleFolderMenuId = 270;

const MenuTemplate& ActionWindowMenu() {
    // The extra Edit items open with their own separator, because ActionEditMenu puts none between
    // the selection commands and what it is given.
    static const MenuTemplate menu = MainMenuWith(
        MenuPopup("&File", {MenuCommand("&New\tCtrl+N", kCommandFileNew),
                            MenuCommand("&Open...\tCtrl+O", kCommandFileOpen), MenuSeparator(),
                            MenuCommand("&Save Action", kCommandFileSave),
                            MenuCommand("Save Action &As...", kCommandFileSaveAs), MenuSeparator(),
                            MenuCommand("Clear Action", kCommandClearAction),
                            MenuCommand("Create &Pose", kCommandCreatePose),
                            MenuCommand("C&reate Icon", kCommandCreateIcon), MenuSeparator(),
                            MenuCommand("E&xit", kCommandAppExit)}),
        {ActionEditMenu(
            {MenuSeparator(), MenuCommand("Snap Group To Grid\t'", kCommandSnapGroupToGrid)})});
    return menu;
}

const MenuTemplate& ActionFolderMenu() {
    static const MenuTemplate menu = {MenuPopup(
        "Actions", {MenuCommand("New Action", kCommandNewAction),
                    MenuPopup("Import", {MenuCommand("Action", kCommandImportAction),
                                         MenuCommand("Dope Sheet", kCommandImportDopeSheet)}),
                    MenuSeparator(), MenuCommand("Properties", kCommandProperties)})};
    return menu;
}

const MenuTemplate& ActionCacheMenu() {
    // Clear carries the same id as Clear Action in the window's File menu, while Save and Save As
    // have ids of their own, apart from the window's file commands.
    static const MenuTemplate menu = {MenuPopup(
        "Action",
        {MenuCommand("Edit", kCommandEdit), MenuSeparator(), MenuCommand("Save", kCommandSave),
         MenuCommand("Save As...", kCommandSaveAs), MenuCommand("Export...", kCommandExport),
         MenuSeparator(), MenuCommand("Import Rotoscope", kCommandImportRotoscope), MenuSeparator(),
         MenuCommand("Clear", kCommandClearAction), MenuSeparator(),
         MenuCommand("Properties", kCommandProperties)})};
    return menu;
}

const MenuTemplate& PlacedActionMenu() {
    static const MenuTemplate menu = {
        MenuPopup("Shortcut", {MenuCommand("Jump To Action", kCommandJump),
                               MenuCommand("Edit Action", kCommandEdit), MenuSeparator(),
                               MenuCommand("Properties", kCommandProperties)})};
    return menu;
}

const MenuTemplate& MuscleFolderMenu() {
    static const MenuTemplate menu = {
        MenuPopup("Muscle Channels", {MenuCommand("Properties", kCommandProperties)})};
    return menu;
}

} // namespace

// The menus are function statics, so a returned pointer stays good until the program exits and
// must not be deleted. For example, 157 gives the Shortcut menu and 158 gives null.
const MenuTemplate* FindActionMenuResource(int id) {
    switch (id) {
    case kActionWindowMenu:
        return &ActionWindowMenu();
    case kPlacedActionMenuId:
        return &PlacedActionMenu();
    case kActionFolderMenuId:
        return &ActionFolderMenu();
    case kActionCacheMenuId:
        return &ActionCacheMenu();
    case kMuscleFolderMenuId:
        return &MuscleFolderMenu();
    default:
        return nullptr;
    }
}
