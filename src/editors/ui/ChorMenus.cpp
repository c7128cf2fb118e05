// The choreography window's menu (the action window's, with the choreography's own file
// commands and the group's Snap To Grid), the choreography's context menu in the tree and its
// General page.
#include "editors/ui/ActionDocTemplate.h"
#include "editors/ui/ChorDocTemplate.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/DialogTemplate.h"
#include "modeler/ui/CFigureView.h"
#include "shell/core/CommandIds.h"
#include "shell/core/ProjectMenu.h"

namespace {

constexpr int kChorWindowMenu = 131;
constexpr int kChorObjectMenu = 169;
constexpr int kChorGeneralPageId = 193;

const MenuTemplate& ChorWindowMenu() {
    static const MenuTemplate menu =
        MainMenuWith(MenuPopup("&File", {MenuCommand("&New\tCtrl+N", kCommandFileNew),
                                         MenuCommand("&Open...\tCtrl+O", kCommandFileOpen),
                                         MenuSeparator(), MenuCommand("&Save Choreography", 57603),
                                         MenuCommand("Save Choreography &As...", 57604),
                                         MenuCommand("C&reate Icon", kCommandCreateIcon),
                                         MenuSeparator(), MenuCommand("E&xit", kCommandAppExit)}),
                     {ActionEditMenu({MenuSeparator(), MenuCommand("Snap Group To Grid\t'",
                                                                   kCommandSnapGroupToGrid)})});
    return menu;
}

const MenuTemplate& ChorObjectMenu() {
    static const MenuTemplate menu = {MenuPopup(
        "Choreography",
        {MenuCommand("Edit", 32903), MenuSeparator(), MenuCommand("Save", 32904),
         MenuCommand("Save As...", 32905), MenuCommand("Export...", 32906), MenuSeparator(),
         MenuPopup("New", {MenuCommand("Model", 32907), MenuCommand("Camera", 32908),
                           MenuCommand("Light", 32909), MenuCommand("Null Object", 32993)}),
         MenuPopup("Import", {MenuCommand("Rotoscope", 32948), MenuCommand("Model", 32912)}),
         MenuSeparator(), MenuCommand("Properties", 32861)})};
    return menu;
}

const DialogTemplate& ChorGeneralPage() {
    using K = ControlKind;
    static const DialogTemplate page = {kChorGeneralPageId,
                                        "",
                                        250,
                                        64,
                                        {{K::Static, -1, "&Length:", 7, 10, 30, 8, 0},
                                         {K::Edit, 1415, "", 40, 8, 50, 12, ControlStyle::ReadOnly},
                                         {K::Static, -1, "frames", 94, 10, 30, 8, 0},
                                         {K::OwnerDrawButton, 1414, "", 164, 8, 48, 48, 0}}};
    return page;
}

} // namespace

const MenuTemplate* FindChorMenuResource(int id) {
    if (id == kChorWindowMenu)
        return &ChorWindowMenu();
    return id == kChorObjectMenu ? &ChorObjectMenu() : nullptr;
}

const DialogTemplate* FindChorDialogResource(int id) {
    return id == kChorGeneralPageId ? &ChorGeneralPage() : nullptr;
}
