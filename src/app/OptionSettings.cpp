// The Options pages' values and where they come from.
#include "app/OptionSettings.h"

#include "app/VeskApp.h"
#include "display/D3DGADriver.h"
#include "foundation/ProfileHelpers.h"
#include "foundation/String.h"
#include "render/interactive/InteractiveRenderOptions.h"

#include <cmath>
#include <limits>

namespace {

// Seconds per frame, with the choice as the index. InterruptChoiceOfLimit compares these exactly,
// so changing 0.033f would make a limit saved with the old value read back as choice 0.
constexpr float kInterruptLimits[] = {1.0f, 0.2f, 0.1f, 0.033f};
constexpr std::int32_t kSubdivisions[] = {1, 2, 4, 8};
constexpr int kFilterNearest = 1;
constexpr int kFilterBilinear = 2;

// Null until BindActionPreferences is called. Only the address is kept, so changes made later
// through the binding's pointers are seen by the next read.
const ActionPreferenceBinding* boundActionPreferences = nullptr;

// The index of `value` in `table`, or -1.
template <typename T, std::size_t N> int IndexIn(const T (&table)[N], T value) {
    // The match is exact: in the subdivision table 4 gives 2, while 3 gives -1.
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == value)
            return static_cast<int>(i);
    return -1;
}

int OnOff(bool on) {
    return on ? 1 : 0;
}

void SetFlag(CVeskApp& app, std::uint32_t flag, int check) {
    app.SetFlag(flag, check != 0);
}

} // namespace

int InterruptChoiceOfLimit(float limit) {
    // Equality of floats works here because InterruptLimitOfChoice hands out the same table
    // entries: 0.1f gives 2. Entry 0 needs no test, as it is also the answer for a limit such as
    // 0.25f that matches nothing.
    for (int choice = 3; choice >= 1; --choice)
        if (limit == kInterruptLimits[choice])
            return choice;
    return 0;
}

float InterruptLimitOfChoice(int choice) {
    return choice >= 0 && choice <= 3 ? kInterruptLimits[choice] : kInterruptLimits[0];
}

GlobalPageValues ReadGlobalSettings(const CVeskApp& app) {
    GlobalPageValues values;
    values.reloadLastProject = OnOff(app.HasFlag(kAppReloadLastProject));
    values.tvSafe = OnOff(app.HasFlag(kAppTVSafe));
    values.titleSafe = OnOff(app.HasFlag(kAppTitleSafe));
    values.limitMemory = OnOff(app.HasFlag(kAppLimitMaxMemory));
    values.memoryLimit = app.MemoryLimit;
    values.limitDrawing = OnOff(app.HasFlag(kAppInterruptDrawing));
    values.interruptChoice = InterruptChoiceOfLimit(app.InterruptLimit);
    return values;
}

void ApplyGlobalSettings(const GlobalPageValues& values, CVeskApp& app) {
    SetFlag(app, kAppReloadLastProject, values.reloadLastProject);
    SetFlag(app, kAppTVSafe, values.tvSafe);
    SetFlag(app, kAppTitleSafe, values.titleSafe);
    SetFlag(app, kAppLimitMaxMemory, values.limitMemory);
    SetFlag(app, kAppInterruptDrawing, values.limitDrawing);
    app.MemoryLimit = values.memoryLimit;
    // The flag and the amount are both stored before this call, so that the limit put in force is
    // the new one.
    app.ApplyMemoryLimit();
    app.InterruptLimit = InterruptLimitOfChoice(values.interruptChoice);
}

void BindActionPreferences(const ActionPreferenceBinding* binding) {
    boundActionPreferences = binding;
}

ActionPageValues ReadActionSettings() {
    // The values start as the page's defaults, and each bound setting replaces its own, so a
    // binding with some null pointers gives a mix of the two.
    ActionPageValues values;
    const ActionPreferenceBinding* bound = boundActionPreferences;
    if (!bound)
        return values;
    if (bound->gridOn)
        values.gridOn = OnOff(*bound->gridOn != 0);
    if (bound->gridSpacing)
        values.gridSpacing = *bound->gridSpacing;
    if (bound->displayMarkers)
        values.displayMarkers = OnOff(*bound->displayMarkers != 0);
    if (bound->displayModelWhileCapturing)
        values.displayModelWhileCapturing = OnOff(*bound->displayModelWhileCapturing != 0);
    if (bound->captureRate) {
        // The rate comes from the settings file: only a number the edit can hold is shown.
        const float rate = *bound->captureRate;
        // Converting a float outside the range of unsigned is undefined in C++, so the range is
        // tested first. NaN fails both comparisons and gives 0, while 29.97 is cut to 29. With a
        // 32-bit unsigned the maximum rounds up to 4294967296 as a float, so the test has to be
        // "less than", not "at most".
        const bool fits =
            rate >= 0 && rate < static_cast<float>(std::numeric_limits<unsigned>::max());
        values.captureRate = fits ? static_cast<unsigned>(rate) : 0;
    }
    if (bound->captureDriver)
        values.captureDriver = bound->captureDriver->CStr();
    return values;
}

void ApplyActionSettings(const ActionPageValues& values) {
    const ActionPreferenceBinding* bound = boundActionPreferences;
    if (!bound)
        return;
    // Each pointer is tested by itself, since a binding may supply only some of the settings.
    if (bound->gridOn)
        *bound->gridOn = values.gridOn;
    if (bound->gridSpacing)
        *bound->gridSpacing = values.gridSpacing;
    if (bound->displayMarkers)
        *bound->displayMarkers = values.displayMarkers;
    if (bound->displayModelWhileCapturing)
        *bound->displayModelWhileCapturing = values.displayModelWhileCapturing;
    if (bound->captureRate)
        *bound->captureRate = static_cast<float>(values.captureRate);
    if (bound->captureDriver && !values.captureDriver.empty())
        *bound->captureDriver = String(values.captureDriver.c_str());
}

RenderingPageValues ReadRenderingSettings(const D3DGADriver* driver) {
    RenderingPageValues values;
    values.antiAlias = OnOff(InteractiveRenderOptions.AntiAlias != 0);
    values.dither = OnOff(InteractiveRenderOptions.Dither != 0);
    values.flatShaded = OnOff(InteractiveRenderOptions.FlatShaded != 0);
    values.reflections = OnOff(InteractiveRenderOptions.ShowReflections != 0);
    values.shadows = OnOff(InteractiveRenderOptions.ShowShadows != 0);
    // IndexIn takes one type for the table and the value, so load() is needed to hand it a plain
    // integer.
    values.subdivisionChoice = IndexIn(kSubdivisions, InteractiveRenderOptions.Subdivisions.load());
    // Without a driver the device values keep their initial state: the shade choice is -1 and the
    // switches are 0.
    if (!driver)
        return values;
    const D3DRenderStateDefaults& states = driver->RenderStateDefaults();
    // Mode 2 becomes choice 1. A mode of 0 or 4 becomes -1, which ApplyRenderingSettings leaves
    // alone.
    values.shadeChoice = states.shadeMode >= 1 && states.shadeMode <= 3
                             ? static_cast<int>(states.shadeMode) - 1
                             : -1;
    values.deviceDither = OnOff(states.dithering != 0);
    values.depthCue = OnOff(states.fog != 0);
    values.showDecals = OnOff(states.decal != 0);
    values.perspectiveCorrection = OnOff(states.perspectiveTexturing != 0);
    values.bilinearFiltering = OnOff(states.textureFilter == kFilterBilinear);
    return values;
}

void ApplyRenderingSettings(const RenderingPageValues& values, D3DGADriver* driver) {
    // These options are global and are set whether or not there is a driver.
    InteractiveRenderOptions.AntiAlias = values.antiAlias;
    InteractiveRenderOptions.Dither = values.dither;
    InteractiveRenderOptions.FlatShaded = values.flatShaded;
    InteractiveRenderOptions.ShowReflections = values.reflections;
    InteractiveRenderOptions.ShowShadows = values.shadows;
    // The test also guards the table index: a choice of -1 would read before the first entry.
    if (values.subdivisionChoice >= 0 && values.subdivisionChoice <= 3)
        InteractiveRenderOptions.Subdivisions = kSubdivisions[values.subdivisionChoice];
    if (!driver)
        return;
    // This refers to the driver's own record, so the assignments below change the driver directly.
    D3DRenderStateDefaults& states = driver->RenderStateDefaults();
    if (values.shadeChoice >= 0 && values.shadeChoice <= 2)
        states.shadeMode = values.shadeChoice + 1;
    states.dithering = values.deviceDither;
    states.fog = values.depthCue;
    states.decal = values.showDecals;
    states.perspectiveTexturing = values.perspectiveCorrection;
    states.textureFilter = values.bilinearFiltering ? kFilterBilinear : kFilterNearest;
}

int SelectRenderDevice(D3DGADriver& driver, int index) {
    // An index out of range changes neither the device nor the profile, but the driver is still
    // initialised, on the device it already had.
    if (index >= 0 && index < driver.DeviceCount()) {
        driver.SetCurrentDeviceIndex(index);
        // The device is stored by name rather than by index, and before Initialize runs, so the
        // choice stays in the profile even if initialising fails.
        ProfileWriteString("DirectDraw", "Current Driver", driver.Device(index).name.c_str());
    }
    return driver.Initialize();
}
