// Loading and saving the interactive render options.
#include "render/interactive/InteractiveRenderOptions.h"

#include "foundation/ProfileHelpers.h"

#include <algorithm>

// Moves the shared interactive render options between the settings and one global set of atomics.
// The numbers are read and written one by one, while the on/off options go through a single table
// that both directions walk, so an entry's name and section cannot differ between loading and
// saving. Each option is stored separately, so a reader running during a load may see new and old
// values side by side.
InteractiveRenderOptionValues InteractiveRenderOptions;

namespace {

constexpr const char* kBoundRender = "Bound Render";
constexpr const char* kD3DRender = "D3D Render";
constexpr std::int32_t kFewestSubdivisions = 1;
constexpr std::int32_t kMostSubdivisions = 8;

// Ties a settings entry to the member it fills through a pointer to member; defaultText is used
// when the entry is missing.
struct Switch {
    const char* entry;
    std::atomic<std::int32_t> InteractiveRenderOptionValues::*value;
    const char* defaultText;
};

// A new on/off option needs only a row here to be both loaded and saved.
constexpr Switch kSwitches[] = {
    {"Anti-Alias", &InteractiveRenderOptionValues::AntiAlias, "ON"},
    {"Flat Shaded", &InteractiveRenderOptionValues::FlatShaded, "OFF"},
    {"Show Reflections", &InteractiveRenderOptionValues::ShowReflections, "OFF"},
    {"Show Shadows", &InteractiveRenderOptionValues::ShowShadows, "OFF"},
    {"Dither", &InteractiveRenderOptionValues::Dither, "ON"},
};

} // namespace

void LoadRenderOptions() {
    InteractiveRenderOptionValues& options = InteractiveRenderOptions;
    options.BlurType = ProfileReadInt(kBoundRender, "Blur Type", 0);
    options.StrobePasses = ProfileReadInt(kBoundRender, "Strobe Passes", 0);
    // A hand-edited count of 0 or a million would make no patch at all or exhaust memory.
    options.Subdivisions = std::clamp(ProfileReadInt(kD3DRender, "Subdivisions", 2),
                                      kFewestSubdivisions, kMostSubdivisions);
    for (const Switch& item : kSwitches) {
        String text;
        ProfileReadString(text, kBoundRender, item.entry, item.defaultText);
        // Text that does not equal "ON" counts as off, whatever the default is.
        options.*item.value = text.Equals("ON") ? 1 : 0;
    }
}

// Switches are written as "ON" or "OFF", the form the loader compares against.
void SaveRenderOptions() {
    InteractiveRenderOptionValues& options = InteractiveRenderOptions;
    ProfileWriteInt(kBoundRender, "Blur Type", options.BlurType);
    ProfileWriteInt(kBoundRender, "Strobe Passes", options.StrobePasses);
    ProfileWriteInt(kD3DRender, "Subdivisions", options.Subdivisions);
    for (const Switch& item : kSwitches)
        ProfileWriteString(kBoundRender, item.entry, options.*item.value != 0 ? "ON" : "OFF");
}
