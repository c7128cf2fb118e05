// The capture devices' connection settings kept in the initialisation file. They are read at
// every use, so a file edited between captures takes effect, and never written.
#pragma once

#include "capture/CaptureEnd.h"

#include <optional>
#include <string>

// "Glove Baud Rate" of "Action Document Prefs"; 115200 when the file or entry is missing.
int ReadGloveBaudRate();

// "UltraTrak Port" of "Action Document Prefs" as the capture takes it.
struct UltraTrakPortSetting {
    // The port; 0 when the entry holds no port.
    int port = 0;
    // The entry is missing (or the file is): the port is the default, 5100.
    bool isDefault = false;
    // When the entry holds no port, the end of the capture that reads it.
    std::optional<CaptureEnd> invalid;
};
// A value that is not a decimal number from 1 to 65535 ("0x10", "abc", "5100 udp", one beyond
// 32 bits) is no port: the end it gives names the file and the line that hold it.
UltraTrakPortSetting ReadUltraTrakPort();
// The name of the initialisation file the settings are read from: its path, or "Devices.ini"
// for one kept in memory.
std::string DeviceSettingsFileName();
