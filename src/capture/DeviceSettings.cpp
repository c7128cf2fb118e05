#include "capture/DeviceSettings.h"

#include "platform/Profile.h"

namespace {

constexpr const char* kDeviceSection = "Action Document Prefs";
constexpr const char* kUltraTrakPort = "UltraTrak Port";
constexpr int kDefaultUltraTrakPort = 5100;

int ReadDeviceInteger(const char* entry, int fallback) {
    return InitialisationFile().ReadInteger(kDeviceSection, entry).value_or(fallback);
}

// No port, said with the file and the line that hold the value.
UltraTrakPortSetting InvalidPort(const std::string& value) {
    std::string where = DeviceSettingsFileName();
    if (const int line = InitialisationFile().EntryLine(kDeviceSection, kUltraTrakPort))
        where += ", line " + std::to_string(line);
    UltraTrakPortSetting setting;
    setting.invalid = CaptureEnd::Failed(CaptureEndReason::TrackerPortInvalid,
                                         {String(where.c_str()), String(value.c_str())});
    return setting;
}

} // namespace

int ReadGloveBaudRate() {
    return ReadDeviceInteger("Glove Baud Rate", 115200);
}

UltraTrakPortSetting ReadUltraTrakPort() {
    ProfileStore& file = InitialisationFile();
    if (const std::optional<std::int32_t> port = file.ReadInteger(kDeviceSection, kUltraTrakPort)) {
        if (*port >= 1 && *port <= 65535)
            return {*port, false, std::nullopt};
        return InvalidPort(std::to_string(*port));
    }
    // Text that reads as no whole number of 32 bits.
    if (const std::optional<std::string> text = file.ReadText(kDeviceSection, kUltraTrakPort))
        return InvalidPort(*text);
    return {kDefaultUltraTrakPort, true, std::nullopt};
}

std::string DeviceSettingsFileName() {
    const std::string path = InitialisationFile().FilePath();
    return path.empty() ? std::string("Devices.ini") : path;
}
