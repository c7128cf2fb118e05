// The Options pages' values: the frame-rate choice and its limits, the Global page's flags and
// memory limit, the Rendering page's mappings to the render options and the driver's states,
// and the Action page's copy of the bound action and capture settings.
#include "TestSupport.h"

#include "app/OptionSettings.h"
#include "app/VeskApp.h"
#include "display/D3DGADriver.h"
#include "foundation/MemoryPool.h"
#include "foundation/String.h"
#include "platform/Profile.h"
#include "render/interactive/InteractiveRenderOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Gives each test its own in-memory profile and app object, installed as the process-wide ones.
// The action binding, the pool limit and the render options are global as well and outlive a test,
// so TearDown puts them back before the app and the profile are uninstalled.
class OptionSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        InstallProfile(&profile);
        InstallApp(&app);
        // Taken before a test can apply a limit of its own. GetMemoryLimit answers in bytes while
        // SetMemoryLimit takes kilobytes, hence the division in TearDown.
        oldPoolLimit = GetMemoryLimit();
    }
    void TearDown() override {
        // The binding points at local variables of the test body, which are gone by now, so it is
        // dropped before anything can read through it.
        BindActionPreferences(nullptr);
        SetMemoryLimit(static_cast<std::uint32_t>(oldPoolLimit / 1024));
        LoadRenderOptions();
        InstallApp(nullptr);
        InstallProfile(nullptr);
    }

    MemoryProfile profile;
    CVeskApp app;
    std::uint64_t oldPoolLimit = 0;
};

TEST_F(OptionSettingsTest, FrameRateChoicesMatchOnlyTheirExactLimits) {
    // The first four rows are the exact limits of choices 0 to 3. The others fall back to choice
    // 0, even 0.0330001, which is a different float from 0.033, and NaN, which equals nothing.
    const struct {
        float limit;
        int choice;
    } cases[] = {
        {1.0f, 0},         {0.2f, 1},       {0.1f, 2}, {0.033f, 3},
        {0.5f, 0},         {0.0330001f, 0}, {0.0f, 0}, {std::numeric_limits<float>::infinity(), 0},
        {std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(InterruptChoiceOfLimit(c.limit), c.choice) << c.limit;
    EXPECT_EQ(InterruptLimitOfChoice(1), 0.2f);
    EXPECT_EQ(InterruptLimitOfChoice(3), 0.033f);
    for (int outside : {-1, 4, 99})
        EXPECT_EQ(InterruptLimitOfChoice(outside), 1.0f);
}

TEST_F(OptionSettingsTest, GlobalValuesRoundTripAndTheUncheckedLimitGivesTheDefaultPool) {
    // Snap To Grid has no value checked on this page. It is set to show that applying the page
    // leaves such a flag alone.
    app.ApplicationFlags = kAppTVSafe | kAppLimitMaxMemory | kAppInterruptDrawing | kAppSnapToGrid;
    app.MemoryLimit = 20000;
    app.InterruptLimit = 0.5f;
    GlobalPageValues values = ReadGlobalSettings(app);
    EXPECT_EQ(values.reloadLastProject, 0);
    EXPECT_EQ(values.tvSafe, 1);
    EXPECT_EQ(values.titleSafe, 0);
    EXPECT_EQ(values.limitMemory, 1);
    EXPECT_EQ(values.memoryLimit, 20000u);
    EXPECT_EQ(values.limitDrawing, 1);
    EXPECT_EQ(values.interruptChoice, 0);

    // Reading and applying without an edit is not lossless: 0.5 matches no choice, reads as 0, and
    // choice 0 writes back 1.0.
    ApplyGlobalSettings(values, app);
    EXPECT_EQ(app.InterruptLimit, 1.0f); // 0.5 showed as 1 FPS
    EXPECT_EQ(GetMemoryLimit() / 1024, 20000u);

    values.limitMemory = 0;
    values.reloadLastProject = 1;
    values.titleSafe = 1;
    // The typed number is stored even with the limit unchecked, while the pools go to their
    // default. Checking the box later can therefore bring 50000 back.
    values.memoryLimit = 50000;
    values.interruptChoice = 3;
    ApplyGlobalSettings(values, app);
    EXPECT_EQ(GetMemoryLimit() / 1024, kDefaultPoolLimitKB);
    EXPECT_EQ(app.MemoryLimit, 50000u);
    EXPECT_EQ(app.InterruptLimit, 0.033f);
    EXPECT_EQ(app.ApplicationFlags.load(), kAppTVSafe | kAppTitleSafe | kAppReloadLastProject |
                                               kAppInterruptDrawing | kAppSnapToGrid);
}

TEST_F(OptionSettingsTest, RenderingValuesMapTheOptionsAndTheDriversStates) {
    D3DGADriver driver;
    driver.ResetDefaults();
    // A reference into the driver, so the writes of ApplyRenderingSettings show up here without
    // another fetch.
    D3DRenderStateDefaults& states = driver.RenderStateDefaults();
    states.shadeMode = 3;
    states.textureFilter = 2;
    states.fog = 1;
    InteractiveRenderOptions.Subdivisions = 8;
    InteractiveRenderOptions.ShowShadows = 1;
    // The shade choice is the mode less one (3 reads as 2), the subdivision choice is the power of
    // two (8 reads as 3), and a texture filter of 2 reads as bilinear on.
    RenderingPageValues values = ReadRenderingSettings(&driver);
    EXPECT_EQ(values.shadeChoice, 2);
    EXPECT_EQ(values.subdivisionChoice, 3);
    EXPECT_EQ(values.bilinearFiltering, 1);
    EXPECT_EQ(values.depthCue, 1);
    EXPECT_EQ(values.shadows, 1);

    values.shadeChoice = 0;
    values.subdivisionChoice = 1;
    values.bilinearFiltering = 0;
    values.showDecals = 1;
    values.perspectiveCorrection = 1;
    ApplyRenderingSettings(values, &driver);
    EXPECT_EQ(states.shadeMode, 1);
    EXPECT_EQ(InteractiveRenderOptions.Subdivisions.load(), 2);
    EXPECT_EQ(states.textureFilter, 1);
    EXPECT_EQ(states.decal, 1);
    EXPECT_EQ(states.perspectiveTexturing, 1);

    // Values outside a mapping choose nothing, and no choice changes nothing.
    states.shadeMode = 7;
    // 3 lies between the 2 of choice 1 and the 8 of choice 3, and is not rounded to either.
    InteractiveRenderOptions.Subdivisions = 3;
    values = ReadRenderingSettings(&driver);
    EXPECT_EQ(values.shadeChoice, -1);
    EXPECT_EQ(values.subdivisionChoice, -1);
    ApplyRenderingSettings(values, &driver);
    EXPECT_EQ(states.shadeMode, 7);
    EXPECT_EQ(InteractiveRenderOptions.Subdivisions.load(), 3);
}

TEST_F(OptionSettingsTest, ActionValuesCopyTheBoundSettingsAndTheRateAsAWholeNumber) {
    std::int32_t gridOn = 1, markers = 0, displayModel = 1;
    float spacing = 5.0f, rate = 29.97f;
    String driverName("UltraTrak");
    // Read and Apply work through these pointers, so the test can watch its own local variables
    // change.
    ActionPreferenceBinding binding{&gridOn, &spacing, &markers, &displayModel, &rate, &driverName};
    BindActionPreferences(&binding);
    ActionPageValues values = ReadActionSettings();
    EXPECT_EQ(values.gridOn, 1);
    EXPECT_EQ(values.gridSpacing, 5.0f);
    EXPECT_EQ(values.displayMarkers, 0);
    EXPECT_EQ(values.displayModelWhileCapturing, 1);
    // The fraction is cut off, not rounded: 29.97 gives 29.
    EXPECT_EQ(values.captureRate, 29u);
    EXPECT_EQ(values.captureDriver, "UltraTrak");

    values.gridOn = 0;
    values.gridSpacing = 2.5f;
    values.displayMarkers = 1;
    values.captureRate = 120;
    values.captureDriver = "VTGlove";
    ApplyActionSettings(values);
    EXPECT_EQ(gridOn, 0);
    EXPECT_EQ(spacing, 2.5f);
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(rate, 120.0f);
    EXPECT_STREQ(driverName.CStr(), "VTGlove");

    // Nothing chosen keeps the driver; rates no edit can hold show as 0.
    values.captureDriver.clear();
    ApplyActionSettings(values);
    EXPECT_STREQ(driverName.CStr(), "VTGlove");
    // Converting a negative, NaN or infinite float to an unsigned integer is undefined in C++, so
    // the read has to catch these before the cast.
    for (float hostile : {-3.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        rate = hostile;
        EXPECT_EQ(ReadActionSettings().captureRate, 0u) << hostile;
    }

    // Unbound settings are neither shown nor changed.
    ActionPreferenceBinding gridOnly{&gridOn};
    // With the rate unbound, the read gives the page's 30 instead of the 0 that the infinite rate
    // would show.
    BindActionPreferences(&gridOnly);
    values = ReadActionSettings();
    EXPECT_EQ(values.captureRate, 30u);
    values.captureRate = 7;
    ApplyActionSettings(values);
    // Still the infinity left by the last pass of the loop above; a write through the old binding
    // would have made it 7.
    EXPECT_EQ(rate, std::numeric_limits<float>::infinity());
}

} // namespace
