// The choreography window's menu: the action window's, with the choreography's own file
// commands and the group's Snap To Grid.
#include "app/ui/core/CommandIds.h"
#include "app/ui/core/ProjectMenu.h"
#include "editors/ui/ChorDocTemplate.h"
#include "framework/CMDIFrameWnd.h"
#include "modeler/CFigureView.h"

namespace {

constexpr int kChorWindowMenu = 131;

const MenuTemplate& ChorWindowMenu() {
    static const MenuTemplate menu = {
        MenuPopup("&File", {MenuCommand("&New\tCtrl+N", kCommandFileNew),
                            MenuCommand("&Open...\tCtrl+O", kCommandFileOpen), MenuSeparator(),
                            MenuCommand("&Save Choreography", 57603),
                            MenuCommand("Save Choreography &As...", 57604), MenuSeparator(),
                            MenuCommand("E&xit", kCommandAppExit)}),
        MenuPopup("&Edit", {MenuCommand("Snap Group To Grid\t'", kCommandSnapGroupToGrid)}),
        ProjectMenuPopup(),
        MenuPopup("&View", {MenuCommand("&Toolbars...", 32878),
                            MenuCommand("&Status Bar", kCommandViewStatusBar),
                            MenuCommand("&Workbook", kCommandWorkbookMode)}),
        MenuPopup("&Tools",
                  {MenuCommand("&Customize...", 33010), MenuCommand("&Options...", 32817)}),
        MenuPopup("&Window", {MenuCommand("&Cascade", kCommandWindowCascade),
                              MenuCommand("&Tile", kCommandWindowTile),
                              MenuCommand("Close &All Windows", 33063)}),
        MenuPopup("&Help", {MenuCommand("Ti&p of the Day...", 32949),
                            MenuCommand("&About Vesk 3D Animation...", kCommandAppAbout)}),
    };
    return menu;
}

} // namespace

const MenuTemplate* FindChorMenuResource(int id) {
    return id == kChorWindowMenu ? &ChorWindowMenu() : nullptr;
}
