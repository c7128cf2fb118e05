// The modeler's menu and page templates.
#include "modeler/ui/ModelerResources.h"

#include "framework/CMDIFrameWnd.h"
#include "framework/DialogTemplate.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/CSelectObjectDialog.h"
#include "modeler/ui/CVeskFontDialog.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"
#include "shell/core/ProjectMenu.h"

namespace {

constexpr int kModelWindowMenu = 107;
constexpr int kModelingPage = 103;

// The selection commands are appended in the middle, so the items before and after that call fix
// where they appear. The closing separator and the snap command have to be pushed after it to stay
// at the bottom.
MenuItemTemplate ModelEditMenu() {
    MenuTemplate items{MenuCommand("&Undo\tCtrl+Z", kCommandUndo),
                       MenuCommand("&Redo\tCtrl+Y", kCommandRedo),
                       MenuSeparator(),
                       MenuCommand("Cu&t\tCtrl+X", kCommandCut),
                       MenuCommand("&Copy\tCtrl+C", kCommandCopy),
                       MenuCommand("&Paste\tCtrl+V", kCommandPaste),
                       MenuSeparator()};
    AppendSelectionMenuItems(items);
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("Snap Group To Grid\t'", kCommandSnapGroupToGrid));
    return MenuPopup("&Edit", std::move(items));
}

// The main menu's pop-ups, "&File" with the model's own Save and Save As.
const MenuTemplate& ModelWindowMenu() {
    // Built on the first call and kept until the program ends, so the address that
    // FindModelerMenuResource hands out stays valid and every later call returns the same menu.
    static const MenuTemplate menu = MainMenuWith(
        MenuPopup(
            "&File",
            {MenuCommand("&New\tCtrl+N", kCommandFileNew),
             MenuCommand("&Open...\tCtrl+O", kCommandFileOpen), MenuSeparator(),
             MenuCommand("&Save Model", kCommandFileSave),
             MenuCommand("Save Model &As...", kCommandFileSaveAs), MenuSeparator(),
             MenuPopup("&Import", {MenuCommand("&Model", kCommandModelWindowImportModel),
                                   MenuCommand("V4.x &Segment", kCommandModelWindowImportSegment)}),
             MenuCommand("C&reate Icon", kCommandCreateIcon), MenuSeparator(),
             MenuCommand("E&xit", kCommandAppExit)}),
        {ModelEditMenu()});
    return menu;
}

const DialogTemplate& ModelingPage() {
    using K = ControlKind;
    // Each row gives the control's kind, id and text, then its left, top, width and height. The
    // boxes and labels share the id -1, while the controls the user changes have ids of their own.
    // The lower box ends at 54 + 38 = 92 of the page's 100 and both end at 7 + 236 = 243 of its
    // 250, so a further row of controls needs a taller page.
    static const DialogTemplate page = {
        kModelingPage,
        "Modeling",
        250,
        100,
        {{K::GroupBox, -1, "Grid", 7, 7, 236, 42, 0},
         {K::CheckBox, 1113, "Display &Grid", 14, 19, 80, 10, 0},
         {K::Static, -1, "Grid Sp&acing:", 100, 20, 50, 8, 0},
         {K::Edit, 1121, "", 152, 18, 50, 12, 0},
         {K::Static, -1, "cm", 206, 20, 20, 8, 0},
         {K::CheckBox, 1115, "Display Ma&rkers", 14, 33, 80, 10, 0},
         {K::GroupBox, -1, "Modeling Mode", 7, 54, 236, 38, 0},
         {K::CheckBox, 1116, "Display &Normals", 14, 66, 80, 10, 0},
         {K::Static, -1, "&Lathe Cross Sections:", 100, 67, 80, 8, 0},
         {K::Edit, 1122, "", 182, 65, 40, 12, 0}}};
    return page;
}

} // namespace

// Adds to the end and leaves what is already in the list alone; separators around the commands are
// the caller's to add.
void AppendSelectionMenuItems(MenuTemplate& items) {
    // The loop keeps the temporary list alive until its last pass, and since the items are not
    // const each can be moved out instead of copied.
    for (MenuItemTemplate& item :
         MenuTemplate{MenuCommand("Select &All\tCtrl+A", kCommandSelectAll),
                      MenuCommand("&Deselect All\tEnter", kCommandDeselectAll),
                      MenuCommand("Co&mplement All\t.", kCommandComplementAll),
                      MenuCommand("Complement &Spline\t,", kCommandComplementSpline),
                      MenuCommand("&Group Connected\tTab", kCommandGroupConnected)})
        items.push_back(std::move(item));
}

const MenuTemplate* FindModelerMenuResource(int id) {
    // For another id the menu is not even built, as ModelWindowMenu runs only on a match.
    return id == kModelWindowMenu ? &ModelWindowMenu() : nullptr;
}

// The lookups run in turn and the first match wins: this file's own page, then the font dialog,
// then the select-model dialog, whose answer is returned as it is. An id used by two of them would
// therefore reach only the earlier one.
const DialogTemplate* FindModelerDialogResource(int id) {
    if (id == kModelingPage)
        return &ModelingPage();
    if (const DialogTemplate* font = FindVeskFontDialogResource(id))
        return font;
    return FindSelectModelDialogResource(id);
}
