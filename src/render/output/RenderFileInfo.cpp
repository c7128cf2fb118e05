// The render-to-file settings: the profile section that keeps them, the options they answer,
// and the viewpoint taken over from a view.
#include "render/output/RenderFileInfo.h"

#include "foundation/ProfileHelpers.h"
#include "foundation/StringMessages.h"
#include "platform/ids/RenderStringIds.h"
#include "render/output/ImageWindowLayout.h"
#include "render/output/RenderFilePanel.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves the settings of a render to file between a profile section, this context and its panel.
// The constructor loads them and the destructor saves them; the presets, the zoom and the show
// switch live in the panel, which must therefore be alive at both moments. Yes/no options of the
// context share one atomic word changed through SetOptions, and loading ends by turning the
// quality preset into draw flags. CopySourceView adds what comes from a view and is not saved,
// such as the grid and the document kind.
constexpr const char* kSection = "Render To File";

// The draw flags a quality preset stands for; any other index is a final render with the
// wireframe flag.
struct QualityFlags {
    bool shaded, wireframe, final;
};
// The row number is the stored preset, so reordering rows would change the meaning of saved
// settings. The preset defaults to 4 on loading, the final render without wireframe.
constexpr QualityFlags kQualityPresets[] = {
    {false, false, false}, // Default
    {false, true, false},  // Wireframe
    {true, false, false},  // Quick Shaded
    {true, true, false},   // Quick with wire
    {false, false, true},  // Final
};
constexpr QualityFlags kOtherQuality = {false, true, true};

// The yes/no settings that are option bits, in the section's order after "File Name" and "FPS".
struct OptionSwitch {
    const char* entry;
    std::uint32_t bit;
    const char* defaultText;
};
// Loading and saving both walk this table, which keeps each entry name tied to the same bit in
// both directions. The alpha buffer bit is handled outside it, and the grid bit is not stored at
// all.
constexpr OptionSwitch kOptionSwitches[] = {
    {"Anti-Alias", kRenderFileAntiAlias, "ON"},
    {"Display Bones", kRenderFileBones, "OFF"},
    {"Display CPs", kRenderFileControlPoints, "OFF"},
    {"Dither", kRenderFileDither, "ON"},
    {"Flat Shaded", kRenderFileFlatShaded, "OFF"},
    {"Show Reflections", kRenderFileReflections, "OFF"},
    {"Show Shadows", kRenderFileShadows, "OFF"},
};

bool ReadYesNo(const char* entry, const char* defaultText) {
    String text;
    ProfileReadString(text, kSection, entry, defaultText);
    // Text that does not equal ON counts as no, so a damaged entry switches its option off instead
    // of falling back to the default.
    return text.Equals("ON");
}

void WriteYesNo(const char* entry, bool on) {
    ProfileWriteString(kSection, entry, on ? "ON" : "OFF");
}

// A stored frame number or rate held to the range the Output page accepts.
std::int32_t ReadHeld(const char* entry, std::int32_t defaultValue, int highest) {
    // The lower bound is 1 for every caller: a stored step of 0 becomes 1, and a stored rate of
    // 1000 with a highest value of 300 becomes 300.
    return std::clamp<std::int32_t>(ProfileReadInt(kSection, entry, defaultValue), 1, highest);
}

int ReadSize(const char* entry, std::int32_t defaultValue) {
    return std::clamp<std::int32_t>(ProfileReadInt(kSection, entry, defaultValue), 1,
                                    kRenderFileMaxSize);
}

} // namespace

RenderFileInfo::RenderFileInfo(RenderFilePanel& owner) : panel(&owner) {
    LoadRenderFileSettings();
}

RenderFileInfo::~RenderFileInfo() {
    SaveRenderFileSettings();
}

void RenderFileInfo::SetOptions(std::uint32_t bits, bool on) {
    // Each change is a single atomic read-modify-write, so two threads changing different bits at
    // once both keep their change; a separate load and store could lose one of them.
    if (on)
        renderOptions.fetch_or(bits, std::memory_order_acq_rel);
    else
        renderOptions.fetch_and(~bits, std::memory_order_acq_rel);
}

void RenderFileInfo::LoadRenderFileSettings() {
    panel->showRender = ReadYesNo("Show Render", "ON");
    panel->resolutionPreset = ProfileReadInt(kSection, "Resolution Preset", 1);
    panel->gammaPreset = ProfileReadInt(kSection, "Gamma Preset", 1);
    panel->shutterPreset = ProfileReadInt(kSection, "Shutter Preset", 1);
    // A stored 0 has no usable scale, as ZoomDrawScale would divide by it; HeldZoom makes it 1.
    panel->zoom = HeldZoom(ProfileReadInt(kSection, "Zoom", 1));
    panel->qualityPreset = ProfileReadInt(kSection, "Render Quality Preset", 4);
    width = ReadSize("Width", 320);
    height = ReadSize("Height", 240);
    aspect = ProfileReadFloat(kSection, "Aspect", 1.0f);
    // The finite test has to come first, because std::clamp lets a NaN through: comparisons with
    // it are false. NaN and infinity become 1, while a finite 5000 is held to the highest aspect.
    aspect = std::isfinite(aspect) ? std::clamp(aspect, kRenderFileMinAspect, kRenderFileMaxAspect)
                                   : 1.0f;
    gammaCorrection = ProfileReadFloat(kSection, "Gamma Correction", 1.0f);
    SetOptions(kRenderFileAlphaBuffer, ReadYesNo("Alpha Buffer", "OFF"));
    fileFormat = ProfileReadInt(kSection, "File Format", kRenderFileTarga);
    fieldType = ProfileReadInt(kSection, "Field Type", 0);
    startFrame = ReadHeld("Start Frame", 1, kRenderFileMaxFrame);
    endFrame = ReadHeld("End Frame", 30, kRenderFileMaxFrame);
    stepFrame = ReadHeld("Step Frame", 1, kRenderFileMaxFrame);
    ProfileReadString(fileName, kSection, "File Name", LoadStringCopy(kStringDefaultImageName));
    // The value is held to the highest rate, 300, before the cast, so narrowing it to 16 bits
    // loses nothing.
    framesPerSecond = static_cast<std::int16_t>(ReadHeld("FPS", 30, kRenderFileMaxFps));
    for (const OptionSwitch& option : kOptionSwitches)
        SetOptions(option.bit, ReadYesNo(option.entry, option.defaultText));
    shutterAngle = static_cast<std::uint32_t>(ProfileReadInt(kSection, "Shutter", 180));
    blurType = ProfileReadInt(kSection, "Blur Type", 0);
    strobePasses = ProfileReadInt(kSection, "Strobe Passes", 0);
    // This reads the panel's qualityPreset, so it has to follow the line that loads it.
    ApplyQualityPreset();
}

// The entry names must match those in LoadRenderFileSettings; a name changed on one side alone
// would make the next load miss the saved value.
void RenderFileInfo::SaveRenderFileSettings() const {
    WriteYesNo("Show Render", panel->showRender);
    ProfileWriteInt(kSection, "Resolution Preset", panel->resolutionPreset);
    ProfileWriteInt(kSection, "Gamma Preset", panel->gammaPreset);
    ProfileWriteInt(kSection, "Shutter Preset", panel->shutterPreset);
    ProfileWriteInt(kSection, "Zoom", panel->zoom);
    ProfileWriteInt(kSection, "Render Quality Preset", panel->qualityPreset);
    ProfileWriteInt(kSection, "Width", width);
    ProfileWriteInt(kSection, "Height", height);
    ProfileWriteFloat(kSection, "Aspect", aspect);
    ProfileWriteFloat(kSection, "Gamma Correction", gammaCorrection);
    WriteYesNo("Alpha Buffer", HasOption(kRenderFileAlphaBuffer));
    ProfileWriteInt(kSection, "File Format", fileFormat);
    ProfileWriteInt(kSection, "Field Type", fieldType);
    ProfileWriteInt(kSection, "Start Frame", startFrame);
    ProfileWriteInt(kSection, "End Frame", endFrame);
    ProfileWriteInt(kSection, "Step Frame", stepFrame);
    ProfileWriteString(kSection, "File Name", fileName);
    ProfileWriteInt(kSection, "FPS", framesPerSecond);
    for (const OptionSwitch& option : kOptionSwitches)
        WriteYesNo(option.entry, HasOption(option.bit));
    ProfileWriteInt(kSection, "Shutter", static_cast<std::int32_t>(shutterAngle));
    ProfileWriteInt(kSection, "Blur Type", blurType);
    ProfileWriteInt(kSection, "Strobe Passes", strobePasses);
}

void RenderFileInfo::ApplyQualityPreset() {
    const int index = panel->qualityPreset;
    // The lower bound is tested too, since the preset comes from the profile unchecked: -1 and 5
    // both select kOtherQuality.
    const QualityFlags& quality = index >= 0 && index < static_cast<int>(std::size(kQualityPresets))
                                      ? kQualityPresets[index]
                                      : kOtherQuality;
    // Each of the three flags is either set or cleared, so nothing of the former preset remains:
    // going from 3 to 4 clears shaded and wireframe and sets final.
    auto apply = [this](std::uint32_t bit, bool on) { on ? SetFlags(bit) : ClearFlags(bit); };
    apply(kRenderShaded, quality.shaded);
    apply(kRenderWireframe, quality.wireframe);
    apply(kRenderFinal, quality.final);
}

void RenderFileInfo::CopySourceView(const RenderInfo& source, float viewTime) {
    documentKind = source.GetDocumentKind();
    // A view without a grid clears the bit, so a grid taken over from an earlier view does not
    // linger.
    SetOptions(kRenderFileGrid, source.IsGridOn());
    gridSpacing = source.GetGridSpacing();
    CopyViewSettings(source, viewTime);
}

ColorBytes RenderFileInfo::GetBackgroundColor() const {
    // The alpha option alone is not enough: with quality preset 2 kRenderFinal is clear, and the
    // base class's colour is used.
    if (HasOption(kRenderFileAlphaBuffer) && HasFlag(kRenderFinal))
        return {0, 0, 0, 0};
    return RenderInfo::GetBackgroundColor();
}
