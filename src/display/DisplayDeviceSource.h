// What the display offers, as the driver's Initialize asks for it: the display drivers, the 3D
// devices and the display's depth. The program's own source reports one software device; tests
// hand the driver made-up tables.
#pragma once

#include "display/DeviceResult.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Bits of a set of pixel depths.
enum PixelDepthBit : std::uint32_t {
    kDepthBits1 = 0x4000,
    kDepthBits2 = 0x2000,
    kDepthBits4 = 0x1000,
    kDepthBits8 = 0x0800,
    kDepthBits16 = 0x0400,
    kDepthBits24 = 0x0200,
    kDepthBits32 = 0x0100,
};

// The bit of a depth in bits per pixel; 0 for a depth that has none.
std::uint32_t PixelDepthBitOf(int bitsPerPixel);

enum DeviceColorModel { kColorModelNone = 0, kColorModelMono = 1, kColorModelRGB = 2 };

// A display driver other than the primary display's.
struct SecondaryDisplayDriver {
    std::string name;
    DeviceResult openResult = kDeviceOk;
    bool has3D = false;
};

// One 3D device as the display reports it.
struct DeviceDescription {
    std::string name;
    std::string description;
    // A hardware device names a colour model in its hardware description; a software one in
    // its emulation's.
    bool hardware = false;
    DeviceColorModel colorModel = kColorModelRGB;
    bool perspectiveTextures = false;
    std::uint32_t depthBufferDepths = 0; // PixelDepthBit set; 0: no depth buffer
    std::uint32_t renderDepths = 0;      // PixelDepthBit set
};

class DisplayDeviceSource {
public:
    virtual ~DisplayDeviceSource() = default;
    // The display drivers besides the primary display's, in the platform's order.
    virtual DeviceResult
    EnumerateSecondaryDrivers(std::vector<SecondaryDisplayDriver>& drivers) = 0;
    virtual DeviceResult OpenPrimaryDriver() = 0;
    // The 3D interface of the driver opened.
    virtual DeviceResult OpenDirect3D() = 0;
    // The 3D devices of the driver opened, in the platform's order.
    virtual DeviceResult EnumerateDevices(std::vector<DeviceDescription>& devices) = 0;
    // Bits per pixel of the display mode.
    virtual int DisplayBitsPerPixel() = 0;
    virtual DeviceResult SetNormalCooperativeLevel() = 0;
    virtual DeviceResult CreatePrimarySurface() = 0;
};

// The program's own display: no secondary drivers, one software RGB device with a 32-bit depth
// buffer, on a 32-bit display.
std::unique_ptr<DisplayDeviceSource> MakeSoftwareDisplay();
// The name of that device.
inline constexpr const char* kSoftwareDeviceName = "Software RGB";
