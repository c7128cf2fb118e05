// Loading and saving the capture preferences and the skeletal channel options.
#include "animation/CapturePreferences.h"

#include "animation/SkeletalChannelOptions.h"
#include "foundation/NumberText.h"
#include "foundation/ProfileHelpers.h"

#include <cstdint>

// Moves the capture rate, the driver name and the skeletal option word between the profile and
// memory. The option word is reached through SkeletalChannelPanelFlags, and one table of entry
// names and bits serves both directions, so a switch loads and saves under the same name.
float CaptureRate = 0;
String CaptureDriver;

namespace {

constexpr const char* kActionPrefs = "Action Document Prefs";
constexpr const char* kSkeletalChannel = "Skeletal Channel";
constexpr std::int32_t kDefaultCaptureRate = 30;

// Ties a profile entry to its bit in the option word. A new row in the table below is enough to
// have a switch both loaded and saved.
struct SkeletalOptionSwitch {
    const char* entry;
    std::uint32_t bit;
};

// In the order they are read and written.
constexpr SkeletalOptionSwitch kSkeletalOptionSwitches[] = {
    {"Global Angles", SkeletalChannelOptions::GlobalAngles},
    {"Global Translate", SkeletalChannelOptions::GlobalTranslation},
};

std::uint32_t RotateTypeOfText(const String& text) {
    if (text.Equals("Spherical"))
        return SkeletalChannelOptions::Spherical;
    if (text.Equals("Euler"))
        return SkeletalChannelOptions::Euler;
    return SkeletalChannelOptions::Vector;
}

const char* TextOfRotateType(std::uint32_t flags) {
    // The order decides when both bits are set: Spherical wins. With neither set the text is
    // "Vector", which is also what RotateTypeOfText falls back to.
    if (flags & SkeletalChannelOptions::Spherical)
        return "Spherical";
    if (flags & SkeletalChannelOptions::Euler)
        return "Euler";
    return "Vector";
}

} // namespace

void LoadCapturePrefs() {
    // The cast to 16 bits keeps the rate from being negative: -1 would become 65535.
    CaptureRate = static_cast<float>(static_cast<std::uint16_t>(
        PrefsReadInt(kActionPrefs, "Capture Rate", kDefaultCaptureRate)));
    PrefsReadString(CaptureDriver, kActionPrefs, "Capture Driver", "PolhemusFile");

    // A reference, so the changes land in the shared word itself, and bits outside the table and
    // the angle mask keep their values.
    std::uint32_t& flags = SkeletalChannelPanelFlags();
    for (const SkeletalOptionSwitch& item : kSkeletalOptionSwitches) {
        String text;
        ProfileReadString(text, kSkeletalChannel, item.entry, "OFF");
        // Both outcomes write the bit, so the result does not depend on what the word held before
        // loading.
        if (text.Equals("ON"))
            flags |= item.bit;
        else
            flags &= ~item.bit;
    }
    String rotateType;
    ProfileReadString(rotateType, kSkeletalChannel, "Rotate Type", "Vector");
    // The old type is cleared first; otherwise a Spherical bit left over would outlive a stored
    // "Euler" and be saved in its place.
    flags = (flags & ~SkeletalChannelOptions::AngleTypeMask) | RotateTypeOfText(rotateType);
}

void SaveCapturePrefs() {
    char rate[kFloatTextSize];
    FormatFloatG(CaptureRate, rate, sizeof rate);
    PrefsWriteString(kActionPrefs, "Capture Rate", rate);
    PrefsWriteString(kActionPrefs, "Capture Driver", CaptureDriver);

    const std::uint32_t flags = SkeletalChannelPanelFlags();
    for (const SkeletalOptionSwitch& item : kSkeletalOptionSwitches)
        ProfileWriteString(kSkeletalChannel, item.entry, (flags & item.bit) ? "ON" : "OFF");
    ProfileWriteString(kSkeletalChannel, "Rotate Type", TextOfRotateType(flags));
}
