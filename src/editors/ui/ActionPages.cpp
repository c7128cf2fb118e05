// The General pages of actions in the property panel: a placed action's crop range and timing
// (222), and an action cache's frames, scale and stride settings (223).
#include "editors/ui/ActionDocTemplate.h"

#include "framework/DialogTemplate.h"
#include "platform/ids/ObjectCommandIds.h"

namespace {

constexpr int kActionPageWidth = 250;

// A label and its edit, on a row at `y`.
void AddLabelledEdit(DialogTemplate& page, const char* label, int editId, int x, int y,
                     int labelWidth, int editWidth) {
    page.controls.push_back({ControlKind::Static, -1, label, x, y + 2, labelWidth, 8, 0});
    page.controls.push_back(
        {ControlKind::Edit, editId, "", x + labelWidth + 1, y, editWidth, 12, 0});
}

DialogTemplate PlacedActionPage() {
    using K = ControlKind;
    DialogTemplate page{222, "", kActionPageWidth, 90, {}};
    page.controls.push_back({K::GroupBox, -1, "Crop Range", 7, 4, 236, 30, 0});
    AddLabelledEdit(page, "Start:", 1192, 13, 16, 22, 34);
    AddLabelledEdit(page, "End:", 1193, 78, 16, 18, 34);
    AddLabelledEdit(page, "Out Of:", 1190, 142, 16, 28, 34);
    page.controls.push_back({K::GroupBox, -1, "How To Execute", 7, 38, 236, 30, 0});
    AddLabelledEdit(page, "Start Frame:", 1194, 13, 50, 44, 30);
    AddLabelledEdit(page, "End Frame:", 1195, 94, 50, 40, 30);
    AddLabelledEdit(page, "Length:", 1191, 172, 50, 28, 30);
    page.controls.push_back({K::CheckBox, 1363, "&Use Stride Length", 7, 74, 90, 10, 0});
    page.controls.push_back({K::CheckBox, 1026, "&Overlapping", 110, 74, 70, 10, 0});
    return page;
}

// Two columns beside the icon, short enough for the panel's height: the frames and the
// stride on the left, the scale settings in the middle.
DialogTemplate ActionCachePage() {
    using K = ControlKind;
    using S = ControlStyle;
    DialogTemplate page{223, "", kActionPageWidth, 60, {}};
    page.controls.push_back({K::Static, -1, "Frames:", 7, 6, 28, 8, 0});
    page.controls.push_back({K::Edit, 1190, "", 36, 4, 30, 12, S::ReadOnly});
    page.controls.push_back({K::CheckBox, 1365, "Has &Stride Length", 7, 18, 84, 10, 0});
    page.controls.push_back({K::Static, -1, "Length:", 13, 32, 27, 8, 0});
    page.controls.push_back({K::Edit, 1435, "", 41, 30, 28, 12, 0});
    page.controls.push_back({K::Static, -1, "cm", 71, 32, 12, 8, 0});
    page.controls.push_back({K::Static, -1, "Start:", 13, 46, 20, 8, 0});
    page.controls.push_back({K::Edit, kControlStrideStart, "", 34, 44, 24, 12, 0});
    page.controls.push_back({K::Static, -1, "End:", 60, 46, 16, 8, 0});
    page.controls.push_back({K::Edit, kControlStrideEnd, "", 77, 44, 24, 12, 0});
    page.controls.push_back({K::CheckBox, 1389, "Scale Translates Based On", 104, 4, 104, 10, 0});
    page.controls.push_back({K::RadioButton, 1019, "&Length of", 110, 18, 48, 10, S::Group});
    page.controls.push_back({K::RadioButton, 1020, "&Position of", 110, 30, 48, 10, 0});
    page.controls.push_back({K::DropDownList, 1364, "", 104, 43, 96, 13, 0});
    page.controls.push_back({K::OwnerDrawButton, 1414, "", 210, 4, 34, 44, 0});
    return page;
}

} // namespace

const DialogTemplate* FindActionDialogResource(int id) {
    static const DialogTemplate placed = PlacedActionPage();
    static const DialogTemplate cache = ActionCachePage();
    if (id == placed.id)
        return &placed;
    return id == cache.id ? &cache : nullptr;
}
