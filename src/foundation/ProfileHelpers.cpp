// The settings helpers over the installed settings store.
#include "foundation/ProfileHelpers.h"

#include "foundation/NumberText.h"
#include "platform/Profile.h"

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// Turns typed settings into the text or integers that the Profile() store keeps, and back, with
// the caller's default standing in for a value that is missing. The Prefs functions forward to the
// Profile ones, but read integers by scanning text, where ProfileReadInt asks the store for an
// integer. Floats pass through one text form in both directions. The window placement is a single
// entry of ten numbers, whose order the loader and the saver must keep the same.
constexpr const char* kPlacementSection = "Settings";
constexpr const char* kPlacementEntry = "WindowPos";
constexpr int kPlacementFields = 10;

std::string FloatText(float value) {
    char text[kFloatTextSize];
    FormatFloatG(value, text, sizeof text);
    return text;
}

float LeadingFloat(const String& text, float value) {
    const char* position = text.CStr();
    float parsed;
    // The scan's answer decides whether parsed may be read, as it has no initial value. Whatever
    // follows the number is ignored.
    return ScanDecimalFloat(position, parsed) ? parsed : value;
}

std::int32_t LeadingInteger(const String& text, std::int32_t value) {
    const char* position = text.CStr();
    std::int32_t parsed;
    return ScanDecimalInteger(position, parsed) ? parsed : value;
}

} // namespace

std::int32_t ProfileReadInt(const String& section, const String& entry, std::int32_t value) {
    return Profile().ReadInteger(section.CStr(), entry.CStr()).value_or(value);
}

float ProfileReadFloat(const String& section, const String& entry, float value) {
    String text;
    // The default travels as text too, so a missing entry gives the default rounded to its "%g"
    // digits: 0.1234567 comes back as 0.123457.
    ProfileReadString(text, section, entry, FloatText(value).c_str());
    return LeadingFloat(text, value);
}

String& ProfileReadString(String& result, const String& section, const String& entry,
                          const String& value) {
    std::optional<std::string> stored = Profile().ReadText(section.CStr(), entry.CStr());
    // Only a missing entry takes the default; an entry stored as empty text gives an empty result.
    result = stored ? String(stored->c_str()) : value;
    return result;
}

bool ProfileWriteInt(const String& section, const String& entry, std::int32_t value) {
    return Profile().WriteInteger(section.CStr(), entry.CStr(), value);
}

bool ProfileWriteFloat(const String& section, const String& entry, float value) {
    return Profile().WriteText(section.CStr(), entry.CStr(), FloatText(value));
}

bool ProfileWriteString(const String& section, const String& entry, const String& value) {
    return Profile().WriteText(section.CStr(), entry.CStr(), value.CStr());
}

bool ProfileDeleteEntry(const String& section, const String& entry) {
    return Profile().DeleteEntry(section.CStr(), entry.CStr());
}

String& PrefsReadString(String& result, const String& section, const String& entry,
                        const String& value) {
    return ProfileReadString(result, section, entry, value);
}

float PrefsReadFloat(const String& section, const String& entry, float value) {
    String text;
    PrefsReadString(text, section, entry, FloatText(value).c_str());
    return LeadingFloat(text, value);
}

std::int32_t PrefsReadInt(const String& section, const String& entry, std::int32_t value) {
    String text;
    // A missing entry gives the default on either path: parsed back from its own text, or as the
    // fallback of the scan.
    PrefsReadString(text, section, entry, String(value));
    return LeadingInteger(text, value);
}

bool PrefsWriteString(const String& section, const String& entry, const String& value) {
    return ProfileWriteString(section, entry, value);
}

bool LoadMainWindowPlacement(WindowPlacement& placement) {
    std::optional<std::string> stored = Profile().ReadText(kPlacementSection, kPlacementEntry);
    if (!stored || stored->empty())
        return false;
    // The numbers are gathered here first, so that a text that fails at a later field leaves the
    // caller's record untouched.
    std::int32_t fields[kPlacementFields];
    const char* position = stored->c_str();
    // As the runtime's scan of the stored format reads it: a comma right after each number,
    // anything after the tenth ignored.
    for (int i = 0; i < kPlacementFields; ++i) {
        // The first number has no comma before it. On a text that is too short, such as "1,2", the
        // third pass meets the terminating zero instead of a comma and returns before reading past
        // it.
        if (i > 0 && *position++ != ',')
            return false;
        // The scan moves position past the number, which is where the next pass looks for its
        // comma.
        if (!ScanDecimalInteger(position, fields[i]))
            return false;
    }
    // The length is not among the stored numbers; it comes from the record's own size.
    placement.length = sizeof(WindowPlacement);
    placement.flags = static_cast<std::uint32_t>(fields[0]);
    placement.showCommand = static_cast<std::uint32_t>(fields[1]);
    placement.minimizedX = fields[2];
    placement.minimizedY = fields[3];
    placement.maximizedX = fields[4];
    placement.maximizedY = fields[5];
    placement.left = fields[6];
    placement.top = fields[7];
    placement.right = fields[8];
    placement.bottom = fields[9];
    return true;
}

bool SaveMainWindowPlacement(const WindowPlacement& placement) {
    // Sixteen characters a field are ample: the longest number, "-2147483648", takes 11 and its
    // comma one more, so ten fields need at most 120 of the 160.
    char text[16 * kPlacementFields];
    std::snprintf(text, sizeof text,
                  "%" PRIu32 ",%" PRIu32 ",%" PRId32 ",%" PRId32 ",%" PRId32 ",%" PRId32 ",%" PRId32
                  ",%" PRId32 ",%" PRId32 ",%" PRId32,
                  placement.flags, placement.showCommand, placement.minimizedX,
                  placement.minimizedY, placement.maximizedX, placement.maximizedY, placement.left,
                  placement.top, placement.right, placement.bottom);
    return Profile().WriteText(kPlacementSection, kPlacementEntry, text);
}
