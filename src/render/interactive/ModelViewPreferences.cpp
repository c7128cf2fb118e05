// Loading and saving the model views' preferences.
#include "render/interactive/ModelViewPreferences.h"

#include "foundation/NumberText.h"
#include "foundation/ProfileHelpers.h"

#include <algorithm>
#include <cmath>

// Moves the model views' shared preferences between one settings section and a global set of
// values. Numbers are brought into range when they are read, so the rest of the program does not
// meet a bad stored value. The lathe precision has its own load and save pair, so it can be
// handled apart from the display preferences.
ModelViewPreferenceValues ModelViewPreferences;

namespace {

constexpr const char* kFigurePrefs = "Figure Document Prefs";
constexpr float kDefaultGridSpacing = 5.0f;
constexpr int kDefaultLatheCrossSections = 8;

// One row serves both loading and saving, which keeps the entry names the same in both.
struct ModelViewSwitch {
    const char* entry;
    std::atomic<bool> ModelViewPreferenceValues::*value;
    const char* defaultText;
};

// In the order they are read and written.
constexpr ModelViewSwitch kModelViewSwitches[] = {
    {"Display Markers", &ModelViewPreferenceValues::ShowMarkers, "ON"},
    {"Display Normals", &ModelViewPreferenceValues::ShowNormals, "OFF"},
    {"Grid", &ModelViewPreferenceValues::ShowGrid, "ON"},
};

} // namespace

void LoadModelViewPrefs() {
    for (const ModelViewSwitch& item : kModelViewSwitches) {
        String text;
        PrefsReadString(text, kFigurePrefs, item.entry, item.defaultText);
        ModelViewPreferences.*item.value = text.Equals("ON");
    }
    // Finiteness is tested first because clamp would pass a NaN through; an infinite or NaN
    // spacing becomes the default 5, not the nearest bound.
    const float spacing = PrefsReadFloat(kFigurePrefs, "Grid Spacing", kDefaultGridSpacing);
    ModelViewPreferences.GridSpacing =
        std::isfinite(spacing)
            ? std::clamp(spacing, kSmallestModelGridSpacing, kLargestModelGridSpacing)
            : kDefaultGridSpacing;
}

void LoadLathePrefs() {
    const std::int32_t sections =
        PrefsReadInt(kFigurePrefs, "Lathe Precision", kDefaultLatheCrossSections);
    // Clamped as a 32-bit value before narrowing, since 65537 cast first would wrap to 1 and pass
    // as a small count.
    ModelViewPreferences.LatheCrossSections = static_cast<std::uint16_t>(
        std::clamp(sections, kFewestLatheCrossSections, kMostLatheCrossSections));
}

void SaveModelViewPrefs() {
    for (const ModelViewSwitch& item : kModelViewSwitches)
        PrefsWriteString(kFigurePrefs, item.entry, ModelViewPreferences.*item.value ? "ON" : "OFF");
    // The spacing is stored as text, formatted here into a fixed buffer of kFloatTextSize
    // characters.
    char text[kFloatTextSize];
    FormatFloatG(ModelViewPreferences.GridSpacing, text, sizeof text);
    PrefsWriteString(kFigurePrefs, "Grid Spacing", text);
}

void SaveLathePrefs() {
    // Widened to a 32-bit integer to pick the String constructor for numbers.
    PrefsWriteString(kFigurePrefs, "Lathe Precision",
                     String(static_cast<std::int32_t>(ModelViewPreferences.LatheCrossSections)));
}
