// Camera, light and null-object pages laid out in dialog units on the property panel's page
// size, and their context menus.
#include "shell/models/CameraLightResources.h"

#include "framework/DialogTemplate.h"
#include "platform/ids/ObjectCommandIds.h"

#include <map>

namespace {

using K = ControlKind;
using S = ControlStyle;

// Lays out the property pages and context menus of cameras, lights and null objects, and finds
// them by id. Small helpers append controls to a page at a given height, so a definition's page
// and its placed counterpart share the same block of edits, with the same control ids, at
// different offsets. The finished pages and menus sit in two separate constant tables, each filled
// at its first lookup. Control ids are distinct only within a page: 1214 is the focal length on
// camera pages and the intensity on light pages.
constexpr int kObjectPageWidth = 250;
// The step from one row to the next: a 12-unit edit leaves 4 units of space below it.
constexpr int kObjectRow = 16;

// The text is 8 units high and goes 2 units below the row's top, which centres it beside a 12-unit
// edit: 2 + 8 + 2. Callers pass the row's y, not the text's.
void AddLabel(DialogTemplate& page, int id, const char* text, int x, int y, int width) {
    page.controls.push_back({K::Static, id, text, x, y + 2, width, 8, 0});
}

// A label, an edit and its spin on one row.
void AddSpinRow(DialogTemplate& page, int labelId, const char* label, int editId, int spinId,
                int y) {
    // Across the row the label takes 7 to 91, the edit 94 to 144 and the spin 145 to 154, so a
    // longer label has to stay within 84 units.
    AddLabel(page, labelId, label, 7, y, 84);
    page.controls.push_back({K::Edit, editId, "", 94, y, 50, 12, 0});
    // An auto-buddy spin in a Windows dialog attaches to the control created just before it, so
    // the spin must directly follow its edit in the list.
    page.controls.push_back({K::UpDown, spinId, "", 145, y, 9, 12, S::AutoBuddy});
}

// The edit ends at 53 + 190 = 243, which leaves the same 7-unit margin on the right of the
// 250-unit page as the label has on the left. It is read-only: the target is shown, not typed.
void AddShortcutTo(DialogTemplate& page, int y) {
    AddLabel(page, -1, "Shortcut To:", 7, y, 44);
    page.controls.push_back({K::Edit, 1180, "", 53, y, 190, 12, S::ReadOnly});
}

// The placed object's Wireframe and Shaded boxes; the panel puts their icons on them.
void AddPlacedDrawMode(DialogTemplate& page, int y) {
    // The frame spans x 7 to 97 and the two boxes 13 to 49 and 51 to 91, so what a page puts
    // beside this block has to start beyond 97.
    page.controls.push_back({K::GroupBox, -1, "Draw &Mode", 7, y, 90, 34, 0});
    page.controls.push_back({K::CheckBox, 1361, "Wire", 13, y + 12, 36, 18, 0});
    page.controls.push_back({K::CheckBox, 1362, "Shaded", 51, y + 12, 40, 18, 0});
}

// The array references accept exactly three ids and three texts, so a list of another length does
// not compile. Entry i of one belongs to entry i of the other.
void AddTypeRadios(DialogTemplate& page, const int (&ids)[3], const char* const (&texts)[3]) {
    page.controls.push_back({K::GroupBox, -1, "Type", 7, 4, 236, 34, 0});
    // The buttons start at x 13, 89 and 165. Only the first has the Group style, which starts the
    // radio group that the other two join; giving it to them as well would break the exclusive
    // choice.
    for (int i = 0; i < 3; ++i)
        page.controls.push_back(
            {K::RadioButton, ids[i], texts[i], 13 + i * 76, 16, 72, 18, i == 0 ? S::Group : 0u});
}

// The block is one colour row and five spin rows, and its last edit ends 92 units below y. The
// ambiance label is a parameter because the two pages underline different letters in it.
void AddCameraEdits(DialogTemplate& page, const char* ambianceLabel, int y) {
    AddLabel(page, -1, "&Background:", 7, y, 84);
    // The colour well is 14 units high, so it starts one unit above the row to stay centred on it.
    page.controls.push_back({K::ColorWell, 1024, "", 94, y - 1, 36, 14, 0});
    // From here y is the first spin row; the rows below count from it.
    y += kObjectRow;
    AddSpinRow(page, -1, "&Focal Length:", 1214, 1428, y);
    AddSpinRow(page, -1, "Focal &Distance:", 1429, 1430, y + kObjectRow);
    AddSpinRow(page, -1, "&Aperture:", 1427, 1426, y + 2 * kObjectRow);
    AddSpinRow(page, -1, "Fo&g Distance:", 1416, 1423, y + 3 * kObjectRow);
    AddSpinRow(page, -1, ambianceLabel, 1420, 1424, y + 4 * kObjectRow);
}

DialogTemplate CameraCachePage() {
    DialogTemplate page{228, "", kObjectPageWidth, 140, {}};
    AddTypeRadios(page, {1202, 1203, 1204}, {"ORTHOGONAL", "GAME", "PERSPECTIVE"});
    // Starting at 44, the spin rows lie at 60, 76, 92, 108 and 124, and the last edit ends at 136
    // on the 140-unit page.
    AddCameraEdits(page, "Global &Ambiance:", 44);
    return page;
}

DialogTemplate PlacedCameraPage() {
    DialogTemplate page{1556, "", kObjectPageWidth, 170, {}};
    AddShortcutTo(page, 4);
    AddPlacedDrawMode(page, 20);
    page.controls.push_back({K::CheckBox, 1018, "&Cone Visible", 110, 34, 80, 10, 0});
    // The draw-mode frame ends at 20 + 34 = 54, so the edits start below it at 60.
    AddCameraEdits(page, "Gl&obal Ambiance:", 60);
    return page;
}

// Four of the labels have ids of their own, unlike those given -1, so they can be addressed
// separately from their edits. Like the camera block, this one reaches 92 units below y.
void AddLightEdits(DialogTemplate& page, const char* coneLabel, int y) {
    AddLabel(page, -1, "Co&lor:", 7, y, 84);
    page.controls.push_back({K::ColorWell, 1205, "", 94, y - 1, 36, 14, 0});
    y += kObjectRow;
    AddSpinRow(page, -1, "&Intensity:", 1214, 1285, y);
    AddSpinRow(page, 1210, "&Width:", 1207, 1281, y + kObjectRow);
    AddSpinRow(page, 1211, "&Distance To Fall-Off:", 1208, 1282, y + 2 * kObjectRow);
    AddSpinRow(page, 1212, coneLabel, 1209, 1283, y + 3 * kObjectRow);
    AddSpinRow(page, 1432, "&Softness:", 1433, 1434, y + 4 * kObjectRow);
}

DialogTemplate LightCachePage() {
    DialogTemplate page{227, "", kObjectPageWidth, 156, {}};
    AddTypeRadios(page, {1197, 1198, 1199}, {"KLIEG", "BULB", "SUN"});
    page.controls.push_back({K::CheckBox, 1018, "&Cast Shadows", 7, 42, 80, 10, 0});
    page.controls.push_back({K::CheckBox, 1019, "&Use Shadow Maps", 94, 42, 90, 10, 0});
    AddLightEdits(page, "C&one Angle:", 58);
    return page;
}

DialogTemplate PlacedLightPage() {
    DialogTemplate page{1557, "", kObjectPageWidth, 156, {}};
    AddShortcutTo(page, 4);
    AddPlacedDrawMode(page, 20);
    // The last edit ends at 60 + 92 = 152 on a page of 156, so another row needs a higher page.
    AddLightEdits(page, "&Cone Angle:", 60);
    return page;
}

// Only the Wireframe box is offered, in a narrower frame, so the shared draw-mode helper is not
// used. Its id 233 is also that of a menu, which does not clash because pages and menus have
// separate tables.
DialogTemplate PlacedNullObjectPage() {
    DialogTemplate page{233, "", kObjectPageWidth, 60, {}};
    AddShortcutTo(page, 4);
    page.controls.push_back({K::GroupBox, -1, "Draw &Mode", 7, 20, 60, 34, 0});
    page.controls.push_back({K::CheckBox, 1361, "Wire", 13, 32, 36, 18, 0});
    return page;
}

MenuItemTemplate ObjectPropertiesItem() {
    return MenuCommand("Properties", kCommandProperties);
}

const std::map<int, MenuTemplate>& CameraLightMenus() {
    static const std::map<int, MenuTemplate> menus = {
        {184,
         {MenuPopup("Camera",
                    {MenuCommand("Jump To Camera Data", kCommandJump), MenuSeparator(),
                     NewConstraintMenu(), MenuCommand("Import Rotoscope", kCommandImportRotoscope),
                     MenuSeparator(), ObjectPropertiesItem()})}},
        {185, {MenuPopup("Camera Data", {ObjectPropertiesItem()})}},
        {186, {MenuPopup("Light Data", {ObjectPropertiesItem()})}},
        {187,
         {MenuPopup("Light", {MenuCommand("Jump To Light Data", kCommandJump), MenuSeparator(),
                              NewConstraintMenu(), MenuSeparator(), ObjectPropertiesItem()})}},
        {231, {MenuPopup("Null Object Data", {ObjectPropertiesItem()})}},
        {233,
         {MenuPopup("Null Object", {MenuCommand("Jump To Null Object Data", kCommandJump),
                                    NewConstraintMenu(), ObjectPropertiesItem()})}},
    };
    return menus;
}

const std::map<int, DialogTemplate>& CameraLightPages() {
    static const std::map<int, DialogTemplate> pages = [] {
        std::map<int, DialogTemplate> made;
        // The key is taken from the page itself, so the two cannot disagree. If two pages had the
        // same id, emplace would keep the first and drop the second silently. A new page is found
        // only once it is listed here.
        for (DialogTemplate page : {CameraCachePage(), PlacedCameraPage(), LightCachePage(),
                                    PlacedLightPage(), PlacedNullObjectPage()})
            made.emplace(page.id, std::move(page));
        return made;
    }();
    return pages;
}

} // namespace

// The pointer leads into the static table: it stays valid for the rest of the run and is not the
// caller's to delete.
const DialogTemplate* FindCameraLightDialogResource(int id) {
    const auto& pages = CameraLightPages();
    auto found = pages.find(id);
    return found == pages.end() ? nullptr : &found->second;
}

const MenuTemplate* FindCameraLightMenuResource(int id) {
    const auto& menus = CameraLightMenus();
    auto found = menus.find(id);
    return found == menus.end() ? nullptr : &found->second;
}

// Returns a new popup on each call, so every menu that includes it holds its own copy, and a
// constraint added here appears in all of them once their tables are built.
MenuItemTemplate NewConstraintMenu() {
    return MenuPopup(
        "New Constraint",
        {MenuCommand("Aim At", kCommandNewAimAt), MenuCommand("Kinematic", kCommandNewKinematic),
         MenuCommand("Path", kCommandNewPath), MenuCommand("Translate To", kCommandNewTranslateTo),
         MenuCommand("Orient Like", kCommandNewOrientLike),
         MenuCommand("Aim Roll At", kCommandNewAimRollAt),
         MenuCommand("Aim Like Two", kCommandNewAimLikeTwo),
         MenuCommand("Aim Roll Like Two", kCommandNewAimRollLikeTwo),
         MenuCommand("Spherical Limits", kCommandNewSphericalLimits)});
}
