// The action window's menu: the model window's, with the action's own file commands, Clear
// Action and Create Pose, and the Edit menu of the action clipboard and the group's Snap To Grid.
#include "app/ui/core/CommandIds.h"
#include "app/ui/core/ProjectMenu.h"
#include "editors/ui/ActionDocTemplate.h"
#include "framework/CMDIFrameWnd.h"
#include "modeler/CFigureView.h"

#include <iterator>

MenuItemTemplate ActionEditMenu(MenuTemplate more) {
    MenuTemplate items{MenuCommand("Cu&t\tCtrl+X", kCommandCut),
                       MenuCommand("&Copy\tCtrl+C", kCommandCopy),
                       MenuCommand("&Paste\tCtrl+V", kCommandPaste)};
    items.insert(items.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
    return MenuPopup("&Edit", std::move(items));
}

namespace {

constexpr int kActionWindowMenu = 145;

const MenuTemplate& ActionWindowMenu() {
    static const MenuTemplate menu = MainMenuWith(
        MenuPopup("&File", {MenuCommand("&New\tCtrl+N", kCommandFileNew),
                            MenuCommand("&Open...\tCtrl+O", kCommandFileOpen), MenuSeparator(),
                            MenuCommand("&Save Action", 57603),
                            MenuCommand("Save Action &As...", 57604), MenuSeparator(),
                            MenuCommand("Clear Action", 32894), MenuCommand("Create &Pose", 33049),
                            MenuSeparator(), MenuCommand("E&xit", kCommandAppExit)}),
        {ActionEditMenu(
            {MenuSeparator(), MenuCommand("Snap Group To Grid\t'", kCommandSnapGroupToGrid)})});
    return menu;
}

} // namespace

const MenuTemplate* FindActionMenuResource(int id) {
    return id == kActionWindowMenu ? &ActionWindowMenu() : nullptr;
}
