// Loading and saving the action views' preferences.
#include "animation/ActionViewPreferences.h"

#include "foundation/NumberText.h"
#include "foundation/ProfileHelpers.h"

#include <cmath>

// Keeps the view settings in three globals that the loader fills from the profile and the saver
// writes back under the same entry names.
std::int32_t ActionGridOn = 0;
float ActionGridSpacing = 0;
std::int32_t ActionDisplayMarkers = 0;

namespace {

constexpr const char* kActionViewPrefs = "Action Document Prefs";
constexpr float kDefaultActionGridSpacing = 5.0f;

std::int32_t ReadActionViewSwitch(const char* entry) {
    String text;
    // The default makes a missing entry read as on, while a stored text other than "ON" reads as
    // off.
    PrefsReadString(text, kActionViewPrefs, entry, "ON");
    return text.Equals("ON") ? 1 : 0;
}

} // namespace

void LoadActionViewPrefs() {
    ActionGridOn = ReadActionViewSwitch("Grid");
    ActionDisplayMarkers = ReadActionViewSwitch("Display Markers");
    const float spacing =
        PrefsReadFloat(kActionViewPrefs, "Grid Spacing", kDefaultActionGridSpacing);
    // The fallback of the read covers a missing entry; this test covers a stored value that parses
    // to infinity or NaN.
    ActionGridSpacing = std::isfinite(spacing) ? spacing : kDefaultActionGridSpacing;
}

void SaveActionViewPrefs() {
    PrefsWriteString(kActionViewPrefs, "Grid", ActionGridOn ? "ON" : "OFF");
    char spacing[kFloatTextSize];
    FormatFloatG(ActionGridSpacing, spacing, sizeof spacing);
    PrefsWriteString(kActionViewPrefs, "Grid Spacing", spacing);
    PrefsWriteString(kActionViewPrefs, "Display Markers", ActionDisplayMarkers ? "ON" : "OFF");
}
