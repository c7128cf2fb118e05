// The channel grid preference and the channel views' render context.
#include "render/interactive/ChannelViewPrefs.h"

#include "foundation/ProfileHelpers.h"
#include "render/interactive/InterfaceRenderInfo.h"

// Holds until the preferences are loaded, so a view made earlier shows the grid.
int ChannelGridOn = 1;

namespace {

constexpr const char* kChannelPrefsSection = "Channel Document Prefs";
constexpr const char* kChannelGridEntry = "Grid";
constexpr int kChannelViewMode = 6;
constexpr float kInitialPixelsPerFrame = 10.0f;
constexpr float kInitialChannelAspect = 0.2f;

} // namespace

void LoadChannelViewPrefs() {
    String text;
    ProfileReadString(text, kChannelPrefsSection, kChannelGridEntry, "ON");
    ChannelGridOn = text.Equals("ON") ? 1 : 0;
}

void SaveChannelViewPrefs() {
    // Any nonzero value is stored as "ON", and the loader turns that back into exactly 1.
    ProfileWriteString(kChannelPrefsSection, kChannelGridEntry, ChannelGridOn ? "ON" : "OFF");
}

ChannelRenderInfo::ChannelRenderInfo() {
    viewMode.SetMode(kChannelViewMode);
    aspect = kInitialChannelAspect;
    SetScale(kInitialPixelsPerFrame);
}

bool ChannelRenderInfo::IsGridOn() const {
    return ChannelGridOn != 0;
}

// The switch is the shared global, not a member: turning the grid on through one context turns it
// on for all, and it reaches the profile only through SaveChannelViewPrefs.
void ChannelRenderInfo::SetGridOn() {
    ChannelGridOn = 1;
}

void ChannelRenderInfo::SetGridOff() {
    ChannelGridOn = 0;
}
