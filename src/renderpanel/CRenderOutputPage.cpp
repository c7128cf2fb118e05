// The Output page: the file, its format, the resolution, the frame range, gamma, field
// rendering, the alpha buffer and the frame rate.
#include "renderpanel/CRenderPage.h"

#include "foundation/FileDialogs.h"
#include "foundation/StringMessages.h"
#include "framework/DataExchange.h"
#include "images/AviSettings.h"
#include "platform/ids/RenderStringIds.h"
#include "render/output/RenderFileInfo.h"
#include "render/output/RenderPanelRules.h"
#include "renderpanel/CRenderPanel.h"
#include "renderpanel/RenderPanelResources.h"
#include "shell/core/DesktopHost.h"

#include <QApplication>
#include <QScopedValueRollback>

#include <cstdlib>

namespace {

// The resolution radios in the group's order, "Custom" last.
constexpr int kResolutionRadios[] = {1019, 1020, 1021, 1022, 1023, 1026, kOutputResolutionCustom};
// In the order FindGammaPreset counts them, the custom radio last: 1320 is index 1.
constexpr int kGammaRadios[] = {kOutputFirstGamma, 1320, 1321, kOutputGammaCustom};

// Every control of the page that edits a setting.
constexpr int kOutputControls[] = {kOutputBrowse,
                                   kOutputCompression,
                                   kOutputAlphaBuffer,
                                   kOutputFps,
                                   1019,
                                   1020,
                                   1021,
                                   1022,
                                   1023,
                                   1026,
                                   kOutputResolutionCustom,
                                   kOutputWidth,
                                   kOutputHeight,
                                   kOutputAspect,
                                   kOutputStart,
                                   kOutputEnd,
                                   kOutputStep,
                                   kOutputFirstGamma,
                                   1320,
                                   1321,
                                   kOutputGammaCustom,
                                   kOutputGamma,
                                   kOutputFirstField,
                                   1323,
                                   1324};

// An exchange of a whole number held to 1 and `most`, as unsigned, so a minus fails.
void ExchangeCount(CDataExchange& exchange, int id, unsigned most, int& value) {
    // A stored value of 0 or less loads as 0; cast directly, -1 would appear as 4294967295.
    unsigned count = value > 0 ? static_cast<unsigned>(value) : 0;
    DDX_Text(exchange, id, count);
    DDV_MinMaxUInt(exchange, count, 1, most);
    // Failed() also reports a refusal earlier in the same exchange, so `value` keeps its old
    // number then even if this edit was fine.
    if (exchange.SaveAndValidate() && !exchange.Failed())
        value = static_cast<int>(count);
}

// Focus that a message box takes (a validation's own) is no leaving by the user.
bool AnotherModalShown(const QWidget& page) {
    // The panel is modal itself, so only a modal window other than the page's own counts.
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != page.window();
}

// The edit's text as the number it starts with; `valid` false when it is none.
double LeadingNumber(const std::string& text, bool& valid) {
    // strtod stops at the first character that does not fit: "640px" gives 640, while "abc" leaves
    // `end` at the start and is not valid.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    valid = end != text.c_str();
    return value;
}

} // namespace

CRenderOutputPage::CRenderOutputPage(CRenderPanel& panel)
    : CRenderPage(kDialogRenderOutputPage, panel) {
    for (int id : kResolutionRadios)
        OnCommand(id, [this, id] { OnResolutionClicked(id); });
    // Entering any of the three edits selects the custom radio, since a typed size need not match
    // a preset; leaving one applies all three.
    for (int id : {kOutputWidth, kOutputHeight, kOutputAspect}) {
        OnNotify(id, kNotifySetFocus, [this] {
            for (int radio : kResolutionRadios)
                CheckDlgButton(radio, radio == kOutputResolutionCustom);
        });
        OnNotify(id, kNotifyKillFocus, [this] { OnSizeEditLeft(); });
    }
    OnNotify(kOutputStart, kNotifyKillFocus, [this] {
        // Without both tests, a message box raised by a refused value would take the focus and
        // start a preview in the middle of the exchange.
        if (!exchanging_ && !AnotherModalShown(*this))
            Panel().RenderPreview(1);
    });
    for (int id : kGammaRadios)
        OnCommand(id, [this, id] { OnGammaClicked(id); });
    OnNotify(kOutputGamma, kNotifySetFocus, [this] {
        for (int radio : kGammaRadios)
            CheckDlgButton(radio, radio == kOutputGammaCustom);
    });
    OnCommand(kOutputBrowse, [this] { OnBrowse(); });
    // Over the panel, which is modal: the page is a child of it.
    OnCommand(kOutputCompression, [this] {
        // Under a host that is not a DesktopHost there is no native handle, and 0 is passed as the
        // owner.
        auto* desktop = dynamic_cast<DesktopHost*>(&Host());
        ChooseAviCompressor(desktop ? desktop->WindowHandle(window()) : 0);
    });
}

bool CRenderOutputPage::OnInitDialog() {
    CDialog::OnInitDialog();
    // The file name takes no part in DoDataExchange, so it is put on the page here.
    ShowFileName();
    EnableControls(!Panel().IsRendering());
    return true;
}

// The alpha option and the width enter the settings as soon as they pass. The other settings wait
// in locals until the whole page is accepted, so a refused step leaves the start and end frames
// unchanged.
void CRenderOutputPage::DoDataExchange(CDataExchange& exchange) {
    // A refused value's message and the focus it then puts into the edit leave other edits:
    // no leaving by the user.
    const QScopedValueRollback<bool> exchanging(exchanging_, true);
    RenderFileInfo& settings = Settings();
    const bool saving = exchange.SaveAndValidate();
    int alpha = settings.HasOption(kRenderFileAlphaBuffer) ? 1 : 0;
    DDX_Check(exchange, kOutputAlphaBuffer, alpha);
    if (saving && !exchange.Failed())
        settings.SetOptions(kRenderFileAlphaBuffer, alpha != 0);
    int fps = settings.framesPerSecond;
    ExchangeCount(exchange, kOutputFps, kRenderFileMaxFps, fps);
    DDX_Radio(exchange, kOutputFirstResolution, Panel().resolutionPreset);
    ExchangeCount(exchange, kOutputWidth, kRenderFileMaxSize, settings.width);
    int height = settings.height;
    ExchangeCount(exchange, kOutputHeight, kRenderFileMaxSize, height);
    float aspect = settings.aspect;
    DDX_Text(exchange, kOutputAspect, aspect);
    DDV_MinMaxFloat(exchange, aspect, kRenderFileMinAspect, kRenderFileMaxAspect);
    int start = settings.startFrame, end = settings.endFrame, step = settings.stepFrame;
    ExchangeCount(exchange, kOutputStart, kRenderFileMaxFrame, start);
    ExchangeCount(exchange, kOutputEnd, kRenderFileMaxFrame, end);
    ExchangeCount(exchange, kOutputStep, kRenderFileMaxFrame, step);
    DDX_Radio(exchange, kOutputFirstGamma, Panel().gammaPreset);
    float gamma = settings.gammaCorrection;
    DDX_Text(exchange, kOutputGamma, gamma);
    int field = settings.fieldType;
    DDX_Radio(exchange, kOutputFirstField, field);
    if (!saving || exchange.Failed())
        return;
    settings.framesPerSecond = static_cast<std::int16_t>(fps);
    settings.height = height;
    settings.aspect = aspect;
    settings.startFrame = start;
    settings.endFrame = end;
    settings.stepFrame = step;
    settings.gammaCorrection = gamma;
    settings.fieldType = field;
}

void CRenderOutputPage::EnableControls(bool enable) {
    for (int id : kOutputControls)
        EnableItem(id, enable);
    // Done after everything is switched on, to turn off what the file format does not use. While
    // disabling it is skipped, as it could switch controls back on.
    if (enable)
        UpdateFormatControls();
}

// Has to run after each change of the file format, as OnBrowse does, or these three controls would
// still match the old one.
void CRenderOutputPage::UpdateFormatControls() {
    const int format = Settings().fileFormat;
    EnableItem(kOutputFps, format == kRenderFileAvi);
    EnableItem(kOutputCompression, format == kRenderFileAvi);
    EnableItem(kOutputAlphaBuffer, format == kRenderFileTarga);
}

void CRenderOutputPage::SetResolution(int width, int height, float aspect) {
    SetItemInt(kOutputWidth, width);
    SetItemInt(kOutputHeight, height);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(aspect));
    SetItemText(kOutputAspect, text);
    // Width and height are stored at once because the image is resized before the next exchange.
    // The aspect goes only into the edit here, rounded to two decimals, so 1.333 becomes "1.33".
    Settings().width = width;
    Settings().height = height;
}

void CRenderOutputPage::OnResolutionClicked(int id) {
    // The search has no end test: `id` must be one of the array's, which holds because the
    // constructor binds this handler to those ids alone. 1021 gives index 2.
    int index = 0;
    while (kResolutionRadios[index] != id)
        ++index;
    ResolutionPreset preset{};
    if (FindResolutionPreset(index, preset))
        SetResolution(preset.width, preset.height, preset.aspect);
    // The image is refreshed even when the radio has no preset and the edits keep their numbers.
    RefreshImage(0);
}

void CRenderOutputPage::OnSizeEditLeft() {
    if (exchanging_ || AnotherModalShown(*this))
        return;
    RenderFileInfo& settings = Settings();
    bool valid = false;
    // A size out of the page's range is left for its validation to name: no buffer is made
    // at a size the page would refuse.
    const double width = LeadingNumber(GetItemText(kOutputWidth), valid);
    // The range is tested on the double, before the cast, because a number too large for an int
    // cannot be converted. The cast drops the fraction: 640.9 is stored as 640, and 0.5 is
    // refused.
    if (valid && width >= 1 && width <= kRenderFileMaxSize)
        settings.width = static_cast<int>(width);
    // `valid` is set afresh for each edit, so an unreadable height does not hold back a good width
    // or aspect.
    const double height = LeadingNumber(GetItemText(kOutputHeight), valid);
    if (valid && height >= 1 && height <= kRenderFileMaxSize)
        settings.height = static_cast<int>(height);
    const double aspect = LeadingNumber(GetItemText(kOutputAspect), valid);
    if (valid && aspect >= kRenderFileMinAspect && aspect <= kRenderFileMaxAspect)
        settings.aspect = static_cast<float>(aspect);
    RefreshImage(1);
}

// The panel fits the image of the new size as it did when it opened, growing or shrinking.
void CRenderOutputPage::RefreshImage(int redraw) {
    // The image takes its new size first, so the preview is drawn at that size; only then is the
    // panel fitted and the image window laid out, if there is one.
    Panel().SizeImageToOutput();
    Panel().RenderPreview(redraw);
    if (Panel().ImageWindow().Exists()) {
        Panel().FitToImage();
        Panel().LayoutImageWindow();
    }
}

void CRenderOutputPage::OnGammaClicked(int id) {
    int index = 0;
    while (kGammaRadios[index] != id)
        ++index;
    float gamma = 0;
    // Without a preset for the index, the edit keeps its number.
    if (!FindGammaPreset(index, gamma))
        return;
    // Index 0 is written as a plain "1", the others with two decimals, so 1.8 would read "1.80".
    // The setting itself follows at the next exchange.
    if (index == 0) {
        SetItemText(kOutputGamma, "1");
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(gamma));
    SetItemText(kOutputGamma, text);
}

void CRenderOutputPage::OnBrowse() {
    RenderFileInfo& settings = Settings();
    // The dialog works on copies, so cancelling leaves the file name and format as they were.
    String path = settings.fileName;
    String extension = DefaultImageExtension(settings.fileName);
    auto* desktop = dynamic_cast<DesktopHost*>(&Host());
    const HostWindow owner = desktop ? desktop->WindowHandle(this) : 0;
    if (!RunFileDialog(kStringSaveImagesAs, kStringRenderOutputFilter, path, extension, "IMG",
                       owner))
        return;
    // The name is completed with the extension chosen in the dialog, and the format is then taken
    // from that same extension, which keeps the two in step.
    settings.fileName = NameWithFilterExtension(path, extension);
    ShowFileName();
    settings.fileFormat = FormatOfExtension(extension, settings.fileFormat);
    UpdateFormatControls();
}

void CRenderOutputPage::ShowFileName() {
    auto* desktop = dynamic_cast<DesktopHost*>(&Host());
    QWidget* label = GetDlgItem(kOutputFileName);
    // Fitting the text needs the label's native handle; when that cannot be had, the full name is
    // set as it is.
    if (!desktop || !label) {
        SetItemText(kOutputFileName, Settings().fileName.CStr());
        return;
    }
    // Only the label gets the fitted text; the settings keep the full name.
    SetItemText(kOutputFileName,
                FitTextToWindow(Settings().fileName, desktop->WindowHandle(label)).CStr());
}
