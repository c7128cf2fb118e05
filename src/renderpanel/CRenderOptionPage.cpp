// The Options page: the quality, the render options, motion blur and the shutter.
#include "renderpanel/CRenderPage.h"

#include "framework/DataExchange.h"
#include "render/output/RenderFileInfo.h"
#include "render/output/RenderPanelRules.h"
#include "renderpanel/CRenderPanel.h"
#include "renderpanel/RenderPanelResources.h"

namespace {

// Moves the page's choices between its controls and the panel's settings, and greys out what the
// current quality and blur do not allow. DoDataExchange loads and saves the values, but a quality
// click changes the draw flags at once and previews the result. EnableControls switches the whole
// page, then lets the quality and blur handlers narrow it. A radio's place in its array is the
// index the rules and presets take, so the order of the ids matters.
constexpr int kQualityRadios[] = {kOptionFirstQuality, 1019, 1020, 1021, 1022};
constexpr int kShutterRadios[] = {kOptionFirstShutter, 1024, 1025, 1026, kOptionShutterCustom};
constexpr int kBlurRadios[] = {kOptionFirstBlur, 1340, 1341};
constexpr int kStrobeRadios[] = {kOptionFirstStrobe, 1344, 1345};

struct OptionCheck {
    int id;
    std::uint32_t bit;
};
constexpr OptionCheck kOptionChecks[] = {
    {kOptionDither, kRenderFileDither},
    {kOptionAntiAlias, kRenderFileAntiAlias},
    {kOptionFlatShaded, kRenderFileFlatShaded},
    {kOptionReflections, kRenderFileReflections},
    {kOptionShadows, kRenderFileShadows},
    {kOptionBones, kRenderFileBones},
    {kOptionControlPoints, kRenderFileControlPoints},
};

// Gives the place of the first checked radio, so 1020 among the quality radios gives 2, or -1 when
// none is checked.
int CheckedIndex(CDialog& page, const int* radios, int count) {
    for (int index = 0; index < count; ++index)
        if (page.IsDlgButtonChecked(radios[index]))
            return index;
    return -1;
}

} // namespace

CRenderOptionPage::CRenderOptionPage(CRenderPanel& panel)
    : CRenderPage(kDialogRenderOptionPage, panel) {
    for (int id : kQualityRadios)
        OnCommand(id, [this] { OnQualityClicked(); });
    // The fifth radio, the custom one, is left out: it has no preset, so clicking it keeps the
    // number in the edit.
    for (int index = 0; index < 4; ++index)
        OnCommand(kShutterRadios[index],
                  [this, index] { SetItemInt(kOptionShutter, ShutterPresetDegrees(index)); });
    // Entering the edit selects the custom radio and clears the others, since a typed angle need
    // not match a preset.
    OnNotify(kOptionShutter, kNotifySetFocus, [this] {
        for (int radio : kShutterRadios)
            CheckDlgButton(radio, radio == kOptionShutterCustom);
    });
    for (int id : kBlurRadios)
        OnCommand(id, [this] { OnBlurClicked(); });
    // The preview saves the page first, so it draws the overlays the checks ask for.
    for (int id : {kOptionBones, kOptionControlPoints})
        OnCommand(id, [this] { Panel().RenderPreview(1); });
}

bool CRenderOptionPage::OnInitDialog() {
    CDialog::OnInitDialog();
    // Runs after the base call because it reads which radios are checked.
    EnableControls(!Panel().IsRendering());
    return true;
}

void CRenderOptionPage::DoDataExchange(CDataExchange& exchange) {
    RenderFileInfo& settings = Settings();
    const bool saving = exchange.SaveAndValidate();
    DDX_Radio(exchange, kOptionFirstQuality, Panel().qualityPreset);
    for (const OptionCheck& check : kOptionChecks) {
        int on = settings.HasOption(check.bit) ? 1 : 0;
        DDX_Check(exchange, check.id, on);
        // The option bits are stored as the loop goes, before the shutter angle is checked, so a
        // refused angle does not undo them.
        if (saving && !exchange.Failed())
            settings.SetOptions(check.bit, on != 0);
    }
    DDX_Radio(exchange, kOptionFirstShutter, Panel().shutterPreset);
    // Angle, blur and strobe go through locals and reach the settings together at the end; an
    // angle of 361 is refused and leaves all three as they were.
    unsigned degrees = settings.shutterAngle;
    DDX_Text(exchange, kOptionShutter, degrees);
    DDV_MinMaxUInt(exchange, degrees, 1, 360);
    int blur = settings.blurType;
    DDX_Radio(exchange, kOptionFirstBlur, blur);
    int strobe = settings.strobePasses;
    DDX_Radio(exchange, kOptionFirstStrobe, strobe);
    if (!saving || exchange.Failed())
        return;
    settings.shutterAngle = degrees;
    settings.blurType = blur;
    settings.strobePasses = strobe;
}

void CRenderOptionPage::EnableControls(bool enable) {
    for (int id : kQualityRadios)
        EnableItem(id, enable);
    for (const OptionCheck& check : kOptionChecks)
        EnableItem(check.id, enable);
    for (int id : kShutterRadios)
        EnableItem(id, enable);
    for (int id : kBlurRadios)
        EnableItem(id, enable);
    for (int id : kStrobeRadios)
        EnableItem(id, enable);
    for (int id : {kOptionShutter, kOptionShutterLabel, kOptionShutterGroup, kOptionStrobeGroup})
        EnableItem(id, enable);
    // The handlers switch single controls back on, so they must not run while the page is being
    // disabled.
    if (enable) {
        OnQualityClicked();
        OnBlurClicked();
    }
}

void CRenderOptionPage::OnQualityClicked() {
    RenderFileInfo& settings = Settings();
    constexpr std::uint32_t kDrawFlags = kRenderWireframe | kRenderShaded | kRenderFinal;
    const std::uint32_t before = settings.Flags() & kDrawFlags;
    const int quality = CheckedIndex(*this, kQualityRadios, 5);
    // The flags follow the radio at once; the preset index at the next exchange.
    if (quality >= 0) {
        // ApplyQualityPreset takes no argument, so the panel's index holds the clicked radio just
        // for the call. The old index is then put back, to be replaced by DoDataExchange.
        const int kept = Panel().qualityPreset;
        Panel().qualityPreset = quality;
        settings.ApplyQualityPreset();
        Panel().qualityPreset = kept;
    }
    // The flags are read after the preset has been applied. With no radio checked they are still
    // the earlier ones.
    const QualityEnables enables =
        EnablesForQuality(settings.HasFlag(kRenderWireframe), settings.HasFlag(kRenderShaded),
                          settings.HasFlag(kRenderFinal), quality == 0);
    EnableItem(kOptionBones, enables.bones);
    EnableItem(kOptionControlPoints, enables.controlPoints);
    EnableItem(kOptionDither, enables.dither);
    EnableItem(kOptionAntiAlias, enables.antiAlias);
    EnableItem(kOptionReflections, enables.reflections);
    EnableItem(kOptionShadows, enables.shadows);
    EnableItem(kBlurRadios[1], enables.streakBlur);
    EnableItem(kOptionFlatShaded, enables.flatShaded);
    // EnableControls comes through here too, so comparing the flags avoids a preview when nothing
    // that affects drawing has changed.
    if ((settings.Flags() & kDrawFlags) != before)
        Panel().RenderPreview(1);
}

void CRenderOptionPage::OnBlurClicked() {
    // The index, or -1 when no radio is checked, decides separately about the strobe passes and
    // the shutter.
    const int blur = CheckedIndex(*this, kBlurRadios, 3);
    const bool strobe = StrobePassesEnabled(blur);
    EnableItem(kOptionStrobeGroup, strobe);
    for (int id : kStrobeRadios)
        EnableItem(id, strobe);
    const bool shutter = ShutterEnabled(blur);
    EnableItem(kOptionShutterGroup, shutter);
    for (int index = 0; index < 4; ++index)
        EnableItem(kShutterRadios[index], shutter);
    EnableItem(kOptionShutter, shutter);
    EnableItem(kOptionShutterLabel, shutter);
}
