// Opening the display and choosing the 3D device.
#include "display/D3DGADriver.h"

#include "foundation/ProfileHelpers.h"
#include "foundation/String.h"

#include <vector>

namespace {

// Opens the display and settles on one 3D device. Initialize runs the steps in a fixed order:
// OpenDisplay decides whether the primary driver is used, ListDevices needs that to judge each
// device, and ChooseDevice picks from the resulting table. Only then are the cooperative level and
// the primary surface requested. A failing step records its message, and Initialize closes the
// display and returns 0. Names are cut to one character less than their field size, so a size of
// 30 keeps 29.
std::string Cut(const std::string& text, std::size_t fieldBytes) {
    return text.size() < fieldBytes ? text : text.substr(0, fieldBytes - 1);
}

// Ranks devices for the automatic choice: hardware first, then RGB.
int Rank(const D3DDeviceInfo& device) {
    // Hardware weighs more than the colour model, giving 3 for hardware RGB, 2 for hardware mono,
    // 1 for software RGB and 0 for the rest.
    return (device.hardware ? 2 : 0) + (device.device.colorModel == kColorModelRGB ? 1 : 0);
}

} // namespace

int D3DGADriver::Initialize() {
    // Starting from a closed display makes repeated calls possible: OpenDisplay relies on
    // displayOpen_ being false, and initialized_ stays false if a later step fails.
    Release();
    if (!OpenDisplay() || !ListDevices()) {
        CloseDisplay();
        return 0;
    }
    const int chosen = ChooseDevice();
    if (chosen < 0) {
        CloseDisplay();
        return 0;
    }
    DeviceResult result = source_->SetNormalCooperativeLevel();
    if (result != kDeviceOk) {
        RecordFailure("SetCooperativeLevel to normal failed.\n%s", result);
        CloseDisplay();
        return 0;
    }
    result = source_->CreatePrimarySurface();
    if (result != kDeviceOk) {
        if (result == kDeviceOutOfMemory || result == kDeviceOutOfVideoMemory) {
            // RecordMessage leaves the result alone, so the code is stored by hand here;
            // RecordFailure in the other branch does both.
            lastResult_ = result;
            RecordMessage("There was not enough video memory to create the rendering surface.\n"
                          "To run this program in a window of this size, please adjust your "
                          "display settings for a smaller desktop area or a lower palette size "
                          "and restart the program.");
        } else {
            RecordFailure("CreateSurface for window front buffer failed.\n%s", result);
        }
        CloseDisplay();
        return 0;
    }
    // The display is never palettized: the software device draws 32-bit pictures.
    primarySurface_ = true;
    // ListDevices has set the index to 0, and the choice replaces it only now that every step has
    // succeeded.
    currentDevice_ = chosen;
    initialized_ = true;
    return 1;
}

bool D3DGADriver::OpenDisplay() {
    std::vector<SecondaryDisplayDriver> secondary;
    DeviceResult result = source_->EnumerateSecondaryDrivers(secondary);
    if (result != kDeviceOk) {
        RecordFailure("DirectDrawEnumerate failed.\n%s", result);
        return false;
    }
    for (const SecondaryDisplayDriver& driver : secondary) {
        // The first secondary driver that opened and has 3D wins over the primary one.
        // ChooseDevice later refuses to go on with it, because it cannot render to a window.
        if (driver.openResult == kDeviceOk && driver.has3D) {
            displayOpen_ = true;
            primaryDriver_ = false;
            break;
        }
    }
    // Reached with the flag still false only if no secondary driver qualified.
    if (!displayOpen_) {
        result = source_->OpenPrimaryDriver();
        if (result != kDeviceOk) {
            RecordFailure("DirectDrawCreate failed.\n%s", result);
            return false;
        }
        displayOpen_ = true;
        primaryDriver_ = true;
    }
    result = source_->OpenDirect3D();
    if (result != kDeviceOk) {
        RecordFailure("Creation of IDirect3D failed.\n%s", result);
        return false;
    }
    direct3DOpen_ = true;
    return true;
}

bool D3DGADriver::ListDevices() {
    deviceCount_ = 0;
    std::vector<DeviceDescription> found;
    const DeviceResult result = source_->EnumerateDevices(found);
    if (result != kDeviceOk) {
        RecordFailure("Enumeration of drivers failed.\n%s", result);
        return false;
    }
    const std::uint32_t displayDepth = PixelDepthBitOf(source_->DisplayBitsPerPixel());
    for (const DeviceDescription& device : found) {
        // The table has a fixed size; devices reported after the fifth are ignored.
        if (deviceCount_ == kMaxDevices)
            break;
        D3DDeviceInfo& info = devices_[deviceCount_++];
        info.name = Cut(device.name, D3DDeviceInfo::kNameBytes);
        info.description = Cut(device.description, D3DDeviceInfo::kDescriptionBytes);
        // The full description is kept too, so info.device.name can be longer than the cut
        // info.name.
        info.device = device;
        info.hardware = device.hardware;
        info.perspectiveTextures = device.perspectiveTextures;
        info.hasDepthBuffer = device.depthBufferDepths != 0;
        // The display's depth is one bit tested against the device's set. A depth without a bit
        // gives 0, and then no device qualifies. A driver other than the primary also rules out
        // every device.
        info.rendersAtDisplayDepth = (device.renderDepths & displayDepth) != 0 && primaryDriver_;
    }
    currentDevice_ = 0;
    return true;
}

// Picks the device named in the profile, or the highest ranked one if no name matches. The primary
// driver is required in both cases.
int D3DGADriver::ChooseDevice() {
    String wanted;
    ProfileReadString(wanted, "DirectDraw", "Current Driver", "");
    int named = -1;
    for (int i = 0; i < deviceCount_ && named < 0; ++i) {
        // The comparison uses the cut name, so a profile entry longer than 29 characters matches
        // nothing. Of two equal names the earlier is taken.
        if (CompareNoCase(devices_[i].name.c_str(), wanted.CStr()) == 0)
            named = i;
    }
    if (!primaryDriver_) {
        RecordMessage("Cannot render to a window when the DirectDraw device is not the primary.\n");
        return -1;
    }
    // A named device that cannot render at the display's depth is an error; the automatic choice
    // does not step in for it.
    if (named >= 0) {
        if (devices_[named].rendersAtDisplayDepth)
            return named;
        RecordMessage("The selected D3D device driver is not compatible with the current display "
                      "depth or any supported fullscreen modes.\n");
        return -1;
    }
    int best = -1;
    for (int i = 0; i < deviceCount_; ++i) {
        // The strict comparison keeps the earlier device on a tie: ranks 1, 3, 3 choose the
        // second.
        if (devices_[i].rendersAtDisplayDepth &&
            (best < 0 || Rank(devices_[i]) > Rank(devices_[best])))
            best = i;
    }
    if (best < 0)
        RecordMessage("Cannot find a D3D device driver which is compatible with the current "
                      "display depth.\n");
    return best;
}
