// The Customize sheet's page templates.
#include "shell/prefs/CustomizeTemplates.h"

namespace {

using K = ControlKind;
using S = ControlStyle;

// Describes the pages as tables and finds one by its template id. Each row gives a control's kind,
// id, caption, left, top, width, height and style; the ids must match those the page classes use,
// and -1 marks controls that no code addresses. The pages share one size, 264 by 197. Each table
// is a local static, built on first request, so the pointer returned by the lookup stays valid
// while the program runs.
const DialogTemplate& AppearancePage() {
    static const DialogTemplate page = {
        137,
        "Appearance",
        264,
        197,
        {
            {K::OwnerDrawButton, 1012, "", 7, 7, 250, 127, S::Disabled},
            {K::Static, 1006, "&Scheme:", 8, 138, 60, 8, 0},
            {K::DropDownList, 1000, "", 7, 148, 142, 14, 0},
            {K::PushButton, 1001, "Sa&ve As...", 153, 148, 50, 14, 0},
            {K::PushButton, 1002, "&Delete", 207, 148, 50, 14, 0},
            {K::Static, 1007, "&Item:", 8, 167, 60, 8, 0},
            {K::DropDownList, 1003, "", 7, 177, 142, 14, 0},
            {K::Static, 1010, "Si&ze:", 154, 167, 40, 8, 0},
            {K::Edit, 1005, "", 153, 176, 41, 14, 0},
            {K::UpDown, 1004, "", 194, 176, 9, 14, S::AutoBuddy},
            {K::Static, 1009, "&Color:", 208, 167, 40, 8, 0},
            {K::ColorWell, 1011, "", 207, 176, 50, 14, 0},
        }};
    return page;
}

// The columns end at a right margin of 7: Reset All starts at 202 and is 55 wide, ending at 257 of
// 264. The lower buttons end at 190, level with the Commands group (7 + 183).
const DialogTemplate& KeyboardPage() {
    static const DialogTemplate page = {
        139,
        "Keyboard",
        264,
        197,
        {
            {K::GroupBox, -1, "C&ommands", 7, 7, 130, 183, 0},
            {K::ListBox, 20553, "", 13, 19, 118, 165, 0},
            {K::GroupBox, -1, "Description", 143, 7, 114, 58, 0},
            {K::Static, 20551, "", 149, 19, 102, 40, 0},
            {K::GroupBox, -1, "C&urrent Keys", 143, 69, 114, 85, 0},
            {K::ListBox, 20550, "", 149, 81, 102, 67, 0},
            {K::PushButton, 20548, "&Create Shortcut", 143, 158, 114, 14, 0},
            {K::PushButton, 20549, "&Remove", 143, 176, 55, 14, 0},
            {K::PushButton, 20552, "Reset A&ll", 202, 176, 55, 14, 0},
        }};
    return page;
}

// The labels beside the edits have ids of their own, unlike the list's caption: together with the
// edits they fill 20568 to 20575 without a gap, and the Tools page enables that range in one loop.
// A control added inside the range would be switched with them.
const DialogTemplate& ToolsPage() {
    static const DialogTemplate page = {
        145,
        "Tools",
        264,
        197,
        {
            {K::Static, -1, "Menu &Contents", 7, 7, 120, 8, 0},
            {K::ListBox, 20563, "", 7, 18, 190, 84, 0},
            {K::PushButton, 20564, "&Add", 203, 18, 54, 14, 0},
            {K::PushButton, 20565, "&Remove", 203, 36, 54, 14, 0},
            {K::PushButton, 20566, "Move &Up", 203, 58, 54, 14, 0},
            {K::PushButton, 20567, "Move &Down", 203, 76, 54, 14, 0},
            {K::Static, 20573, "&Menu Text:", 7, 112, 68, 8, 0},
            {K::Edit, 20570, "", 78, 110, 179, 14, 0},
            {K::Static, 20569, "C&ommand:", 7, 131, 68, 8, 0},
            {K::Edit, 20568, "", 78, 129, 179, 14, 0},
            {K::Static, 20574, "Argume&nts:", 7, 150, 68, 8, 0},
            {K::Edit, 20571, "", 78, 148, 179, 14, 0},
            {K::Static, 20575, "&Initial Directory:", 7, 169, 68, 8, 0},
            {K::Edit, 20572, "", 78, 167, 179, 14, 0},
        }};
    return page;
}

} // namespace

// Null means the id is none of these three; a new page needs its own case here besides its table.
const DialogTemplate* FindCustomizeDialogResource(int id) {
    switch (id) {
    case 137:
        return &AppearancePage();
    case 139:
        return &KeyboardPage();
    case 145:
        return &ToolsPage();
    default:
        return nullptr;
    }
}
