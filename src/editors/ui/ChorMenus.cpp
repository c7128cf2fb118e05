// The choreography window's menu (the action window's, with the choreography's own file
// commands and the group's Snap To Grid), the choreography's context menu in the tree and its
// General page.
#include "editors/ui/ActionDocTemplate.h"
#include "editors/ui/ChorDocTemplate.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/DialogTemplate.h"
#include "modeler/ui/CFigureView.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/ProjectMenu.h"

namespace {

// The ids that FindChorMenuResource answers to; the page id below is for FindChorDialogResource.
constexpr int kChorWindowMenu = 131;
constexpr int kChorObjectMenu = 169;
constexpr int kChorGeneralPageId = 193;

// Built at the first call and kept, so the pointer FindChorMenuResource hands out stays valid.
const MenuTemplate& ChorWindowMenu() {
    // The choreography brings its own File popup, while the Edit popup is the action window's with
    // a separator and the snap command passed in as extra entries. The text after a tab is the
    // shortcut shown beside the entry; it does not bind the key by itself.
    static const MenuTemplate menu = MainMenuWith(
        MenuPopup("&File", {MenuCommand("&New\tCtrl+N", kCommandFileNew),
                            MenuCommand("&Open...\tCtrl+O", kCommandFileOpen), MenuSeparator(),
                            MenuCommand("&Save Choreography", kCommandFileSave),
                            MenuCommand("Save Choreography &As...", kCommandFileSaveAs),
                            MenuCommand("C&reate Icon", kCommandCreateIcon), MenuSeparator(),
                            MenuCommand("E&xit", kCommandAppExit)}),
        {ActionEditMenu(
            {MenuSeparator(), MenuCommand("Snap Group To Grid\t'", kCommandSnapGroupToGrid)})});
    return menu;
}

// Save and Save As send kCommandSave and kCommandSaveAs here, whereas the window's File popup
// sends kCommandFileSave and kCommandFileSaveAs. The two pairs are distinct commands and cannot be
// swapped.
const MenuTemplate& ChorObjectMenu() {
    static const MenuTemplate menu = {
        MenuPopup("Choreography",
                  {MenuCommand("Edit", kCommandEdit), MenuSeparator(),
                   MenuCommand("Save", kCommandSave), MenuCommand("Save As...", kCommandSaveAs),
                   MenuCommand("Export...", kCommandExport), MenuSeparator(),
                   MenuPopup("New", {MenuCommand("Model", kCommandNewModel),
                                     MenuCommand("Camera", kCommandNewCamera),
                                     MenuCommand("Light", kCommandNewLight),
                                     MenuCommand("Null Object", kCommandNewNullObject)}),
                   MenuPopup("Import", {MenuCommand("Rotoscope", kCommandImportRotoscope),
                                        MenuCommand("Model", kCommandImportModel)}),
                   MenuSeparator(), MenuCommand("Properties", kCommandProperties)})};
    return menu;
}

// The length edit is read-only, so it shows a value and takes no typing. It runs from x = 40 to
// 90, with its unit text at 94. The square button covers y = 8 to 56 within the page height of 64.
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

// Each menu is built only when its id is first asked for.
const MenuTemplate* FindChorMenuResource(int id) {
    if (id == kChorWindowMenu)
        return &ChorWindowMenu();
    return id == kChorObjectMenu ? &ChorObjectMenu() : nullptr;
}

// The template stays owned by the static above, so callers must not delete it.
const DialogTemplate* FindChorDialogResource(int id) {
    return id == kChorGeneralPageId ? &ChorGeneralPage() : nullptr;
}
