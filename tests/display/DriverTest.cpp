// Opening the display and choosing the 3D device, on made-up tables of what a display offers,
// with the last-error texts of every failing step.
#include "TestSupport.h"

#include "display/D3DGABuffer.h"
#include "display/D3DGADriver.h"
#include "display/ExecuteFormat.h"
#include "foundation/ProfileHelpers.h"
#include "platform/HeadlessHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The default for made-up devices, so that a device fits the display unless a test narrows its
// depths.
constexpr std::uint32_t kAllDepths = kDepthBits16 | kDepthBits24 | kDepthBits32;

// Stands in for the system's display. Each opening step answers with its own result field, and all
// of them start as kDeviceOk, so a test can make exactly one step fail and leave the others
// working.
struct MadeUpDisplay : DisplayDeviceSource {
    std::vector<SecondaryDisplayDriver> secondary;
    std::vector<DeviceDescription> devices;
    int bitsPerPixel = 32;
    DeviceResult enumerateResult = kDeviceOk;
    DeviceResult primaryResult = kDeviceOk;
    DeviceResult direct3DResult = kDeviceOk;
    DeviceResult devicesResult = kDeviceOk;
    DeviceResult cooperativeResult = kDeviceOk;
    DeviceResult surfaceResult = kDeviceOk;

    DeviceResult EnumerateSecondaryDrivers(std::vector<SecondaryDisplayDriver>& out) override {
        // The table is handed out whatever the result is, so a failing enumeration still fills
        // `out`.
        out = secondary;
        return enumerateResult;
    }
    DeviceResult OpenPrimaryDriver() override { return primaryResult; }
    DeviceResult OpenDirect3D() override { return direct3DResult; }
    DeviceResult EnumerateDevices(std::vector<DeviceDescription>& out) override {
        out = devices;
        return devicesResult;
    }
    int DisplayBitsPerPixel() override { return bitsPerPixel; }
    DeviceResult SetNormalCooperativeLevel() override { return cooperativeResult; }
    DeviceResult CreatePrimarySurface() override { return surfaceResult; }
};

DeviceDescription Device(const char* name, bool hardware, DeviceColorModel model,
                         std::uint32_t renderDepths = kAllDepths) {
    DeviceDescription device;
    device.name = name;
    device.hardware = hardware;
    device.colorModel = model;
    device.renderDepths = renderDepths;
    // Every made-up device has a 16-bit depth buffer; `renderDepths` alone decides whether it fits
    // the display.
    device.depthBufferDepths = kDepthBits16;
    return device;
}

// The stored device name for the life of the object.
class StoredDeviceName {
public:
    // Writes the profile entry that names the preferred device. The destructor removes it, so that
    // the choice does not leak into the next case.
    explicit StoredDeviceName(const char* name) {
        ProfileWriteString("DirectDraw", "Current Driver", name);
    }
    ~StoredDeviceName() { ProfileDeleteEntry("DirectDraw", "Current Driver"); }
};

// One row of the choice table. The last two members have defaults, so a row that needs only a
// 32-bit display without secondary drivers can stop after `error`.
struct ChoiceCase {
    const char* what;
    std::vector<DeviceDescription> devices;
    // The name is matched without regard to case. A name that no device has is ignored and the
    // usual ranking applies, but a known device that does not fit the display makes Initialize
    // fail instead of falling back to another.
    const char* storedName; // null: no profile entry
    // An index into `devices` in the order of the row, since the driver keeps that order in its
    // table.
    int chosen;             // -1: Initialize fails with `error`
    const char* error;
    int bitsPerPixel = 32;
    // A secondary driver stops the opening only if it both opens and offers 3D; with either
    // missing, the choice goes on as if it were not there.
    std::vector<SecondaryDisplayDriver> secondary = {};
};

const char* kNoDeviceAtDepth =
    "Cannot find a D3D device driver which is compatible with the current display depth.\n";
const char* kNamedUnfit = "The selected D3D device driver is not compatible with the current "
                          "display depth or any supported fullscreen modes.\n";
const char* kNotPrimary =
    "Cannot render to a window when the DirectDraw device is not the primary.\n";

TEST(DisplayDriver, ChoosesTheDevice) {
    const DeviceDescription hwMono = Device("HW Mono", true, kColorModelMono);
    const DeviceDescription hwRgb = Device("HW RGB", true, kColorModelRGB);
    const DeviceDescription swMono = Device("SW Mono", false, kColorModelMono);
    const DeviceDescription swRgb = Device("SW RGB", false, kColorModelRGB);
    const DeviceDescription swRgb2 = Device("SW RGB 2", false, kColorModelRGB);
    // Fits a 16-bit display only. At the default of 32 bits it is passed over although hardware
    // RGB ranks highest; at 16 bits it wins over the software device.
    const DeviceDescription hwRgb16 = Device("HW RGB 16", true, kColorModelRGB, kDepthBits16);
    const ChoiceCase cases[] = {
        {"hardware before software, RGB before mono", {swRgb, hwMono, hwRgb}, nullptr, 2, ""},
        {"hardware mono before software RGB", {swRgb, hwMono}, nullptr, 1, ""},
        {"only software: the first RGB", {swMono, swRgb, swRgb2}, nullptr, 1, ""},
        {"only a mono device", {swMono}, nullptr, 0, ""},
        {"a device not at the display depth is passed over", {hwRgb16, swRgb}, nullptr, 1, ""},
        {"the display depth decides", {hwRgb16, swRgb}, nullptr, 0, "", 16},
        {"none at the display depth", {hwRgb16}, nullptr, -1, kNoDeviceAtDepth},
        {"no devices at all", {}, nullptr, -1, kNoDeviceAtDepth},
        {"a stored name in another case", {hwRgb, swMono}, "sw mono", 1, ""},
        {"an unknown stored name: any device", {swMono, hwRgb}, "Gone", 1, ""},
        {"a named device unfit, though another fits",
         {hwRgb16, swRgb},
         "HW RGB 16",
         -1,
         kNamedUnfit},
        {"a secondary 3D driver",
         {swRgb},
         nullptr,
         -1,
         kNotPrimary,
         32,
         {{"Card", kDeviceOk, true}}},
        {"a secondary driver without 3D",
         {swRgb},
         nullptr,
         0,
         "",
         32,
         {{"Card", kDeviceOk, false}}},
        {"a secondary 3D driver that does not open",
         {swRgb},
         nullptr,
         0,
         "",
         32,
         {{"Card", kDeviceFailed, true}}},
    };
    for (const ChoiceCase& c : cases) {
        auto display = std::make_unique<MadeUpDisplay>();
        display->devices = c.devices;
        display->bitsPerPixel = c.bitsPerPixel;
        display->secondary = c.secondary;
        // Lives until the end of the round, so the entry is there during Initialize and gone
        // before the next case.
        std::unique_ptr<StoredDeviceName> stored;
        if (c.storedName)
            stored = std::make_unique<StoredDeviceName>(c.storedName);
        // The driver takes over the display, so everything has to be set on it before this line.
        D3DGADriver driver(std::move(display));
        driver.ResetDefaults();
        const int answer = driver.Initialize();
        // Initialize answers 1 or 0, and IsInitialized has to agree with it.
        EXPECT_EQ(answer, c.chosen >= 0 ? 1 : 0) << c.what;
        EXPECT_EQ(driver.IsInitialized(), c.chosen >= 0) << c.what;
        // After a failure there is no chosen device to compare, so the index is checked only on
        // success.
        if (c.chosen >= 0) {
            EXPECT_EQ(driver.CurrentDeviceIndex(), c.chosen) << c.what;
        }
        // Checked on success too, where the text has to be empty.
        EXPECT_EQ(driver.LastError(), c.error) << c.what;
        // The table stays for the options page, even after a failure.
        EXPECT_EQ(driver.DeviceCount(), static_cast<int>(c.devices.size())) << c.what;
    }
}

// Seven devices are offered and the table keeps kMaxDevices of them. Long texts are cut rather
// than refused: the name keeps 29 characters, and the description keeps 49 of its 80.
TEST(DisplayDriver, KeepsFiveDevicesWithCutNames) {
    auto display = std::make_unique<MadeUpDisplay>();
    for (int i = 0; i < 7; ++i)
        display->devices.push_back(
            Device("A device whose name is longer than its field", false, kColorModelRGB));
    display->devices[0].description = std::string(80, 'd');
    D3DGADriver driver(std::move(display));
    ASSERT_EQ(driver.Initialize(), 1);
    EXPECT_EQ(driver.DeviceCount(), D3DGADriver::kMaxDevices);
    EXPECT_EQ(driver.Device(0).name, "A device whose name is longer");
    EXPECT_EQ(driver.Device(0).description.size(), 49u);
    // Follows from the 16-bit depth buffer that Device() gives each entry.
    EXPECT_TRUE(driver.Device(0).hasDepthBuffer);
}

// `step` is a pointer to one of the result fields of MadeUpDisplay, so a row can name the step
// that is to fail.
struct StepCase {
    DeviceResult MadeUpDisplay::*step;
    DeviceResult result;
    const char* error;
};

// The text is usually a line for the step followed by the text of the result. Running out of video
// memory while creating the surface is the exception: it has a message of its own. A result
// without a text, such as kDeviceInvalidRect, ends in the unrecognized line.
TEST(DisplayDriver, FailingStepsLeaveTheirText) {
    const StepCase cases[] = {
        {&MadeUpDisplay::enumerateResult, kDeviceFailed,
         "DirectDrawEnumerate failed.\nGeneric failure."},
        {&MadeUpDisplay::primaryResult, kDeviceNo3D,
         "DirectDrawCreate failed.\nThere is no 3D present."},
        {&MadeUpDisplay::direct3DResult, kDeviceNotImplemented,
         "Creation of IDirect3D failed.\nAction not supported."},
        {&MadeUpDisplay::devicesResult, kDeviceInvalidArgument,
         "Enumeration of drivers failed.\nOne or more of the parameters passed to the function "
         "are incorrect."},
        {&MadeUpDisplay::cooperativeResult, kDeviceInvalidRect,
         "SetCooperativeLevel to normal failed.\nUnrecognized error value."},
        {&MadeUpDisplay::surfaceResult, kDeviceOutOfVideoMemory,
         "There was not enough video memory to create the rendering surface.\nTo run this "
         "program in a window of this size, please adjust your display settings for a smaller "
         "desktop area or a lower palette size and restart the program."},
        {&MadeUpDisplay::surfaceResult, kDeviceWasStillDrawing,
         "CreateSurface for window front buffer failed.\nInforms DirectDraw that the previous "
         "Blt which is transfering information to or from this Surface is incomplete."},
    };
    for (const StepCase& c : cases) {
        auto display = std::make_unique<MadeUpDisplay>();
        // One device that fits, so that the later steps are reached and only the step under test
        // can stop Initialize.
        display->devices = {Device("SW RGB", false, kColorModelRGB)};
        (*display).*c.step = c.result;
        D3DGADriver driver(std::move(display));
        driver.ResetDefaults();
        EXPECT_EQ(driver.Initialize(), 0) << c.error;
        EXPECT_FALSE(driver.IsInitialized());
        // The raw result is kept beside the text, so a caller can still tell the failures apart.
        EXPECT_EQ(driver.LastResult(), c.result) << c.error;
        EXPECT_EQ(driver.LastError(), c.error);
    }
}

TEST(DisplayDriver, ResultTexts) {
    EXPECT_STREQ(DeviceResultText(kDeviceOk), "No error.");
    EXPECT_STREQ(DeviceResultText(kDeviceOutOfMemory),
                 "DirectDraw does not have enough memory to perform the operation.");
    EXPECT_STREQ(DeviceResultText(kDeviceExecuteFailed), "D3DERR_EXECUTE_FAILED");
    // A value that is no known result gets the fallback text, not a null pointer.
    EXPECT_STREQ(DeviceResultText(-7), "Unrecognized error value.");
}

TEST(DisplayDriver, ReleaseAnyNumberOfTimes) {
    // Built without a display of its own, the driver offers the software device.
    D3DGADriver driver;
    driver.ResetDefaults();
    ASSERT_EQ(driver.Initialize(), 1);
    EXPECT_EQ(driver.Device(driver.CurrentDeviceIndex()).name, kSoftwareDeviceName);
    D3DGABuffer buffer(driver);
    ASSERT_EQ(buffer.Create(80, 60, false, true), 1);
    // The host is taken fresh after the buffer is made and before the first release, so the count
    // below covers just the two calls.
    HeadlessWorkspace& workspace = FreshHost().Workspace();
    EXPECT_EQ(driver.Release(), 1);
    // The second release has nothing left to close but still answers 1, and it reaches the views
    // again.
    EXPECT_EQ(driver.Release(), 1);
    EXPECT_FALSE(driver.IsInitialized());
    // Each release reaches the buffers of every open view.
    EXPECT_EQ(workspace.ViewBufferReleases(), 2);
    // Without a display no buffer can be made; an initialised driver makes them again.
    EXPECT_EQ(buffer.Create(80, 60, false, true), 0);
    EXPECT_EQ(driver.LastError(), "CreateSurface for window back buffer failed.\nThere is no 3D "
                                  "present.");
    EXPECT_FALSE(buffer.HasPicture());
    // Release leaves the driver reusable: Initialize works again without another ResetDefaults,
    // and the same buffer object can be created anew.
    ASSERT_EQ(driver.Initialize(), 1);
    EXPECT_EQ(buffer.Create(80, 60, false, true), 1);
    driver.RestoreSurfaces();
    EXPECT_TRUE(driver.IsInitialized());
}

TEST(DisplayDriver, DefaultStatesAsTheyReachANewBuffer) {
    D3DGADriver driver;
    driver.ResetDefaults();
    const D3DRenderStateDefaults& defaults = driver.RenderStateDefaults();
    EXPECT_EQ(defaults.depthBuffering, 1);
    EXPECT_EQ(defaults.shadeMode, 2);
    EXPECT_EQ(defaults.fogMode, 3);
    EXPECT_EQ(defaults.fogEnd, 11.0f);

    std::uint8_t block[kRenderStateBlockBytes];
    // The block is 148 bytes: a header and 14 pairs of 8 bytes up to 116, a second header and
    // three pairs up to 144, then the exit instruction.
    WriteRenderStateBlock(defaults, true, block);
    const std::uint8_t header[4] = {kOpStateRender, 8, 14, 0};
    EXPECT_EQ(std::memcmp(block, header, 4), 0);
    // Copies the bytes instead of casting the pointer, because the byte array need not be aligned
    // for a 32-bit read.
    auto word = [&](std::size_t at) {
        std::uint32_t value;
        std::memcpy(&value, block + at, 4);
        return value;
    };
    // Pairs of a state number and its value, in the order of the stream. The order is part of the
    // check, so a new state belongs at the same place here as in the block.
    const std::uint32_t renderStates[14][2] = {{9, 2},  {4, 0},  {7, 1},  {14, 1}, {23, 4},
                                               {17, 1}, {18, 1}, {21, 2}, {8, 3},  {26, 0},
                                               {29, 1}, {2, 0},  {28, 0}, {34, 0}};
    for (int i = 0; i < 14; ++i) {
        // Pair i has its state at 4 + 8 * i and its value four bytes later: pair 13 uses 108 and
        // 112, which ends the run at 116.
        EXPECT_EQ(word(4 + 8 * i), renderStates[i][0]) << i;
        EXPECT_EQ(word(8 + 8 * i), renderStates[i][1]) << i;
    }
    const std::uint8_t lightHeader[4] = {kOpStateLight, 8, 3, 0};
    EXPECT_EQ(std::memcmp(block + 116, lightHeader, 4), 0);
    EXPECT_EQ(word(120), 4u);
    EXPECT_EQ(word(124), 0u); // fog mode while fog is off
    // The fog distances are floats stored bit for bit in the value words. The second light pair
    // starts at 128 and the third at 136, so their values are at 132 and 140.
    float fogStart, fogEnd;
    std::memcpy(&fogStart, block + 132, 4);
    std::memcpy(&fogEnd, block + 140, 4);
    EXPECT_EQ(fogStart, 6.0f);
    EXPECT_EQ(fogEnd, 11.0f);
    const std::uint8_t exit[4] = {kOpExit, 0, 0, 0};
    EXPECT_EQ(std::memcmp(block + 144, exit, 4), 0);

    // A device without depth buffer gets no depth test; fog on gives its mode.
    D3DRenderStateDefaults foggy = defaults;
    // The default fog mode is 3 but is written as 0 while fog is off; switching fog on lets the 3
    // through.
    foggy.fog = 1;
    WriteRenderStateBlock(foggy, false, block);
    // The value of the third pair, state 7, at byte 24. It was 1 with a depth buffer.
    EXPECT_EQ(word(4 + 8 * 2 + 4), 0u);
    EXPECT_EQ(word(124), 3u);

    // The buffer's device runs the block.
    ASSERT_EQ(driver.Initialize(), 1);
    // Changed after Initialize but before Create: a buffer's device takes its states when the
    // buffer is made, so the dither value read below is 1 and not the default 0.
    driver.RenderStateDefaults().dithering = 1;
    D3DGABuffer buffer(driver);
    ASSERT_EQ(buffer.Create(50, 50, false, true), 1);
    ASSERT_NE(buffer.Device(), nullptr);
    EXPECT_EQ(buffer.Device()->RenderState(kStateShadeMode), 2u);
    EXPECT_EQ(buffer.Device()->RenderState(kStateDepthEnable), 1u);
    EXPECT_EQ(buffer.Device()->RenderState(kStateDither), 1u);
    float appliedEnd;
    // LightState answers the raw word, so its bits have to be copied into a float before the
    // comparison.
    const std::uint32_t endBits = buffer.Device()->LightState(kLightStateFogEnd);
    std::memcpy(&appliedEnd, &endBits, 4);
    EXPECT_EQ(appliedEnd, 11.0f);
}

TEST(DisplayDriver, DeviceRefusesBrokenStreams) {
    SoftwareDevice device;
    // An opcode the device does not handle fails the stream, even with no items and a proper exit
    // behind it.
    const std::uint8_t unknown[8] = {5, 8, 0, 0, kOpExit, 0, 0, 0};
    EXPECT_EQ(device.Execute(unknown, sizeof unknown), kDeviceExecuteFailed);
    // An empty triangle instruction is the alignment pad of every display-list node.
    const std::uint8_t pad[8] = {kOpTriangle, 8, 0, 0, kOpExit, 0, 0, 0};
    EXPECT_EQ(device.Execute(pad, sizeof pad), kDeviceOk);
    // The header promises nine items of 8 bytes, 72 in all, but only 8 bytes follow. The device
    // has to check this against the stream size before it reads them.
    const std::uint8_t tooLong[12] = {kOpStateRender, 8, 9, 0, 9, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(device.Execute(tooLong, sizeof tooLong), kDeviceExecuteFailed);
    // Well formed except for the state number: 200 is outside the range the device keeps, so it
    // must be refused and not used as an index.
    const std::uint8_t farState[16] = {kOpStateRender, 8, 1, 0, 200, 0, 0, 0, 1, 0, 0, 0,
                                       kOpExit,        0, 0, 0};
    EXPECT_EQ(device.Execute(farState, sizeof farState), kDeviceExecuteFailed);
    // The empty instruction is fine by itself; the stream fails because it ends without an exit.
    const std::uint8_t noExit[4] = {kOpStateRender, 8, 0, 0};
    EXPECT_EQ(device.Execute(noExit, sizeof noExit), kDeviceExecuteFailed);
}

} // namespace
