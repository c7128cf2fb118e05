// The render panel's page rules: status values, enable rules, presets and Browse's names.
#include "render/output/RenderPanelRules.h"

#include "foundation/TimeText.h"
#include "render/output/RenderFileInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Whole seconds, rounded, never below 0 (a clock read before its start shows 0).
unsigned int RoundedSecondsOf(double seconds) {
    const double rounded = std::trunc(seconds + 0.5);
    // The test against 0 comes before the cast, because converting a negative double to unsigned
    // is undefined; a NaN also fails the test and gives 0.
    return rounded > 0 ? static_cast<unsigned int>(rounded) : 0;
}

// Drops the fraction instead of rounding, so 59.9 gives 59; the remaining-time estimate uses it.
unsigned int TruncatedSecondsOf(double seconds) {
    const double whole = std::trunc(seconds);
    return whole > 0 ? static_cast<unsigned int>(whole) : 0;
}

std::string TimeText(unsigned int seconds) {
    return FormatTimeHMS(seconds).CStr();
}

int Percent(double share) {
    const double percent = std::trunc(share * 100 + 0.5);
    // The upper bound is applied while the value is still a double, so an oversized share becomes
    // 100 before the cast to int. A share of 0.125 gives 13.
    return percent > 0 ? static_cast<int>(std::min(percent, 100.0)) : 0;
}

constexpr ResolutionPreset kResolutionPresets[] = {
    {80, 60, 1.0f},   {320, 240, 1.0f},   {512, 486, 1.266f},
    {640, 480, 1.0f}, {720, 486, 0.909f}, {752, 480, 0.875f},
};
constexpr float kGammaPresets[] = {1.0f, 1.8f, 2.2f};
constexpr int kShutterPresets[] = {90, 180, 270, 360};

// Where the file's name starts: after the last folder separator of either kind.
int NameStart(const char* text) {
    int start = 0;
    for (int i = 0; text[i]; ++i)
        if (text[i] == '/' || text[i] == '\\')
            start = i + 1;
    // A path that ends in a separator gives the index of the terminating null, which is an empty
    // name.
    return start;
}

// The index of the "." that starts the name's extension, or -1.
int ExtensionDot(const String& path) {
    const char* text = path.CStr();
    int dot = -1;
    // The scan starts at the name, so a dot in a folder is not taken for an extension: "a.b/c"
    // gives -1 and "a.b/c.tga" gives 5.
    for (int i = NameStart(text); text[i]; ++i)
        if (text[i] == '.')
            dot = i;
    return dot;
}

} // namespace

RenderStatusValues StatusValuesAt(double clock, const RenderStatistics::Counts& counts, float time,
                                  float frameProgress) {
    RenderStatusValues values;
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(time));
    values.currentFrame = number;
    // The clock stands still while the render is paused.
    if (counts.paused && counts.pausedAt < clock)
        clock = counts.pausedAt;
    const double elapsed = clock - counts.renderStart;
    // The unfinished frame counts by its share: two finished frames and half of a third make 2.5.
    const double done = counts.framesDone + static_cast<double>(frameProgress);
    // Every time follows one rule: a zero reads as dashes.
    values.currentTime = TimeText(RoundedSecondsOf(clock - counts.frameStart));
    values.elapsedTime = TimeText(RoundedSecondsOf(elapsed));
    values.averageTime = TimeText(RoundedSecondsOf(counts.average));
    // Scales the elapsed time to the whole range and takes off what has passed: 10 frames with 2.5
    // done in 50 seconds give 10 * 50 / 2.5 - 50 = 150. Nothing done yet would divide by zero, so
    // it shows dashes, as an ended render does.
    values.estimatedLeft =
        TimeText(done > 0 && !counts.ended
                     ? TruncatedSecondsOf(counts.framesInRange * elapsed / done - elapsed)
                     : 0);
    values.framePercent = Percent(frameProgress);
    values.rangePercent = counts.framesInRange > 0 ? Percent(done / counts.framesInRange) : 0;
    return values;
}

QualityEnables EnablesForQuality(bool wireframe, bool shaded, bool final, bool defaultQuality) {
    QualityEnables enables;
    enables.bones = !final;
    // The default radio enables the control points whatever the draw flags are, even together with
    // the final-only group below.
    enables.controlPoints = wireframe || defaultQuality;
    enables.dither = enables.antiAlias = enables.reflections = enables.shadows =
        enables.streakBlur = final;
    enables.flatShaded = shaded || final;
    return enables;
}

bool StrobePassesEnabled(int blurType) {
    return blurType == 2;
}

bool ShutterEnabled(int blurType) {
    return blurType != 0;
}

int ShutterPresetDegrees(int preset) {
    return preset >= 0 && preset < static_cast<int>(std::size(kShutterPresets))
               ? kShutterPresets[preset]
               : -1;
}

// On false `preset` is left untouched, so the caller's own values survive a custom choice.
bool FindResolutionPreset(int index, ResolutionPreset& preset) {
    if (index < 0 || index >= static_cast<int>(std::size(kResolutionPresets)))
        return false;
    preset = kResolutionPresets[index];
    return true;
}

bool FindGammaPreset(int index, float& gamma) {
    if (index < 0 || index >= static_cast<int>(std::size(kGammaPresets)))
        return false;
    gamma = kGammaPresets[index];
    return true;
}

String DefaultImageExtension(const String& fileName) {
    const int dot = ExtensionDot(fileName);
    if (dot < 0)
        return "tga";
    // "shot.tga" has length 8 and its dot at 4, which leaves the last 3 characters. A name ending
    // in a dot gives an empty extension, not "tga".
    return fileName.Right(fileName.GetLength() - dot - 1);
}

String NameWithFilterExtension(const String& chosen, const String& filterExtension) {
    const int dot = ExtensionDot(chosen);
    // Just the last extension goes: "shot.0001.tga" with "avi" becomes "shot.0001.avi", but
    // "shot.0001" becomes "shot.avi".
    String name = dot < 0 ? chosen : chosen.Left(dot);
    name.Append(".");
    name.Append(filterExtension);
    return name;
}

// The extension comes without its dot, as DefaultImageExtension gives it; ".tga" or an empty text
// leaves the format at `current`.
int FormatOfExtension(const String& extension, int current) {
    const String upper = extension.Upper();
    if (upper.Equals("TGA"))
        return kRenderFileTarga;
    if (upper.Equals("AVI"))
        return kRenderFileAvi;
    if (upper.Equals("MOV"))
        return kRenderFileMov;
    return current;
}
