// The display device of the program: it opens the display, picks the 3D device the user chose
// (or the best one), and makes colours, buffers and textures. Failing steps leave their text in
// the last-error record; nothing throws.
#pragma once

#include "display/DisplayDeviceSource.h"
#include "display/GADriver.h"
#include "display/RenderStateDefaults.h"

#include <cstdint>
#include <memory>
#include <string>

// One 3D device as the enumeration reported it, with what the driver worked out about it.
struct D3DDeviceInfo {
    static constexpr std::size_t kNameBytes = 30;
    static constexpr std::size_t kDescriptionBytes = 50;

    std::string name;        // at most kNameBytes - 1 characters
    std::string description; // at most kDescriptionBytes - 1 characters
    DeviceDescription device;
    bool hardware = false;
    bool perspectiveTextures = false;
    bool hasDepthBuffer = false;
    // Renders at the display's depth through the primary display driver.
    bool rendersAtDisplayDepth = false;
};

class D3DGADriver : public GADriver {
public:
    static constexpr int kMaxDevices = 5;
    static constexpr std::size_t kLastErrorCharacters = 255;

    explicit D3DGADriver(std::unique_ptr<DisplayDeviceSource> source = MakeSoftwareDisplay());
    ~D3DGADriver() override;
    D3DGADriver(const D3DGADriver&) = delete;
    D3DGADriver& operator=(const D3DGADriver&) = delete;

    // Forgets the device table and every open device object, sets the default render states
    // and empties the last error; 0.
    int ResetDefaults() override;
    // Releases, opens the display, lists its devices and picks the one named by "Current
    // Driver" of section "DirectDraw" (ignoring case), or the best one: hardware before
    // software, RGB before mono, earlier before later. 1, or 0 with the last error set.
    int Initialize() override;
    // Any number of times; 1. The buffers of the open views are released by the views.
    int Release() override;

    GANativeColor* NewColorCopy(const GAObjectRef* source) override;
    GANativeColor* NewColorFromVector(const float* values) override;
    GANativeColor* NewColorBytes(const unsigned char* bytes) override;
    GANativeColor* NewDefaultColor() override;
    // A buffer without picture when the bitmap is null or empty or the driver has no display.
    GABuffer* NewBitmapBuffer(const DeviceBitmap* bitmap) override;
    GABuffer* NewRenderBuffer() override;
    GATexture* NewTexture() override;
    GATexture* NewMultiTexture() override;
    // A list with its first node open; null when memory is exhausted.
    DisplayList* NewDisplayList(RenderInfo* view, int vertexMode) override;

    // ---- the device table, as the Rendering options read and set it
    int DeviceCount() const { return deviceCount_; }
    int CurrentDeviceIndex() const { return currentDevice_; }
    void SetCurrentDeviceIndex(int index) { currentDevice_ = index; }
    // No bounds check: 0 <= index < DeviceCount().
    const D3DDeviceInfo& Device(int index) const { return devices_[index]; }
    // The current device's record, copied for a buffer that makes its device; an empty record
    // when there is no current device.
    const D3DDeviceInfo& TakeCurrentDeviceCopy();
    // The current device, or an empty record.
    const D3DDeviceInfo& CurrentDevice() const;

    bool IsInitialized() const { return initialized_; }
    bool IsPrimaryDriver() const { return primaryDriver_; }
    D3DRenderStateDefaults& RenderStateDefaults() { return defaults_; }
    const D3DRenderStateDefaults& RenderStateDefaults() const { return defaults_; }

    // ---- the last error
    std::int32_t LastResult() const { return lastResult_; }
    const std::string& LastError() const { return lastError_; }
    // Records the result and the message with the result's text in place of "%s".
    void RecordFailure(const char* message, std::int32_t result);
    // Records a message of the driver's own, the result unchanged.
    void RecordMessage(const char* message);

private:
    bool OpenDisplay();
    bool ListDevices();
    // The index of the device to use, or -1 with the last error set.
    int ChooseDevice();
    void CloseDisplay();

    std::unique_ptr<DisplayDeviceSource> source_;
    bool direct3DOpen_ = false;
    int deviceCount_ = 0;
    int currentDevice_ = 0;
    D3DDeviceInfo devices_[kMaxDevices];
    D3DDeviceInfo currentCopy_;
    bool displayOpen_ = false;
    bool primaryDriver_ = false;
    bool primarySurface_ = false;
    bool initialized_ = false;
    D3DRenderStateDefaults defaults_;
    std::int32_t lastResult_ = 0;
    std::string lastError_;
};
