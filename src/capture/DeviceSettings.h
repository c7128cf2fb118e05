// The capture devices' connection settings kept in the initialisation file. They are read at
// every use, so a file edited between captures takes effect, and never written.
#pragma once

#include "capture/CaptureEnd.h"

#include <optional>
#include <string>

// A whole-number setting of "Action Document Prefs" as the capture takes it.
struct DeviceNumberSetting {
    // The number; 0 when the entry holds none the device can take.
    int value = 0;
    // The entry is missing (or the file is): the number is the default.
    bool isDefault = false;
    // When the entry holds no such number, the end of the capture that reads it.
    std::optional<CaptureEnd> invalid;
};
// A value that is not a decimal number in the setting's range ("0x10", "abc", "5100 udp", "9600 ;
// the old glove", one beyond 32 bits, one written in a form that does not read) is refused: the
// end it gives names the file, the line that holds it and the value, its characters that cannot
// be seen shown by their code.
// "Glove Baud Rate": from 1 up; 115200 when the file or entry is missing.
DeviceNumberSetting ReadGloveBaudRate();
// "UltraTrak Port": from 1 to 65535; 5100 when the file or entry is missing.
DeviceNumberSetting ReadUltraTrakPort();
// The name of the initialisation file the settings are read from: its path, or "Devices.ini"
// for one kept in memory.
std::string DeviceSettingsFileName();
