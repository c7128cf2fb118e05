// The program's own display: everything is drawn in memory by the software device, so there is
// always exactly one device and it always opens.
#include "display/DisplayDeviceSource.h"

// Turns a pixel depth in bits into its flag bit, 0 for a depth without one, and supplies a display
// source made for drawing in memory. The source opens no hardware: its steps answer kDeviceOk at
// once, and enumeration describes a single fixed device. Callers reach it through
// MakeSoftwareDisplay as the abstract interface and own what they get.
std::uint32_t PixelDepthBitOf(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
        return kDepthBits1;
    case 2:
        return kDepthBits2;
    case 4:
        return kDepthBits4;
    case 8:
        return kDepthBits8;
    case 16:
        return kDepthBits16;
    case 24:
        return kDepthBits24;
    case 32:
        return kDepthBits32;
    default:
        return 0;
    }
}

namespace {

class SoftwareDisplay : public DisplayDeviceSource {
public:
    DeviceResult EnumerateSecondaryDrivers(std::vector<SecondaryDisplayDriver>& drivers) override {
        drivers.clear();
        return kDeviceOk;
    }
    DeviceResult OpenPrimaryDriver() override { return kDeviceOk; }
    DeviceResult OpenDirect3D() override { return kDeviceOk; }
    DeviceResult EnumerateDevices(std::vector<DeviceDescription>& devices) override {
        DeviceDescription device;
        device.name = kSoftwareDeviceName;
        device.description = "Drawing in memory, 32-bit colour and depth";
        device.colorModel = kColorModelRGB;
        device.perspectiveTextures = true;
        device.depthBufferDepths = kDepthBits32;
        // The same bits PixelDepthBitOf returns, joined into a mask: 24 bits per pixel is in it, 8
        // is not.
        device.renderDepths = kDepthBits16 | kDepthBits24 | kDepthBits32;
        // Replaces the caller's list, so a repeated call still leaves one device.
        devices.assign(1, device);
        return kDeviceOk;
    }
    int DisplayBitsPerPixel() override { return 32; }
    DeviceResult SetNormalCooperativeLevel() override { return kDeviceOk; }
    DeviceResult CreatePrimarySurface() override { return kDeviceOk; }
};

} // namespace

std::unique_ptr<DisplayDeviceSource> MakeSoftwareDisplay() {
    return std::make_unique<SoftwareDisplay>();
}
