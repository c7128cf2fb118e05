// The Options pages and the tip of the day as templates.
#include "shell/prefs/OptionDialogResources.h"

#include "framework/DialogTemplate.h"

namespace {

using K = ControlKind;
// In these tables the flag sits on the first radio button of each set only (1373, 1356 and 1019);
// the buttons listed after it carry 0 and follow it by order. Moving a radio button across a
// flagged one would therefore put it in another set.
constexpr std::uint32_t kGroup = ControlStyle::Group;

// The template is a local static: it is built by the first call and lives until the program ends,
// so the address FindOptionDialogResource hands out stays valid. The other pages here are made the
// same way.
const DialogTemplate& GlobalPage() {
    // The order is id, title, width, height, then the controls, each as kind, id, text, x, y,
    // width, height and style. The "Memory" box starts at 124 and is 119 wide, so it ends at 243
    // and leaves a margin of 7 in the page's 250. Frames and labels with id -1 share that id and
    // cannot be looked up by it.
    static const DialogTemplate page = {
        206,
        "Global",
        250,
        118,
        {{K::CheckBox, 1279, "&Reload last project at start-up", 7, 7, 160, 10, 0},
         {K::GroupBox, -1, "Camera", 7, 22, 110, 40, 0},
         {K::CheckBox, 1370, "T&V Safe", 14, 34, 90, 10, 0},
         {K::CheckBox, 1026, "T&itle Safe", 14, 47, 90, 10, 0},
         {K::GroupBox, -1, "Memory", 124, 22, 119, 40, 0},
         {K::CheckBox, 1118, "Limit &max memory  usage", 131, 33, 108, 10, 0},
         {K::Edit, 1119, "", 131, 45, 60, 12, 0},
         {K::Static, -1, "kb", 195, 47, 20, 8, 0},
         {K::GroupBox, -1, "Interrupt Drawing", 7, 68, 236, 42, 0},
         {K::CheckBox, 1372, "Limit max &drawing time", 14, 80, 120, 10, 0},
         {K::RadioButton, 1373, "&1 FPS", 14, 94, 45, 10, kGroup},
         {K::RadioButton, 1374, "&5 FPS", 64, 94, 45, 10, 0},
         {K::RadioButton, 1375, "1&0 FPS", 114, 94, 45, 10, 0},
         {K::RadioButton, 1376, "&30 FPS", 164, 94, 45, 10, 0}}};
    return page;
}

const DialogTemplate& ActionPage() {
    // Labels and fields are centred on one line by offsetting their tops: the spacing label (y 20,
    // height 8) and its edit (y 18, height 12) both have their middle at 24. A changed height
    // needs a changed y.
    static const DialogTemplate page = {
        140,
        "Action",
        250,
        108,
        {{K::GroupBox, -1, "Grid", 7, 7, 236, 42, 0},
         {K::CheckBox, 1126, "Display &Grid", 14, 19, 80, 10, 0},
         {K::Static, -1, "Grid Sp&acing:", 100, 20, 50, 8, 0},
         {K::Edit, 1124, "", 152, 18, 50, 12, 0},
         {K::Static, -1, "cm", 206, 20, 20, 8, 0},
         {K::CheckBox, 1115, "Display Ma&rkers", 14, 33, 80, 10, 0},
         {K::GroupBox, -1, "Motion Capture", 7, 54, 236, 46, 0},
         {K::CheckBox, 1185, "&Display Model While Capturing", 14, 66, 140, 10, 0},
         {K::Static, -1, "&Target:", 14, 83, 28, 8, 0},
         {K::Edit, 1188, "", 44, 81, 30, 12, 0},
         {K::Static, -1, "FPS  =", 78, 83, 30, 8, 0},
         {K::Static, -1, "Dri&ver:", 118, 83, 28, 8, 0},
         {K::DropDownList, 1187, "", 148, 81, 88, 13, 0}}};
    return page;
}

const DialogTemplate& RenderingPage() {
    // The shading buttons are 1019, 1020 and 1022, while 1021 is a check box of the "Software"
    // group, so the three cannot be handled as a range of ids. The polygon buttons 1356 to 1359 do
    // run without a gap, and their group box has an id of its own, 1360.
    static const DialogTemplate page = {
        142,
        "Rendering",
        250,
        173,
        {{K::GroupBox, -1, "Software", 7, 7, 110, 82, 0},
         {K::CheckBox, 1025, "&Anti-Alias Textures", 14, 19, 98, 10, 0},
         {K::CheckBox, 1018, "&Dithering", 14, 32, 98, 10, 0},
         {K::CheckBox, 1021, "&Flat Shaded", 14, 45, 98, 10, 0},
         {K::CheckBox, 1023, "&Reflections", 14, 58, 98, 10, 0},
         {K::CheckBox, 1024, "&Shadows", 14, 71, 98, 10, 0},
         {K::GroupBox, 1360, "Polygons Per Patch", 7, 94, 110, 28, 0},
         {K::RadioButton, 1356, "1", 14, 106, 22, 10, kGroup},
         {K::RadioButton, 1357, "4", 38, 106, 22, 10, 0},
         {K::RadioButton, 1358, "16", 62, 106, 24, 10, 0},
         {K::RadioButton, 1359, "64", 88, 106, 24, 10, 0},
         {K::GroupBox, -1, "Direct3D", 124, 7, 119, 115, 0},
         {K::Static, -1, "Dr&iver:", 131, 21, 28, 8, 0},
         {K::DropDownList, 1201, "", 160, 19, 76, 13, 0},
         {K::GroupBox, -1, "Shading", 131, 36, 105, 48, 0},
         {K::RadioButton, 1019, "F&lat", 138, 47, 90, 10, kGroup},
         {K::RadioButton, 1020, "&Gouraud", 138, 58, 90, 10, 0},
         {K::RadioButton, 1022, "P&hong", 138, 69, 90, 10, 0},
         {K::CheckBox, 1385, "Dither", 131, 90, 100, 10, 0},
         {K::CheckBox, 1388, "Depth Cue", 131, 104, 100, 10, 0},
         {K::GroupBox, -1, "Textures", 7, 127, 236, 40, 0},
         {K::CheckBox, 1382, "Show Decals", 14, 139, 100, 10, 0},
         {K::CheckBox, 1383, "Perspective Correction", 120, 139, 118, 10, 0},
         {K::CheckBox, 1384, "Bi-Linear Filtering", 14, 152, 118, 10, 0}}};
    return page;
}

// The choreography editor's page; the model and channel editors' pages (103, 1553) are their
// own.
const DialogTemplate& ChoreographyPage() {
    // The controls repeat the Action page's "Grid" group at the same places but with ids of their
    // own (1367 to 1369 in place of 1126, 1124 and 1115), so a change to one page's layout has to
    // be made in the other to keep them alike.
    static const DialogTemplate choreography = {
        1554,
        "Choreography",
        250,
        118,
        {{K::GroupBox, -1, "Grid", 7, 7, 236, 42, 0},
         {K::CheckBox, 1367, "Display &Grid", 14, 19, 80, 10, 0},
         {K::Static, -1, "Grid Sp&acing:", 100, 20, 50, 8, 0},
         {K::Edit, 1368, "", 152, 18, 50, 12, 0},
         {K::Static, -1, "cm", 206, 20, 20, 8, 0},
         {K::CheckBox, 1369, "Display Ma&rkers", 14, 33, 80, 10, 0}}};
    return choreography;
}

const DialogTemplate& TipDialog() {
    // Static 1004 lies inside static 1198: it ends at 48 + 172 = 220 and 34 + 60 = 94, within 225
    // and 99. The two have to be moved or resized together.
    static const DialogTemplate dialog = {
        1546,
        "Tip of the Day",
        232,
        128,
        {{K::Static, 1198, "", 7, 7, 218, 92, 0},
         {K::Static, 1004, "Some String", 48, 34, 172, 60, 0},
         {K::CheckBox, 1001, "&Show Tips on StartUp", 7, 108, 100, 10, 0},
         {K::PushButton, 1167, "&Next Tip", 118, 106, 50, 14, 0},
         {K::PushButton, 1, "&Close", 175, 106, 50, 14, ControlStyle::Default}}};
    return dialog;
}

} // namespace

// The case numbers repeat the ids inside the templates, so a new page needs both. The result
// points at a shared static that the caller must not delete, and any other id, such as 103 or
// 1553, gives null.
const DialogTemplate* FindOptionDialogResource(int id) {
    switch (id) {
    case 206:
        return &GlobalPage();
    case 140:
        return &ActionPage();
    case 142:
        return &RenderingPage();
    case 1554:
        return &ChoreographyPage();
    case 1546:
        return &TipDialog();
    default:
        return nullptr;
    }
}
