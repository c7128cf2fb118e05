#include "capture/DeviceSettings.h"

#include "platform/Profile.h"

namespace {

constexpr const char* kDeviceSection = "Action Document Prefs";

int ReadDeviceInteger(const char* entry, int fallback) {
    return InitialisationFile().ReadInteger(kDeviceSection, entry).value_or(fallback);
}

} // namespace

int ReadGloveBaudRate() {
    return ReadDeviceInteger("Glove Baud Rate", 115200);
}

int ReadUltraTrakPort() {
    return ReadDeviceInteger("UltraTrak Port", 5100);
}
