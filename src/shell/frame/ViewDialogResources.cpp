// The Toolbars dialog and View Settings as templates.
#include "shell/frame/ViewDialogResources.h"

#include "framework/DialogTemplate.h"

namespace {

using K = ControlKind;

// The list ends at 7 + 96 = 103 and the buttons start at 109; 109 + 50 and a margin of 7 make the
// width of 166.
const DialogTemplate& ToolbarsDialog() {
    // Built on the first call and kept until the program ends, so the address handed out stays
    // valid.
    static const DialogTemplate dialog = {
        195,
        "Toolbars",
        166,
        104,
        {{K::CheckListBox, 1069, "", 7, 7, 96, 90, 0},
         {K::PushButton, 1, "OK", 109, 7, 50, 14, ControlStyle::Default},
         {K::PushButton, 2, "Cancel", 109, 24, 50, 14, 0}}};
    return dialog;
}

// Both columns are 92 wide: 7 + 92 = 99 and 105 + 92 = 197, which leaves a margin of 7 in the
// width of 204. The group boxes share the id -1, so it does not pick out one of them.
const DialogTemplate& ViewSettingsDialog() {
    static const DialogTemplate dialog = {
        272,
        "View Settings",
        204,
        112,
        {{K::GroupBox, -1, "Offset", 7, 7, 92, 46, 0},
         {K::Icon, 405, "", 14, 20, 10, 10, 0},
         {K::Edit, 1391, "", 28, 18, 64, 12, 0},
         {K::Icon, 406, "", 14, 36, 10, 10, 0},
         {K::Edit, 1392, "", 28, 34, 64, 12, 0},
         {K::GroupBox, -1, "Zoom", 7, 58, 92, 30, 0},
         {K::Icon, 407, "", 14, 71, 10, 10, 0},
         {K::Edit, 151, "", 28, 69, 64, 12, 0},
         {K::GroupBox, -1, "Rotate", 105, 7, 92, 62, 0},
         {K::Icon, 269, "", 112, 20, 10, 10, 0},
         {K::Edit, 1393, "", 126, 18, 64, 12, 0},
         {K::Icon, 403, "", 112, 36, 10, 10, 0},
         {K::Edit, 1394, "", 126, 34, 64, 12, 0},
         {K::Icon, 404, "", 112, 52, 10, 10, 0},
         {K::Edit, 1395, "", 126, 50, 64, 12, 0},
         {K::PushButton, 1, "OK", 93, 93, 50, 14, ControlStyle::Default},
         {K::PushButton, 2, "Cancel", 147, 93, 50, 14, 0}}};
    return dialog;
}

} // namespace

// Each case must equal the first number of the template it returns; a new dialog needs its own
// case here.
const DialogTemplate* FindViewDialogResource(int id) {
    switch (id) {
    case 195:
        return &ToolbarsDialog();
    case 272:
        return &ViewSettingsDialog();
    default:
        return nullptr;
    }
}
