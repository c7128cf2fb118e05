// The material pages, laid out in dialog units on the property panel's page size.
#include "shell/material/MaterialDialogResources.h"

#include "framework/DialogTemplate.h"

#include <map>

namespace {

using K = ControlKind;
using S = ControlStyle;

// Dialog units, shared by all the pages; the right-hand groups that start at 126 and are 117 wide
// end at 243, as far from the edge as the left ones start.
constexpr int kPageWidth = 250;
// The step from one row to the next: an edit is 12 high, so 4 units stay free below it.
constexpr int kRow = 16;

// A label, its edit and, with a spin id, the spin beside the edit.
void AddNumberRow(DialogTemplate& page, const char* label, int editId, int spinId, int x, int y,
                  int labelWidth = 40) {
    // The label sits 2 lower than the edit, which centres its 8 units on the edit's 12.
    page.controls.push_back({K::Static, -1, label, x, y + 2, labelWidth, 8, 0});
    page.controls.push_back({K::Edit, editId, "", x + labelWidth + 2, y, 36, 12, 0});
    // The spin touches the edit's right side: with x 7 and a label 42 wide the edit runs from 51
    // to 87 and the spin starts at 87. It is added right after its edit because on Windows an
    // auto-buddy spin pairs with the control before it.
    if (spinId != 0)
        page.controls.push_back(
            {K::UpDown, spinId, "", x + labelWidth + 38, y, 9, 12, S::AutoBuddy});
}

// Three edits of one vector under a group title, with their spins when given.
void AddVectorGroup(DialogTemplate& page, const char* title, const int (&edits)[3],
                    const int (&spins)[3], int x, int y) {
    // The height is 4 + 3 * 16 + 8 = 60. The rows start 12, 28 and 44 below the top, so the last
    // edit ends at 56, inside the frame.
    page.controls.push_back({K::GroupBox, -1, title, x, y, 112, 4 + 3 * kRow + 8, 0});
    const char* axes[3] = {"X:", "Y:", "Z:"};
    for (int axis = 0; axis < 3; ++axis)
        AddNumberRow(page, axes[axis], edits[axis], spins[axis], x + 6, y + 12 + axis * kRow, 14);
}

// Control ids are unique only within a page: 1248 is the roughness height here but the X scale in
// TranslateScalePage, so a control has to be looked up in its own page.
DialogTemplate SurfacePage() {
    DialogTemplate page{238, "", kPageWidth, 176, {}};
    page.controls.push_back({K::Static, -1, "Co&lor:", 7, 9, 40, 8, 0});
    page.controls.push_back({K::ColorWell, 1243, "", 49, 6, 36, 14, 0});
    AddNumberRow(page, "Am&biance:", 1244, 1250, 7, 26, 42);
    AddNumberRow(page, "&Reflectivity:", 1245, 1252, 7, 42, 42);
    // The Group style starts a set of radio buttons; the next one, without it, joins the set, and
    // choosing either clears the other.
    page.controls.push_back({K::RadioButton, 1019, "&Additive", 7, 60, 60, 10, S::Group});
    page.controls.push_back({K::RadioButton, 1020, "&Multiplicative", 7, 72, 70, 10, 0});
    // Laid out but hidden from the start.
    page.controls.push_back({K::CheckBox, 1390, "Co&lor:", 7, 86, 50, 10, S::Hidden});

    page.controls.push_back({K::GroupBox, -1, "Roughness", 7, 100, 112, 44, 0});
    AddNumberRow(page, "&Height:", 1248, 1251, 13, 112, 34);
    AddNumberRow(page, "S&cale:", 1257, 1258, 13, 128, 34);

    page.controls.push_back({K::GroupBox, -1, "Specularity", 126, 4, 117, 62, 0});
    page.controls.push_back({K::Static, -1, "C&olor:", 132, 17, 34, 8, 0});
    page.controls.push_back({K::ColorWell, 1024, "", 168, 14, 36, 14, 0});
    AddNumberRow(page, "&Size:", 1249, 1255, 132, 32, 34);
    AddNumberRow(page, "&Intensity:", 1028, 1256, 132, 48, 34);

    page.controls.push_back({K::GroupBox, -1, "Transparency", 126, 72, 117, 44, 0});
    AddNumberRow(page, "&%:", 1246, 1253, 132, 84, 34);
    AddNumberRow(page, "R&efr:", 1247, 1254, 132, 100, 34);
    return page;
}

// The common part of four node pages. Both groups end at 4 + 60 = 64, so rows that a caller adds
// begin at 70, and the caller picks a height with room for them.
DialogTemplate TranslateScalePage(int id, int height) {
    DialogTemplate page{id, "", kPageWidth, height, {}};
    AddVectorGroup(page, "Translate", {1265, 1266, 1267}, {1268, 1269, 1270}, 7, 4);
    AddVectorGroup(page, "Scale", {1248, 1249, 1250}, {1255, 1256, 1257}, 126, 4);
    return page;
}

DialogTemplate CheckerPage() {
    DialogTemplate page = TranslateScalePage(241, 90);
    AddNumberRow(page, "Blur:", 1263, 1264, 7, 70);
    return page;
}

// Taller than the checker page for the second ring row, which ends at 86 + 12 = 98.
DialogTemplate SphericalPage() {
    DialogTemplate page = TranslateScalePage(240, 110);
    AddNumberRow(page, "Blur:", 1263, 1264, 7, 70);
    AddNumberRow(page, "Ring 1 Size:", 1271, 1272, 126, 70, 44);
    AddNumberRow(page, "Ring 2 Size:", 1273, 1274, 126, 86, 44);
    return page;
}

DialogTemplate NoisePage() {
    return TranslateScalePage(242, 72);
}

// The zeros leave the vector edits without spins. Ids 1257 and 1258 swap their roles against
// SurfacePage: here 1258 is the edit and 1257 the spin.
DialogTemplate GradientPage() {
    DialogTemplate page{239, "", kPageWidth, 90, {}};
    AddVectorGroup(page, "Start Pos", {1259, 1260, 1261}, {0, 0, 0}, 7, 4);
    AddVectorGroup(page, "End Pos", {1262, 1263, 1264}, {0, 0, 0}, 126, 4);
    AddNumberRow(page, "Edge Threshold:", 1258, 1257, 7, 70, 56);
    return page;
}

// 1274 is an edit here, though SphericalPage uses the same id for a spin.
DialogTemplate TurbulencePage() {
    DialogTemplate page = TranslateScalePage(243, 90);
    AddNumberRow(page, "Amplitude:", 1274, 1275, 7, 70);
    return page;
}

// Single numbers only, in two columns; each column has one label width so that its edits line up.
DialogTemplate WavePage() {
    DialogTemplate page{244, "", kPageWidth, 90, {}};
    AddNumberRow(page, "&Amplitude:", 1276, 1277, 7, 6, 50);
    AddNumberRow(page, "&Wave Length:", 1278, 1279, 7, 22, 50);
    AddNumberRow(page, "&Damping:", 1280, 1281, 7, 38, 50);
    AddNumberRow(page, "&Propagate:", 1288, 1289, 126, 6, 44);
    AddNumberRow(page, "&Cycle:", 1290, 1291, 126, 22, 44);
    return page;
}

DialogTemplate BlobbyPage() {
    DialogTemplate page{245, "", kPageWidth, 72, {}};
    AddVectorGroup(page, "Force", {1282, 1283, 1284}, {1285, 1286, 1287}, 7, 4);
    return page;
}

DialogTemplate MaterialFilePage() {
    DialogTemplate page{208, "", kPageWidth, 110, {}};
    page.controls.push_back({K::GroupBox, -1, "Location", 7, 4, 150, 36, 0});
    page.controls.push_back(
        {K::RadioButton, 1141, "&Save in a Separate File", 13, 14, 130, 10, S::Group});
    page.controls.push_back({K::RadioButton, 1142, "&Embed in Project File", 13, 26, 130, 10, 0});
    // The file name is shortened to its width, which ends before the picture.
    page.controls.push_back({K::Static, 1161, "", 7, 46, 150, 8, 0});
    page.controls.push_back({K::GroupBox, 1217, "Format", 7, 58, 150, 36, 0});
    // Starts a second radio set, so choosing a format leaves the choice of location as it is.
    page.controls.push_back({K::RadioButton, 1139, "&ASCII", 13, 68, 60, 10, S::Group});
    page.controls.push_back({K::RadioButton, 1143, "&Binary", 13, 80, 60, 10, 0});
    page.controls.push_back({K::PushButton, 1276, "&Browse", 164, 8, 50, 14, 0});
    page.controls.push_back({K::OwnerDrawButton, 1414, "", 164, 40, 48, 48, 0});
    return page;
}

DialogTemplate ShortcutPage() {
    DialogTemplate page{250, "", kPageWidth, 96, {}};
    page.controls.push_back({K::Static, -1, "Shortcut To:", 7, 8, 44, 8, 0});
    page.controls.push_back({K::Edit, 1180, "", 53, 6, 190, 12, S::ReadOnly});
    AddVectorGroup(page, "Center", {1265, 1266, 1267}, {0, 0, 0}, 7, 22);
    // Spin id 0: AddNumberRow adds the label and the edit alone.
    AddNumberRow(page, "Scale:", 175, 0, 126, 30, 30);
    page.controls.push_back({K::CheckBox, 1353, "Global Axis", 126, 50, 60, 10, 0});
    return page;
}

// Built on the first call and kept until the program ends. Pages are keyed by their own id;
// emplace keeps the first of two equal ids, so a new page needs an unused one.
const std::map<int, DialogTemplate>& MaterialPages() {
    static const std::map<int, DialogTemplate> pages = [] {
        std::map<int, DialogTemplate> made;
        // Taken by value because the elements of an initializer list are const; the copy can then
        // be moved into the map.
        for (DialogTemplate page :
             {SurfacePage(), GradientPage(), SphericalPage(), CheckerPage(), NoisePage(),
              TurbulencePage(), WavePage(), BlobbyPage(), MaterialFilePage(), ShortcutPage()})
            made.emplace(page.id, std::move(page));
        return made;
    }();
    return pages;
}

} // namespace

// The pointer leads into the static map, which is not changed after it is built, so it stays valid
// and must not be deleted by the caller.
const DialogTemplate* FindMaterialDialogResource(int id) {
    const auto& pages = MaterialPages();
    auto found = pages.find(id);
    return found == pages.end() ? nullptr : &found->second;
}
