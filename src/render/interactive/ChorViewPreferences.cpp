// Loading and saving the choreography views' preferences.
#include "render/interactive/ChorViewPreferences.h"

#include "foundation/NumberText.h"
#include "foundation/ProfileHelpers.h"

#include <cmath>

std::int32_t ChorGridOn = 0;
float ChorGridSpacing = 0;
std::int32_t ChorDisplayMarkers = 0;

namespace {

constexpr const char* kChorViewPrefs = "Choreography Document Prefs";
constexpr float kDefaultChorGridSpacing = 100.0f;

} // namespace

void LoadChorViewPrefs() {
    String grid;
    PrefsReadString(grid, kChorViewPrefs, "Grid", "ON");
    ChorGridOn = grid.Equals("ON") ? 1 : 0;
    const float spacing = PrefsReadFloat(kChorViewPrefs, "Grid Spacing", kDefaultChorGridSpacing);
    // Only infinities and NaN are replaced; a zero or negative spacing passes through as stored.
    ChorGridSpacing = std::isfinite(spacing) ? spacing : kDefaultChorGridSpacing;
}

// Call this only after LoadChorViewPrefs: before it the globals are 0, and saving would overwrite
// the stored settings with "OFF" and a spacing of 0.
void SaveChorViewPrefs() {
    PrefsWriteString(kChorViewPrefs, "Grid", ChorGridOn ? "ON" : "OFF");
    // The text keeps six significant digits, so 1234.567 comes back as 1234.57 on the next load.
    char spacing[kFloatTextSize];
    FormatFloatG(ChorGridSpacing, spacing, sizeof spacing);
    PrefsWriteString(kChorViewPrefs, "Grid Spacing", spacing);
}
