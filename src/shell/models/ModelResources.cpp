// Model and bone pages laid out in dialog units on the property panel's page size, and the
// model menus.
#include "shell/models/ModelResources.h"

#include "framework/DialogTemplate.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/models/CameraLightResources.h"

#include <map>
#include <string>
#include <tuple>

namespace {

using K = ControlKind;
using S = ControlStyle;

// Lays out the pages of models, bones, control-point groups and paths, and the menus that go with
// them, and finds both by id. Helpers add the blocks that recur: the draw-mode buttons of bones
// and placed models, the rows of three coordinates and the framed X, Y and Z edits. Each page is
// built once, when the page table is first needed, and the menus likewise in a table of their own.
// The popup for new constraints comes from the camera and light resources, so a change there also
// alters the placed model's menu.
constexpr int kModelPageWidth = 250;
// Used as the step between rows of 12-unit edits, leaving 4 units between them.
constexpr int kModelRow = 16;

// The five draw-mode buttons: Bound, Vector and Curved radio buttons, then the Wireframe and
// Shaded check boxes; the panel puts their icons on them.
void AddDrawModeButtons(DialogTemplate& page, int x, int y) {
    // The frame is 208 units wide and the last button ends at x + 202, so a sixth button would not
    // fit without widening it.
    page.controls.push_back({K::GroupBox, -1, "Draw Mode", x, y, 208, 36, 0});
    // Only Bound carries the Group style, so Vector and Curved join its exclusive choice. The two
    // check boxes after them are independent and can be combined with any of the three.
    page.controls.push_back({K::RadioButton, 1169, "Bound", x + 6, y + 12, 36, 18, S::Group});
    page.controls.push_back({K::RadioButton, 1170, "Vector", x + 44, y + 12, 38, 18, 0});
    page.controls.push_back({K::RadioButton, 1171, "Curved", x + 84, y + 12, 40, 18, 0});
    page.controls.push_back({K::CheckBox, 1361, "Wire", x + 128, y + 12, 32, 18, 0});
    page.controls.push_back({K::CheckBox, 1362, "Shaded", x + 162, y + 12, 40, 18, 0});
}

DialogTemplate BonePage() {
    DialogTemplate page{188, "", kModelPageWidth, 96, {}};
    // The frame ends at 4 + 36 = 40, and the rows below it start at 45.
    AddDrawModeButtons(page, 7, 4);
    page.controls.push_back({K::Static, -1, "Bone &Color:", 7, 48, 44, 8, 0});
    page.controls.push_back({K::ColorWell, 1068, "", 53, 45, 36, 14, 0});
    page.controls.push_back({K::CheckBox, 1031, "&Attached to parent", 100, 46, 90, 10, 0});
    page.controls.push_back({K::CheckBox, 1354, "&Hide Bone", 100, 60, 90, 10, 0});
    // Created hidden, so it takes up its row at y 74 without showing.
    page.controls.push_back({K::CheckBox, 1280, "&Boolean Cutter", 100, 74, 90, 10, S::Hidden});
    return page;
}

// The ids are passed as a list because they are not consecutive: the end position uses 1038, 1040
// and 1043. The edits start at x 53, 101 and 149, a step of 48 that leaves 4 units between them.
void AddPositionRow(DialogTemplate& page, const char* label, const int (&edits)[3], int y) {
    page.controls.push_back({K::Static, -1, label, 7, y + 2, 44, 8, 0});
    for (int axis = 0; axis < 3; ++axis)
        page.controls.push_back({K::Edit, edits[axis], "", 53 + axis * 48, y, 44, 12, 0});
}

DialogTemplate BonePositionPage() {
    // As high as the property panel's empty page: the panel shows it without scrolling.
    DialogTemplate page{191, "", kModelPageWidth, 60, {}};
    // The headings are 48 units apart, like the edits below, so each stands near the middle of its
    // column. Changing the step in the row helper means moving them too.
    page.controls.push_back({K::Static, -1, "X", 72, 4, 10, 8, 0});
    page.controls.push_back({K::Static, -1, "Y", 120, 4, 10, 8, 0});
    page.controls.push_back({K::Static, -1, "Z", 168, 4, 10, 8, 0});
    AddPositionRow(page, "&Start Pos", {1035, 1036, 1037}, 14);
    AddPositionRow(page, "&End Pos", {1038, 1040, 1043}, 14 + kModelRow);
    // The rows lie at 14, 30 and 46. This last one ends at 58 on the 60-unit page, so a further
    // row would no longer fit the height the panel shows without scrolling.
    page.controls.push_back({K::Static, -1, "&Roll:", 7, 14 + 2 * kModelRow + 2, 44, 8, 0});
    page.controls.push_back({K::Edit, 256, "", 53, 14 + 2 * kModelRow, 44, 12, 0});
    return page;
}

DialogTemplate PlacedModelPage() {
    DialogTemplate page{210, "", kModelPageWidth, 132, {}};
    page.controls.push_back({K::Static, -1, "Shortcut To:", 7, 8, 44, 8, 0});
    page.controls.push_back({K::Edit, 1180, "", 53, 6, 190, 12, S::ReadOnly});
    // Stands directly above the draw-mode buttons that it concerns. Nothing in the template links
    // the two, so enabling the buttons by this box is left to the code that runs the page.
    page.controls.push_back({K::CheckBox, 1371, "Override Bone's Draw Modes", 7, 24, 130, 10, 0});
    AddDrawModeButtons(page, 7, 36);
    // The draw-mode frame ends at 36 + 36 = 72. The check boxes below form two columns, at x 7 and
    // 110, with rows 12 units apart.
    page.controls.push_back({K::CheckBox, 1392, "Cast &Shadows", 7, 80, 80, 10, 0});
    page.controls.push_back({K::CheckBox, 1026, "&Receive Shadows", 7, 92, 80, 10, 0});
    page.controls.push_back({K::CheckBox, 1394, "Cast Reflections", 7, 104, 80, 10, 0});
    page.controls.push_back({K::CheckBox, 1393, "Shade", 110, 80, 80, 10, 0});
    page.controls.push_back({K::CheckBox, 1436, "Front Projection Target", 110, 92, 100, 10, 0});
    return page;
}

DialogTemplate ModelGeneralPage() {
    DialogTemplate page{224, "", kModelPageWidth, 100, {}};
    page.controls.push_back({K::GroupBox, -1, "Patch Count", 7, 4, 112, 32, 0});
    // Starts blank beside the Calculate button; the page itself supplies no count.
    page.controls.push_back({K::Static, 1160, "", 13, 18, 50, 8, 0});
    page.controls.push_back({K::PushButton, 1162, "&Calculate", 66, 15, 48, 14, 0});
    page.controls.push_back({K::Static, -1, "Clear Actions With &Pose:", 7, 44, 100, 8, 0});
    // The id 1362 is a drop-down list here but the Shaded check box on the bone and placed-model
    // pages, so it means something only together with the page. The height of 60 includes the
    // opened list, which is why 54 + 60 may exceed the page's 100.
    page.controls.push_back({K::DropDownList, 1362, "", 7, 54, 112, 60, 0});
    page.controls.push_back({K::Static, -1, "Bone &Color:", 7, 76, 44, 8, 0});
    page.controls.push_back({K::ColorWell, 1068, "", 53, 73, 36, 14, 0});
    page.controls.push_back({K::OwnerDrawButton, 1414, "", 164, 8, 48, 48, 0});
    return page;
}

// A titled box of three edits, X, Y and Z from top to bottom.
void AddAxisBox(DialogTemplate& page, const char* title, const int (&edits)[3], int x, int y) {
    page.controls.push_back({K::GroupBox, -1, title, x, y, 56, 60, 0});
    const char* axes[3] = {"X:", "Y:", "Z:"};
    for (int axis = 0; axis < 3; ++axis) {
        // With y = 4 the rows lie at 16, 32 and 48. The last edit ends at 60, inside the frame,
        // which ends at 64.
        const int rowY = y + 12 + axis * kModelRow;
        page.controls.push_back({K::Static, -1, axes[axis], x + 5, rowY + 2, 10, 8, 0});
        page.controls.push_back({K::Edit, edits[axis], "", x + 16, rowY, 34, 12, 0});
    }
}

// A control-point group's transforms and bias.
DialogTemplate GroupPage() {
    DialogTemplate page{196, "", kModelPageWidth, 112, {}};
    // The three frames are 56 units wide and start 60 apart, at 4, 64 and 124, which leaves 4
    // units between them. The order of the ids is X, Y, Z.
    AddAxisBox(page, "Offset", {1073, 1074, 1075}, 4, 4);
    AddAxisBox(page, "Scale", {1076, 1077, 1078}, 64, 4);
    AddAxisBox(page, "Rotate", {1048, 1053, 1056}, 124, 4);
    page.controls.push_back({K::GroupBox, -1, "Bias", 4, 68, 236, 30, 0});
    // Each entry holds the label, the edit's id, the x of the label and the label's width. The
    // width differs because "Magnitude:" needs more room than the others.
    const std::tuple<const char*, int, int, int> bias[] = {
        {"Alpha:", 1082, 10, 36}, {"Gamma:", 1083, 82, 36}, {"Magnitude:", 1084, 154, 42}};
    for (const auto& [label, id, x, labelWidth] : bias) {
        page.controls.push_back({K::Static, -1, label, x, 82, labelWidth, 8, 0});
        // The edit starts 2 units after its label: Alpha's at 10 + 36 + 2 = 48, Magnitude's at 154
        // + 42 + 2 = 198. The latter ends at 230, inside the frame, which ends at 240.
        page.controls.push_back({K::Edit, id, "", x + labelWidth + 2, 80, 32, 12, 0});
    }
    return page;
}

// The current control point of a group: its place and its number.
DialogTemplate SelectedCPPage() {
    DialogTemplate page{197, "", kModelPageWidth, 72, {}};
    AddAxisBox(page, "Position", {1055, 1058, 1060}, 4, 4);
    page.controls.push_back({K::Static, -1, "CP #:", 70, 18, 24, 8, 0});
    // Here 1066 is a static text that only shows the number; on the path page the same id is an
    // edit where a number is typed.
    page.controls.push_back({K::Static, 1066, "", 96, 18, 50, 8, 0});
    return page;
}

// A path: the point whose spline it follows.
DialogTemplate PathPage() {
    DialogTemplate page{249, "", kModelPageWidth, 44, {}};
    page.controls.push_back({K::Static, -1, "&CP #:", 7, 8, 24, 8, 0});
    page.controls.push_back({K::Edit, 1066, "", 33, 6, 60, 12, 0});
    static const std::string help = "Enter the Control Point identification number of any "
                                    "control point on the desired spline.";
    // Sixteen units high, twice a one-line label, so the sentence has room to wrap onto a second
    // line.
    page.controls.push_back({K::Static, -1, help, 7, 24, 236, 16, 0});
    return page;
}

// Shared by the menus whose item reads "Properties". The bone and group menus write
// "Properties..." with the same command, so they add their own item.
MenuItemTemplate ModelPropertiesItem() {
    return MenuCommand("Properties", kCommandProperties);
}

const std::map<int, MenuTemplate>& ModelMenus() {
    // New Camera and New Light appear in both the Objects menu (178) and the Model menu (179) with
    // the same command ids, so the id alone does not tell where the new object belongs. Importing
    // a model does differ: 178 and 179 use separate commands for it.
    static const std::map<int, MenuTemplate> menus = {
        {159,
         {MenuPopup("Bone", {MenuCommand("Select Control Points", kCommandSelectControlPoints),
                             MenuSeparator(), MenuCommand("Properties...", kCommandProperties)})}},
        {164,
         {MenuPopup("Group", {MenuCommand("Create Path", kCommandCreatePath), MenuSeparator(),
                              MenuPopup("Flip", {MenuCommand("X-Axis", kCommandFlipX),
                                                 MenuCommand("Y-Axis", kCommandFlipY),
                                                 MenuCommand("Z-Axis", kCommandFlipZ)}),
                              MenuSeparator(), MenuCommand("Properties...", kCommandProperties)})}},
        {168,
         {MenuPopup("Placed Model",
                    {MenuCommand("Edit Model", kCommandEdit),
                     MenuCommand("Jump To Model", kCommandJump), MenuSeparator(),
                     NewConstraintMenu(), MenuCommand("New Action", kCommandNewAction),
                     MenuCommand("Import Action", kCommandImportAction),
                     MenuCommand("Import Dope Sheet", kCommandImportDopeSheet), MenuSeparator(),
                     ModelPropertiesItem()})}},
        {178,
         {MenuPopup("Objects",
                    {MenuPopup("New", {MenuCommand("Model", kCommandNewModel),
                                       MenuCommand("Camera", kCommandNewCamera),
                                       MenuCommand("Light", kCommandNewLight),
                                       MenuCommand("Null Object", kCommandNewNullObject)}),
                     MenuCommand("Import Model", kCommandImportModel), MenuSeparator(),
                     ModelPropertiesItem()})}},
        {179,
         {MenuPopup("Model",
                    {MenuCommand("Edit", kCommandEdit), MenuSeparator(),
                     MenuCommand("Save", kCommandSave), MenuCommand("Save As...", kCommandSaveAs),
                     MenuCommand("Export...", kCommandExport), MenuSeparator(),
                     MenuPopup("New", {MenuCommand("Camera", kCommandNewCamera),
                                       MenuCommand("Light", kCommandNewLight), MenuSeparator(),
                                       MenuCommand("Pose", kCommandNewPose)}),
                     MenuPopup("Import",
                               {MenuCommand("Decal", kCommandImportDecal),
                                MenuCommand("Rotoscope", kCommandImportRotoscope), MenuSeparator(),
                                MenuCommand("Model", kCommandImportModelIntoModel),
                                MenuCommand("V4.x Segment", kCommandImportSegmentIntoModel)}),
                     MenuSeparator(), ModelPropertiesItem()})}},
        {249, {MenuPopup("Path", {ModelPropertiesItem()})}},
    };
    return menus;
}

const std::map<int, DialogTemplate>& ModelPages() {
    static const std::map<int, DialogTemplate> pages = [] {
        std::map<int, DialogTemplate> made;
        // The order of this list does not matter, since the map sorts by id, but a page left out
        // of it cannot be found. The id is read from the page, and moving the page afterwards does
        // not disturb the key. If an id came up twice, the first page would stay.
        for (DialogTemplate page : {BonePage(), BonePositionPage(), PlacedModelPage(),
                                    ModelGeneralPage(), GroupPage(), SelectedCPPage(), PathPage()})
            made.emplace(page.id, std::move(page));
        return made;
    }();
    return pages;
}

} // namespace

// Returns a pointer into the static table, valid for the rest of the run and not to be deleted.
// The first call builds all the pages, whichever id is asked for.
const DialogTemplate* FindModelDialogResource(int id) {
    const auto& pages = ModelPages();
    auto found = pages.find(id);
    return found == pages.end() ? nullptr : &found->second;
}

// Searches the menus only. The id 249 exists here and among the pages too, as the path's menu and
// the path's page, so the caller has to pick the right function.
const MenuTemplate* FindModelMenuResource(int id) {
    const auto& menus = ModelMenus();
    auto found = menus.find(id);
    return found == menus.end() ? nullptr : &found->second;
}
