// The driver's life, its factories and its last-error record.
#include "display/D3DGADriver.h"

#include "display/D3DColor.h"
#include "display/D3DDisplayList.h"
#include "display/D3DGABuffer.h"
#include "display/D3DGATexture.h"
#include "platform/HostServices.h"

#include <new>

// Holds the driver's state outside initialization: it resets and closes the display, answers which
// device is current, keeps the last error and makes the colours, buffers, textures and display
// lists. Buffers get a reference to the driver, so it has to outlive them. The display counts as
// open through three flags that CloseDisplay clears together.
D3DGADriver::D3DGADriver(std::unique_ptr<DisplayDeviceSource> source)
    : source_(std::move(source)) {}

D3DGADriver::~D3DGADriver() {
    // Release reaches into the host's workspace, so the driver must be destroyed while that still
    // exists.
    Release();
}

int D3DGADriver::ResetDefaults() {
    CloseDisplay();
    initialized_ = false;
    deviceCount_ = 0;
    currentDevice_ = 0;
    for (D3DDeviceInfo& device : devices_)
        device = D3DDeviceInfo{};
    currentCopy_ = D3DDeviceInfo{};
    defaults_ = D3DRenderStateDefaults{};
    lastResult_ = 0;
    lastError_.clear();
    return 0;
}

int D3DGADriver::Release() {
    initialized_ = false;
    // The views' buffers hold device objects of this display; they must not outlive it.
    Host().Workspace().ReleaseViewBuffers();
    CloseDisplay();
    return 1;
}

void D3DGADriver::CloseDisplay() {
    primarySurface_ = false;
    direct3DOpen_ = false;
    displayOpen_ = false;
}

const D3DDeviceInfo& D3DGADriver::CurrentDevice() const {
    static const D3DDeviceInfo none;
    // SetCurrentDeviceIndex stores any index unchecked, and the table may be empty; both cases end
    // in the shared empty record instead of reading past the listed devices.
    return currentDevice_ >= 0 && currentDevice_ < deviceCount_ ? devices_[currentDevice_] : none;
}

const D3DDeviceInfo& D3DGADriver::TakeCurrentDeviceCopy() {
    // The returned reference is to a single member, so the next call or a ResetDefaults overwrites
    // what it shows.
    currentCopy_ = CurrentDevice();
    return currentCopy_;
}

void D3DGADriver::RecordFailure(const char* message, std::int32_t result) {
    lastResult_ = result;
    std::string text = message;
    const std::size_t at = text.find("%s");
    // Only the first "%s" is replaced, and a message without one is kept as it is.
    if (at != std::string::npos)
        text.replace(at, 2, DeviceResultText(result));
    // The limit applies after the result's text is in, so a long description is what gets cut.
    if (text.size() > kLastErrorCharacters)
        text.resize(kLastErrorCharacters);
    lastError_ = std::move(text);
}

void D3DGADriver::RecordMessage(const char* message) {
    lastError_ = message;
    if (lastError_.size() > kLastErrorCharacters)
        lastError_.resize(kLastErrorCharacters);
}

GANativeColor* D3DGADriver::NewColorCopy(const GAObjectRef* source) {
    return D3DColor::FromHandle(source);
}

GANativeColor* D3DGADriver::NewColorFromVector(const float* values) {
    return D3DColor::FromVector(values);
}

GANativeColor* D3DGADriver::NewColorBytes(const unsigned char* bytes) {
    return D3DColor::FromBytes(bytes);
}

GANativeColor* D3DGADriver::NewDefaultColor() {
    return new (std::nothrow) D3DColor;
}

GABuffer* D3DGADriver::NewBitmapBuffer(const DeviceBitmap* bitmap) {
    D3DGABuffer* buffer = new (std::nothrow) D3DGABuffer(*this);
    // The picture is copied only when both exist; when memory for the buffer runs out, null is
    // returned.
    if (buffer && bitmap)
        buffer->CopyBitmap(*bitmap);
    return buffer;
}

GABuffer* D3DGADriver::NewRenderBuffer() {
    return new (std::nothrow) D3DGABuffer(*this);
}

GATexture* D3DGADriver::NewTexture() {
    return new (std::nothrow) D3DGATexture;
}

GATexture* D3DGADriver::NewMultiTexture() {
    return new (std::nothrow) D3DGA3PTexture;
}

DisplayList* D3DGADriver::NewDisplayList(RenderInfo* view, int vertexMode) {
    return new (std::nothrow) D3DDisplayList(view, vertexMode);
}
