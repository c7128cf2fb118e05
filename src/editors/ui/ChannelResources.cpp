// Channel pages laid out in dialog units on the property panel's page size, and the channel
// menus.
#include "editors/ui/ChannelResources.h"

#include "editors/ui/ChannelCommands.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/DialogTemplate.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/ProjectMenu.h"
#include "shell/models/CameraLightResources.h"

#include <map>
#include <tuple>

namespace {

using K = ControlKind;
using S = ControlStyle;

// In dialog units, like the other positions and sizes in these templates.
constexpr int kChannelPageWidth = 250;
// The empty page's height, which the property panel shows without scrolling.
constexpr int kChannelPageHeight = 60;
// The distance from one axis row to the next: an edit 12 high leaves a gap of 4.
constexpr int kChannelRow = 16;

// y is the top of the edit. The label is 8 high against the edit's 12, so it sits 2 lower to be
// centred. The edit begins 2 after the label: x = 7 with a label width of 14 puts it at 23.
void AddChannelEditRow(DialogTemplate& page, const char* label, int labelId, int editId, int x,
                       int y, int labelWidth = 40, int editWidth = 44) {
    page.controls.push_back({K::Static, labelId, label, x, y + 2, labelWidth, 8, 0});
    page.controls.push_back({K::Edit, editId, "", x + labelWidth + 2, y, editWidth, 12, 0});
}

DialogTemplate ItemListPage() {
    DialogTemplate page{247, "", kChannelPageWidth, 120, {}};
    page.controls.push_back({K::Static, -1, "Available Channel Items:", 7, 4, 120, 8, 0});
    page.controls.push_back({K::CheckListBox, 1271, "", 7, 14, 140, 98, S::ThreeState});
    page.controls.push_back({K::Static, -1, "Value:", 154, 16, 30, 8, 0});
    // The edit spans 154 to 204, where the up-down begins. In Windows dialogs an auto-buddy
    // up-down pairs with the control placed before it, so keep these two in this order.
    page.controls.push_back({K::Edit, 1273, "", 154, 26, 50, 12, 0});
    page.controls.push_back({K::UpDown, 1272, "", 204, 26, 9, 12, S::AutoBuddy});
    return page;
}

// The Group style on the first radio button opens the set that the next two belong to. Control ids
// are unique only within a page: 1019 is Hold here and Spherical on the rotate page.
DialogTemplate ItemPage() {
    DialogTemplate page{1552, "", kChannelPageWidth, kChannelPageHeight, {}};
    page.controls.push_back({K::GroupBox, -1, "Default &Interpolation", 7, 4, 100, 52, 0});
    page.controls.push_back({K::RadioButton, 1019, "Hold", 13, 16, 80, 10, S::Group});
    page.controls.push_back({K::RadioButton, 1020, "Linear", 13, 28, 80, 10, 0});
    page.controls.push_back({K::RadioButton, 1021, "Spline", 13, 40, 80, 10, 0});
    page.controls.push_back({K::CheckBox, 1352, "&Repeat", 116, 16, 60, 10, 0});
    page.controls.push_back({K::CheckBox, 1354, "&Hidden", 116, 30, 60, 10, 0});
    return page;
}

// The edit ids are given in X, Y, Z order. Starting at y = 6, the rows lie at 6, 22 and 38, and
// the last one ends at 50, inside the page height of 60.
void AddAxisRows(DialogTemplate& page, const int (&edits)[3], int x, int y) {
    const char* axes[3] = {"X:", "Y:", "Z:"};
    for (int axis = 0; axis < 3; ++axis)
        AddChannelEditRow(page, axes[axis], -1, edits[axis], x, y + axis * kChannelRow, 14);
}

DialogTemplate TranslatePage() {
    DialogTemplate page{230, "", kChannelPageWidth, kChannelPageHeight, {}};
    AddAxisRows(page, {1265, 1266, 1267}, 7, 6);
    // The axis edits end at 7 + 14 + 2 + 44 = 67, which leaves the room from 90 on for this box.
    page.controls.push_back({K::GroupBox, -1, "Show As", 90, 4, 110, 40, 0});
    page.controls.push_back({K::RadioButton, 1231, "Local Translation", 96, 16, 96, 10, S::Group});
    page.controls.push_back({K::RadioButton, 1232, "Global Translation", 96, 28, 96, 10, 0});
    return page;
}

DialogTemplate ScalePage() {
    DialogTemplate page{231, "", kChannelPageWidth, kChannelPageHeight, {}};
    AddAxisRows(page, {1248, 1249, 1250}, 7, 6);
    // One sign stands beside the first row only, just right of the edits, which end at 67.
    page.controls.push_back({K::Static, -1, "%", 68, 8, 10, 8, 0});
    return page;
}

// The labels of the three angle forms share places; the page shows one form's at a time.
DialogTemplate RotatePage() {
    DialogTemplate page{232, "", kChannelPageWidth, kChannelPageHeight, {}};
    // Four rows have to fit in a height of 60. With a pitch of 14 the last edit starts at 46 and
    // ends at 58; the usual 16 would end it at 64.
    const int labelX = 7, editX = 53, rowPitch = 14;
    const int rows[4] = {4, 4 + rowPitch, 4 + 2 * rowPitch, 4 + 3 * rowPitch};
    // Each entry is a label's id, text and row, so X and Latitude overlap on row 0. The two Roll
    // labels differ in id and row: 1222 on row 2, 1223 on row 3. Only the first entry names
    // std::tuple, which fixes the element type for the rest.
    for (auto [id, text, row] : {std::tuple{1224, "&X:", 0},
                                 {1225, "&Y:", 1},
                                 {1226, "&Z:", 2},
                                 {1220, "&Latitude:", 0},
                                 {1221, "L&ongitude:", 1},
                                 {1222, "&Roll:", 2},
                                 {1223, "&Roll:", 3}})
        page.controls.push_back({K::Static, id, text, labelX, rows[row] + 2, 44, 8, 0});
    // The edit ids follow the rows, 1227 at the top to 1230 at the bottom, so they must stay
    // consecutive.
    for (int row = 0; row < 4; ++row)
        page.controls.push_back({K::Edit, 1227 + row, "", editX, rows[row], 44, 12, 0});
    page.controls.push_back({K::GroupBox, -1, "Angle Type", 104, 4, 64, 52, 0});
    page.controls.push_back({K::RadioButton, 1019, "Spherical", 110, 16, 54, 10, S::Group});
    page.controls.push_back({K::RadioButton, 1020, "Euler", 110, 28, 54, 10, 0});
    // This id does not continue from 1020, so a choice cannot be computed as an offset from the
    // first button.
    page.controls.push_back({K::RadioButton, 1025, "Vector", 110, 40, 54, 10, 0});
    page.controls.push_back({K::CheckBox, 1219, "&Global Angles", 174, 6, 68, 10, 0});
    return page;
}

// The key group's page: the single key's place, the members' bias and interpolation side by
// side.
DialogTemplate GroupPage() {
    // The id must equal ChannelGroupObject::kGroupPage.
    DialogTemplate page{1551, "", kChannelPageWidth, kChannelPageHeight, {}};
    page.controls.push_back({K::GroupBox, -1, "Position", 7, 4, 78, 48, 0});
    // The narrower label and edit keep the row inside the box: the edit runs from 13 + 26 + 2 = 41
    // to 81, and the box ends at 85.
    AddChannelEditRow(page, "Frame:", -1, 1073, 13, 16, 26, 40);
    AddChannelEditRow(page, "Value:", -1, 1074, 13, 32, 26, 40);
    page.controls.push_back({K::GroupBox, -1, "Bias", 89, 4, 100, 48, 0});
    page.controls.push_back({K::Static, -1, "Gam:", 113, 13, 30, 8, 0});
    page.controls.push_back({K::Static, -1, "Mag:", 151, 13, 30, 8, 0});
    page.controls.push_back({K::Static, -1, "In:", 95, 25, 16, 8, 0});
    // The four bias edits form a grid: Gam at x = 113 and Mag at 151, In at y = 23 and Out at 37.
    page.controls.push_back({K::Edit, 1350, "", 113, 23, 36, 12, 0});
    page.controls.push_back({K::Edit, 1351, "", 151, 23, 36, 12, 0});
    page.controls.push_back({K::Static, -1, "Out:", 95, 39, 16, 8, 0});
    page.controls.push_back({K::Edit, 1085, "", 113, 37, 36, 12, 0});
    page.controls.push_back({K::Edit, 1086, "", 151, 37, 36, 12, 0});
    page.controls.push_back({K::GroupBox, -1, "Interpolation", 192, 4, 52, 54, 0});
    // Default exists only on this page and carries the Group style as first of its set. The other
    // three share ids and texts with the item page.
    page.controls.push_back({K::RadioButton, 1022, "Default", 197, 14, 44, 10, S::Group});
    page.controls.push_back({K::RadioButton, 1019, "Hold", 197, 24, 44, 10, 0});
    page.controls.push_back({K::RadioButton, 1020, "Linear", 197, 34, 44, 10, 0});
    page.controls.push_back({K::RadioButton, 1021, "Spline", 197, 44, 44, 10, 0});
    return page;
}

// The Options sheet's Channel page.
DialogTemplate ChannelOptionsPage() {
    // The only one of these pages with a title; the property panel's pages leave it empty.
    DialogTemplate page{1553, "Channel", 250, 118, {}};
    page.controls.push_back({K::CheckBox, 1366, "Display &Grid", 14, 14, 100, 10, 0});
    return page;
}

// Built at the first call and never changed afterwards, so pointers into the map stay valid until
// the program's static objects are destroyed.
const std::map<int, DialogTemplate>& ChannelPages() {
    static const std::map<int, DialogTemplate> pages = [] {
        std::map<int, DialogTemplate> made;
        // The list's elements are const, so each page is copied into the loop variable and moved
        // from there. emplace keeps the first entry for a key, so a second page with the same id
        // would be dropped without notice.
        for (DialogTemplate page : {ItemListPage(), ItemPage(), TranslatePage(), ScalePage(),
                                    RotatePage(), GroupPage(), ChannelOptionsPage()})
            made.emplace(page.id, std::move(page));
        return made;
    }();
    return pages;
}

// Shared by menus 174 and 177, which differ only in their title.
MenuTemplate EditPropertiesMenu(const char* title) {
    return {MenuPopup(title, {MenuCommand("Edit", kCommandEdit), MenuSeparator(),
                              MenuCommand("Properties", kCommandProperties)})};
}

// Like the plain channel menu, with the new-constraint entry added after Edit.
MenuTemplate SkeletalChannelMenu() {
    return {MenuPopup("Channel", {MenuCommand("Edit", kCommandEdit), NewConstraintMenu(),
                                  MenuSeparator(), MenuCommand("Properties", kCommandProperties)})};
}

// The channel window's menu: the main menu with an Edit menu whose Delete removes the selected
// keys; the window takes back nothing and copies nothing, so those entries stay greyed.
MenuTemplate ChannelWindowMenu() {
    return MainMenuWith(
        MainFilePopup(),
        {MenuPopup("&Edit", {MenuCommand("&Undo\tCtrl+Z", kCommandUndo), MenuSeparator(),
                             MenuCommand("Cu&t\tCtrl+X", kCommandCut),
                             MenuCommand("&Copy\tCtrl+C", kCommandCopy),
                             MenuCommand("&Paste\tCtrl+V", kCommandPaste), MenuSeparator(),
                             MenuCommand("&Delete\tDel", kCommandDelete)})});
}

// Keyed by menu id and built once, like the pages. 405 has to match
// ChannelGroupObject::GetContextMenuId.
const std::map<int, MenuTemplate>& ChannelMenus() {
    static const std::map<int, MenuTemplate> menus = {
        {kChannelWindowMenu, ChannelWindowMenu()},
        {174, EditPropertiesMenu("Channel")},
        {176, SkeletalChannelMenu()},
        {177, EditPropertiesMenu("Channel Item")},
        // The channel window's item list.
        {402,
         {MenuPopup("Channel Item List", {MenuCommand("Remove", kCommandRemove), MenuSeparator(),
                                          MenuCommand("Properties", kCommandProperties)})}},
        // The key group's.
        {405,
         {MenuPopup("Channel Group",
                    {MenuCommand("Snap To Grid", kCommandSnapGroupToGrid),
                     MenuPopup("Flip", {MenuCommand("X-Axis", kCommandFlipX),
                                        MenuCommand("Y-Axis", kCommandFlipY)}),
                     MenuSeparator(), MenuCommand("Properties...", kCommandProperties)})}},
    };
    return menus;
}

} // namespace

// The result points into the static map: the caller must not delete it, and may keep it.
const DialogTemplate* FindChannelDialogResource(int id) {
    const auto found = ChannelPages().find(id);
    return found == ChannelPages().end() ? nullptr : &found->second;
}

// Follows the same ownership rule as the dialog lookup, and gives null for an unknown id.
const MenuTemplate* FindChannelMenuResource(int id) {
    const auto found = ChannelMenus().find(id);
    return found == ChannelMenus().end() ? nullptr : &found->second;
}
