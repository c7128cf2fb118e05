// The result codes of the software display device and the texts the driver records for them.
#pragma once

#include <cstdint>

enum DeviceResult : std::int32_t {
    kDeviceOk = 0,
    kDeviceNotImplemented,
    kDeviceFailed,
    kDeviceOutOfMemory,
    kDeviceInvalidArgument,
    kDeviceSurfaceLost,
    kDeviceOutOfVideoMemory,
    kDeviceNo3D,
    kDeviceWasStillDrawing,
    kDeviceExecuteFailed,
    kDeviceInvalidRect,
};

// The one-sentence description of a result; "Unrecognized error value." for a code without one.
const char* DeviceResultText(std::int32_t result);
