// Texts of the display device's result codes.
#include "display/DeviceResult.h"

// Maps a result code to a fixed English text, which RecordFailure puts into the driver's messages;
// the texts are string literals, so callers may keep the pointer and must not free it.
const char* DeviceResultText(std::int32_t result) {
    switch (result) {
    case kDeviceOk:
        return "No error.";
    case kDeviceNotImplemented:
        return "Action not supported.";
    case kDeviceFailed:
        return "Generic failure.";
    // Both kinds of memory shortage share one text, so the message alone does not tell them apart.
    case kDeviceOutOfMemory:
    case kDeviceOutOfVideoMemory:
        return "DirectDraw does not have enough memory to perform the operation.";
    case kDeviceInvalidArgument:
        return "One or more of the parameters passed to the function are incorrect.";
    case kDeviceSurfaceLost:
        return "Access to this surface is being refused because the surface memory is gone. The "
               "DirectDrawSurface object representing this surface should have Restore called on "
               "it.";
    case kDeviceNo3D:
        return "There is no 3D present.";
    case kDeviceWasStillDrawing:
        return "Informs DirectDraw that the previous Blt which is transfering information to or "
               "from this Surface is incomplete.";
    case kDeviceExecuteFailed:
        return "D3DERR_EXECUTE_FAILED";
    // Catches kDeviceInvalidRect, which has no case above, along with numbers outside the
    // enumeration.
    default:
        return "Unrecognized error value.";
    }
}
