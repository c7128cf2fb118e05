// Image-map pages laid out in dialog units on the property panel's page size, and the image
// maps' menus.
#include "shell/models/ImageMapResources.h"

#include "framework/DialogTemplate.h"
#include "platform/ids/ObjectCommandIds.h"

#include <map>

namespace {

using K = ControlKind;
using S = ControlStyle;

// Lays out the pages of decals, environment maps and rotoscopes, and the image maps' menus, and
// finds both by id. The three General pages start from one shared block of image controls that
// leaves a gap on the left, and each page fills that gap with its own rows. Pages and menus are
// kept in two constant tables, each filled at its first lookup. Controls with an empty text and an
// id are created blank, and nothing here fills them.
constexpr int kMapPageWidth = 250;

// Name, Browse, the thumbnail with the image's size under it, the transparent colour and the
// gamma: what the three General pages share.
void AddImageRows(DialogTemplate& page, const char* nameLabel, const char* colorLabel,
                  const char* gammaLabel) {
    // This block leaves x 7 to 160 free between the name and the colour row, from about y 20 to
    // 50. Rows that a page adds on the left have to fit there or go below y 86, where the gamma
    // edit ends.
    page.controls.push_back({K::Static, -1, nameLabel, 7, 6, 30, 8, 0});
    page.controls.push_back({K::Static, 1103, "", 38, 6, 140, 8, 0});
    page.controls.push_back({K::PushButton, 1276, "&Browse...", 184, 3, 56, 14, 0});
    // The thumbnail covers y 22 to 64, and the text below it starts at 68.
    page.controls.push_back({K::OwnerDrawButton, 1102, "", 184, 22, 56, 42, 0});
    // Two lines under the thumbnail: the image's size, or what is wrong with it.
    page.controls.push_back({K::Static, 1110, "", 160, 68, 84, 16, 0});
    page.controls.push_back({K::Static, -1, colorLabel, 7, 58, 70, 8, 0});
    page.controls.push_back({K::ColorWell, 1379, "", 80, 55, 36, 14, 0});
    page.controls.push_back({K::Static, -1, gammaLabel, 7, 76, 40, 8, 0});
    page.controls.push_back({K::Edit, 1380, "", 50, 74, 40, 12, 0});
    page.controls.push_back({K::CheckBox, 1381, "&Cached", 100, 76, 50, 10, 0});
}

void AddTypeAndValue(DialogTemplate& page) {
    page.controls.push_back({K::Static, -1, "&Type:", 7, 22, 30, 8, 0});
    // The height of a drop-down list in a Windows dialog includes its opened list, so 80 units
    // here do not cover the Value row below.
    page.controls.push_back({K::DropDownList, 1105, "", 38, 20, 80, 80, 0});
    page.controls.push_back({K::Static, -1, "&Value:", 7, 38, 30, 8, 0});
    page.controls.push_back({K::Edit, 1106, "", 38, 36, 40, 12, 0});
}

DialogTemplate DecalGeneralPage() {
    DialogTemplate page{205, "", kMapPageWidth, 92, {}};
    AddImageRows(page, "Name:", "T&ransp Color:", "Gamma:");
    AddTypeAndValue(page);
    // Sits to the right of the Value edit, which ends at x 78, and uses the last of the gap in the
    // shared block.
    page.controls.push_back({K::CheckBox, 1163, "See Thr&u", 100, 38, 60, 10, 0});
    return page;
}

DialogTemplate EnvironmentGeneralPage() {
    DialogTemplate page{204, "", kMapPageWidth, 92, {}};
    AddImageRows(page, "&Name:", "T&ransparent Color:", "Gamma:");
    AddTypeAndValue(page);
    return page;
}

DialogTemplate RotoscopeGeneralPage() {
    // This page is 16 units higher than the other two General pages to hold the row of check boxes
    // at y 92.
    DialogTemplate page{209, "", kMapPageWidth, 108, {}};
    AddImageRows(page, "Name:", "&Transparent Color:", "&Gamma:");
    page.controls.push_back({K::Static, 1437, "&View:", 7, 22, 30, 8, 0});
    page.controls.push_back({K::DropDownList, 1154, "", 38, 20, 80, 80, 0});
    page.controls.push_back({K::CheckBox, 1018, "&Visible", 7, 92, 50, 10, 0});
    page.controls.push_back({K::CheckBox, 1026, "&Pickable", 60, 92, 50, 10, 0});
    // Created hidden, in the place that the Value row has on the other General pages. It can be
    // looked up by its id but does not show unless it is made visible.
    page.controls.push_back({K::CheckBox, 1019, "Front Projection Map", 7, 38, 100, 10, S::Hidden});
    return page;
}

// The table runs down the left column and then the right, and the controls are created in that
// order. The ids do not follow it: Bottom is 1311 and Right is 1310, so an id must not be worked
// out from a position.
DialogTemplate ImagePositionPage() {
    DialogTemplate page{1547, "", kMapPageWidth, 44, {}};
    const struct {
        const char* label;
        int id, x, y;
    } edits[] = {{"Top:", 1308, 7, 6},
                 {"Left:", 1309, 7, 24},
                 {"Bottom:", 1311, 120, 6},
                 {"Right:", 1310, 120, 24}};
    for (const auto& edit : edits) {
        // Each label starts 2 units below its edit's top to centre its 8 units on the edit's 12.
        // With x = 120 the label takes 120 to 150 and the edit 154 to 214.
        page.controls.push_back({K::Static, -1, edit.label, edit.x, edit.y + 2, 30, 8, 0});
        page.controls.push_back({K::Edit, edit.id, "", edit.x + 34, edit.y, 60, 12, 0});
    }
    return page;
}

// Shows the sequence; nothing on it is applied, so nothing can be typed.
DialogTemplate ImageSequencePage() {
    DialogTemplate page{203, "", kMapPageWidth, 92, {}};
    page.controls.push_back({K::GroupBox, -1, "Play &Mode", 7, 4, 100, 80, 0});
    const struct {
        int id;
        const char* text;
    } modes[] = {{1097, "Stop"}, {1098, "Hold Last Frame"}, {1099, "Repeat"}, {1100, "Ping-Pong"}};
    int y = 18;
    for (const auto& mode : modes) {
        // Only "Stop" starts the radio group, and the other modes join it. Disabled applies to
        // each of them, so the chosen mode can be shown but not changed. The buttons lie at y 18,
        // 34, 50 and 66, inside a frame that ends at 84.
        page.controls.push_back({K::RadioButton, mode.id, mode.text, 13, y, 88, 10,
                                 (mode.id == 1097 ? S::Group : 0u) | S::Disabled});
        y += 16;
    }
    page.controls.push_back({K::GroupBox, -1, "Sequence", 114, 4, 128, 84, 0});
    const struct {
        int id;
        const char* label;
    } numbers[] = {
        {1092, "&Wait:"}, {1093, "&Start"}, {1094, "E&nd:"}, {1095, "S&tep:"}, {1096, "H&old:"}};
    // The variable is used again for the second frame: the edits lie at 16, 30, 44, 58 and 72, and
    // the last ends at 84 in a frame that ends at 88. A sixth row would not fit.
    y = 16;
    for (const auto& number : numbers) {
        page.controls.push_back({K::Static, -1, number.label, 120, y + 2, 40, 8, 0});
        page.controls.push_back({K::Edit, number.id, "", 164, y, 50, 12, S::ReadOnly});
        y += 14;
    }
    return page;
}

const std::map<int, DialogTemplate>& ImageMapPages() {
    static const std::map<int, DialogTemplate> pages = [] {
        std::map<int, DialogTemplate> made;
        // The loop variable is a copy, because the elements of an initializer list are constant,
        // and that copy is moved into the map. A page with an id already present would be dropped
        // without notice.
        for (DialogTemplate page :
             {DecalGeneralPage(), EnvironmentGeneralPage(), RotoscopeGeneralPage(),
              ImagePositionPage(), ImageSequencePage()})
            made.emplace(page.id, std::move(page));
        return made;
    }();
    return pages;
}

// The decal's, environment map's, rotoscope's and stamp's menus.
const std::map<int, MenuTemplate>& ImageMapMenus() {
    // The keys are menu ids, looked up apart from the page ids. The four menus share the
    // Properties command, so the command id alone does not tell which kind of object it was chosen
    // for.
    static const std::map<int, MenuTemplate> menus = {
        {170,
         {MenuPopup("Decal",
                    {MenuCommand("Edit", kCommandEdit), MenuCommand("Apply", kCommandApplyDecal),
                     MenuSeparator(), MenuCommand("Properties", kCommandProperties)})}},
        {171,
         {MenuPopup("Environment Map", {MenuCommand("Edit", kCommandEdit), MenuSeparator(),
                                        MenuCommand("Properties", kCommandProperties)})}},
        {172,
         {MenuPopup("Rotoscope", {MenuCommand("Edit", kCommandEdit), MenuSeparator(),
                                  MenuCommand("Properties", kCommandProperties)})}},
        {404,
         {MenuPopup("Stamp", {MenuCommand("Recall View", kCommandRecallView), MenuSeparator(),
                              MenuCommand("Properties", kCommandProperties)})}},
    };
    return menus;
}

} // namespace

// The result belongs to the static table and stays valid for the rest of the run; the caller only
// reads it.
const MenuTemplate* FindImageMapMenuResource(int id) {
    const auto& menus = ImageMapMenus();
    auto found = menus.find(id);
    return found == menus.end() ? nullptr : &found->second;
}

// Gives a pointer to the one shared template, not a fresh copy, so repeated calls with the same id
// return the same address.
const DialogTemplate* FindImageMapDialogResource(int id) {
    const auto& pages = ImageMapPages();
    auto found = pages.find(id);
    return found == pages.end() ? nullptr : &found->second;
}
