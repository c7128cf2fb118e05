/*
 * Turns two entries of the initialisation file, a baud rate and a port number, into checked
 * settings. Each public reader hands its constant description to one shared routine, which looks
 * the entry up, parses its text and tests the range. The answer is the stored number, the default
 * for a missing entry, or a refusal for the capture to end with. No state is kept between calls.
 */
#include "capture/DeviceSettings.h"

#include "foundation/Utf8.h"
#include "platform/Profile.h"

#include <charconv>
#include <climits>
#include <string_view>

namespace {

constexpr const char* kDeviceSection = "Action Document Prefs";

// Both limits are inclusive. `most` must not exceed INT_MAX, since an accepted number is cast to
// int.
struct DeviceNumber {
    const char* entry;
    long long least;
    long long most;
    int fallback;
    CaptureEndReason invalid;
};

constexpr DeviceNumber kGloveBaudRate = {"Glove Baud Rate", 1, INT_MAX, 115200,
                                         CaptureEndReason::GloveBaudRateInvalid};
constexpr DeviceNumber kUltraTrakPort = {"UltraTrak Port", 1, 65535, 5100,
                                         CaptureEndReason::TrackerPortInvalid};

// The decimal number the whole text is (a sign allowed, blanks around it); nullopt for any
// other text and for one too large to read.
std::optional<long long> DecimalNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // from_chars takes a minus but no plus, so a plus is dropped here. In "+-5" it stays, and the
    // text is refused instead of being read as -5.
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it cannot use: "0x10" yields 0 and stops at the x,
    // so only the end test refuses it.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// The setting from one reading of the entry: the value used and the line a refusal names are
// those of the same line.
DeviceNumberSetting ReadDeviceNumber(const DeviceNumber& setting) {
    const std::optional<StoredEntry> stored =
        InitialisationFile().ReadEntry(kDeviceSection, setting.entry);
    if (!stored)
        return {setting.fallback, true, std::nullopt};
    if (stored->text) {
        const std::optional<long long> number = DecimalNumber(*stored->text);
        if (number && *number >= setting.least && *number <= setting.most)
            return {static_cast<int>(*number), false, std::nullopt};
    }
    std::string where = DeviceSettingsFileName();
    if (stored->line > 0)
        where += ", line " + std::to_string(stored->line);
    const std::string value = VisibleText(stored->text ? *stored->text : stored->written);
    // A refusal keeps value 0 and isDefault false, so callers must look at `invalid` before using
    // the number.
    DeviceNumberSetting refused;
    refused.invalid =
        CaptureEnd::Failed(setting.invalid, {String(where.c_str()), String(value.c_str())});
    return refused;
}

} // namespace

DeviceNumberSetting ReadGloveBaudRate() {
    return ReadDeviceNumber(kGloveBaudRate);
}

DeviceNumberSetting ReadUltraTrakPort() {
    return ReadDeviceNumber(kUltraTrakPort);
}

std::string DeviceSettingsFileName() {
    const std::string path = InitialisationFile().FilePath();
    return path.empty() ? std::string("Devices.ini") : path;
}
