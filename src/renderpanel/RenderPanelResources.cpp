// The render panel's templates in dialog units; the panel moves its own controls by its layout.
#include "renderpanel/RenderPanelResources.h"

#include "framework/DialogTemplate.h"

#include <algorithm>

namespace {

using K = ControlKind;
using S = ControlStyle;

// Builds the render panel and its three pages as lists of control records, each giving kind, id,
// text, position, size and style, and hands them out by dialog id. One function makes each dialog;
// two helpers append the repeated patterns, a column of radio buttons and a label with its edit.
// The order of the appends is the order in the list, and a radio button with S::Group opens a run
// that the following style-0 radios continue. The lookup at the end builds all four templates on
// its first call and keeps them for the life of the program.
constexpr const char* kNoTime = "- - : - - : - -";

DialogTemplate PanelDialog() {
    DialogTemplate dialog{kDialogRenderPanel, "Render Panel", 391, 129, {}};
    auto& c = dialog.controls;
    c.push_back({K::TabControl, kRenderPanelTabs, "", 4, 4, 329, 100, 0});
    c.push_back({K::PushButton, kRenderPanelStart, "Start", 337, 4, 50, 14, 0});
    c.push_back({K::PushButton, kRenderPanelStop, "Stop", 337, 22, 50, 14, 0});
    c.push_back({K::Animation, kRenderPanelClip, "", 342, 42, 40, 32, 0});
    c.push_back({K::CheckBox, kRenderPanelShowRender, "Show Render", 4, 112, 60, 10, 0});
    c.push_back({K::PushButton, kRenderPanelZoomIn, "", 68, 110, 16, 14, 0});
    // Centred on the zoom buttons: 14 high against 8 leaves 3 above, so 110 becomes 113.
    c.push_back({K::Static, kRenderPanelZoomLabel, "1:1", 88, 113, 20, 8, 0});
    c.push_back({K::PushButton, kRenderPanelZoomOut, "", 110, 110, 16, 14, 0});
    return dialog;
}

// Appends one radio per text, top to bottom, with consecutive ids from `firstId`, so the texts
// must stand in id order. The five Quality texts get 1018 to 1022 at y 12, 22, 32, 42 and 52.
void AddRadios(DialogTemplate& page, int firstId, std::initializer_list<const char*> texts, int x,
               int y, int width, int step) {
    int id = firstId;
    bool first = true;
    for (const char* text : texts) {
        // The height is capped at the step so that tight rows do not overlap: a step of 9 gives
        // buttons 9 high, a step of 12 leaves them at 10. Only the first button opens a group;
        // without that mark the column would continue the run before it.
        page.controls.push_back(
            {K::RadioButton, id++, text, x, y, width, std::min(10, step), first ? S::Group : 0u});
        first = false;
        y += step;
    }
}

void AddLabelledEdit(DialogTemplate& page, int labelId, const char* label, int editId, int x, int y,
                     int labelWidth, int editWidth) {
    // The label is 8 high and the edit 12, so 2 units down centres it. For "&FPS:" at x 8 with
    // width 20, the label sits at y 50 and the edit starts at x 28, y 48.
    page.controls.push_back({K::Static, labelId, label, x, y + 2, labelWidth, 8, 0});
    page.controls.push_back({K::Edit, editId, "", x + labelWidth, y, editWidth, 12, 0});
}

DialogTemplate OutputPage() {
    DialogTemplate page{kDialogRenderOutputPage, "", 321, 108, {}};
    // A reference to the list itself, not to an element, so it stays good while the helpers append
    // to the same list through `page`.
    auto& c = page.controls;
    c.push_back({K::GroupBox, 1297, "File Name", 4, 2, 152, 42, 0});
    c.push_back({K::Static, kOutputFileName, "", 8, 12, 144, 8, 0});
    c.push_back({K::PushButton, kOutputBrowse, "&Browse...", 8, 24, 44, 14, 0});
    c.push_back({K::PushButton, kOutputCompression, "Compression", 55, 24, 52, 14, 0});
    AddLabelledEdit(page, -1, "&FPS:", kOutputFps, 8, 48, 20, 28);
    c.push_back({K::CheckBox, kOutputAlphaBuffer, "Alpha Buffer", 66, 49, 60, 10, 0});

    c.push_back({K::GroupBox, 1299, "Resolution", 160, 2, 157, 62, 0});
    // Written out because the ids are not consecutive: after 1023 come 1026 and 1030, with 1024
    // and 1025 taken by the Height and Aspect edits. Only Mini carries S::Group, which makes the
    // seven one choice across both columns.
    c.push_back({K::RadioButton, 1019, "&Mini", 166, 12, 32, 10, S::Group});
    c.push_back({K::RadioButton, 1020, "&Low", 166, 22, 32, 10, 0});
    c.push_back({K::RadioButton, 1021, "&TGA", 166, 32, 32, 10, 0});
    c.push_back({K::RadioButton, 1022, "&VGA", 200, 12, 32, 10, 0});
    c.push_back({K::RadioButton, 1023, "&D1", 200, 22, 32, 10, 0});
    c.push_back({K::RadioButton, 1026, "Pa&r", 200, 32, 32, 10, 0});
    c.push_back({K::RadioButton, kOutputResolutionCustom, "Custom", 166, 46, 40, 10, 0});
    AddLabelledEdit(page, 1296, "&Width:", kOutputWidth, 236, 10, 32, 40);
    // Ids are unique to a dialog at most: 1024 is also the panel's zoom-in button and the Options
    // page's "180 Degree", so a control must be looked up on its own page.
    AddLabelledEdit(page, 1300, "&Height:", kOutputHeight, 236, 26, 32, 40);
    AddLabelledEdit(page, 1302, "&Aspect:", kOutputAspect, 236, 42, 32, 40);

    c.push_back({K::GroupBox, 1304, "Frame Range", 4, 64, 152, 40, 0});
    AddLabelledEdit(page, 1305, "&Start:", kOutputStart, 8, 78, 22, 24);
    AddLabelledEdit(page, 1306, "&End:", kOutputEnd, 58, 78, 18, 24);
    AddLabelledEdit(page, 1307, "Ste&p:", kOutputStep, 104, 78, 24, 24);

    c.push_back({K::GroupBox, 1308, "Gamma", 160, 66, 90, 40, 0});
    AddRadios(page, kOutputFirstGamma, {"None", "Monitor", "NTSC"}, 166, 76, 38, 9);
    // Stands in a second column but has style 0, so it still belongs to the choice that "None"
    // opened.
    c.push_back({K::RadioButton, kOutputGammaCustom, "Custom", 206, 76, 40, 10, 0});
    c.push_back({K::Edit, kOutputGamma, "", 206, 89, 36, 12, 0});

    c.push_back({K::GroupBox, 1322, "Field Render", 254, 66, 63, 40, 0});
    AddRadios(page, kOutputFirstField, {"None", "Odd", "Even"}, 260, 76, 50, 9);
    return page;
}

// Motion blur takes the widest column: the strobe passes beside the kinds of blur, the five
// shutter angles in two columns below them with the custom angle's edit.
DialogTemplate OptionPage() {
    DialogTemplate page{kDialogRenderOptionPage, "", 321, 108, {}};
    auto& c = page.controls;
    c.push_back({K::GroupBox, 1330, "Quality", 4, 2, 74, 64, 0});
    AddRadios(page, kOptionFirstQuality,
              {"&Default", "&Wireframe", "&Quick Shaded", "Q&uick w/ Wire", "&Final"}, 9, 12, 66,
              10);

    c.push_back({K::GroupBox, 1338, "Options", 82, 2, 96, 102, 0});
    // Listed in display order, with the ids spelled out because they do not follow it. Seven rows
    // of 12 from y 12 put the last box at 84 to 94, inside the group that ends at 104.
    const struct {
        int id;
        const char* text;
    } checks[] = {
        {kOptionDither, "D&ither"},
        {kOptionAntiAlias, "&Anti-Alias Textures"},
        {kOptionFlatShaded, "F&lat  Shaded"},
        {kOptionReflections, "&Reflections"},
        {kOptionShadows, "&Shadows"},
        {kOptionBones, "Display &Bones"},
        {kOptionControlPoints, "Display &Control Pts"},
    };
    int y = 12;
    for (const auto& check : checks) {
        c.push_back({K::CheckBox, check.id, check.text, 88, y, 88, 10, 0});
        y += 12;
    }

    c.push_back({K::GroupBox, 1336, "Motion Blur", 182, 2, 135, 104, 0});
    AddRadios(page, kOptionFirstBlur, {"No Blur", "Streak Blur", "Strobe Blur"}, 187, 13, 58, 10);
    c.push_back({K::GroupBox, kOptionStrobeGroup, "Strobe Passes", 248, 14, 65, 38, 0});
    AddRadios(page, kOptionFirstStrobe, {"9 passes", "16 passes", "25 passes"}, 253, 24, 56, 9);
    c.push_back({K::GroupBox, kOptionShutterGroup, "Shutter", 186, 53, 127, 50, 0});
    AddRadios(page, kOptionFirstShutter, {"90 Degree", "180 Degree", "270 Degree"}, 191, 63, 52,
              12);
    // Continues the ids of the three before it (1023 + 3 = 1026) and, with no group mark, their
    // run as well; the custom angle then takes 1027.
    c.push_back({K::RadioButton, kOptionFirstShutter + 3, "360 Degree", 244, 63, 66, 10, 0});
    c.push_back({K::RadioButton, kOptionShutterCustom, "Custom Degree", 244, 75, 66, 10, 0});
    c.push_back({K::Edit, kOptionShutter, "", 257, 88, 22, 12, 0});
    // Follows its edit instead of leading it, so AddLabelledEdit does not fit; the 2-unit drop is
    // the same.
    c.push_back({K::Static, kOptionShutterLabel, "Degree", 281, 90, 28, 8, 0});
    return page;
}

DialogTemplate StatusPage() {
    DialogTemplate page{kDialogRenderStatusPage, "", 321, 108, {}};
    auto& c = page.controls;
    c.push_back({K::ListBox, kStatusFrames, "", 4, 4, 150, 100, 0});
    c.push_back({K::Static, -1, "All Frames:", 160, 6, 66, 8, 0});
    c.push_back({K::ProgressBar, kStatusAllFrames, "", 228, 4, 88, 10, 0});
    c.push_back({K::Static, -1, "Current Frame:", 160, 20, 66, 8, 0});
    c.push_back({K::ProgressBar, kStatusFrameProgress, "", 228, 18, 88, 10, 0});
    // Each row becomes a caption with id -1, which nothing can address singly, and a value with
    // its own id. The texts are what the values show at first: the times start as dashes, the
    // frame as blank.
    const struct {
        int id;
        const char* label;
        const char* text;
    } values[] = {
        {kStatusCurrentFrame, "Current Frame:", ""},
        {kStatusCurrentTime, "Current Time:", kNoTime},
        {kStatusAverageTime, "Average Time:", kNoTime},
        {kStatusElapsedTime, "Elapsed Time:", kNoTime},
        {kStatusTimeLeft, "Estimated Time Left:", kNoTime},
    };
    int y = 36;
    for (const auto& value : values) {
        c.push_back({K::Static, -1, value.label, 160, y, 76, 8, 0});
        c.push_back({K::Static, value.id, value.text, 238, y, 78, 8, 0});
        y += 13;
    }
    return page;
}

} // namespace

// The pointers refer to function-local statics: the caller must not delete them, and the same id
// gives the same template each time.
const DialogTemplate* FindRenderPanelDialogResource(int id) {
    static const DialogTemplate panel = PanelDialog();
    static const DialogTemplate output = OutputPage();
    static const DialogTemplate options = OptionPage();
    static const DialogTemplate status = StatusPage();
    switch (id) {
    case kDialogRenderPanel:
        return &panel;
    case kDialogRenderOutputPage:
        return &output;
    case kDialogRenderOptionPage:
        return &options;
    case kDialogRenderStatusPage:
        return &status;
    default:
        return nullptr;
    }
}
