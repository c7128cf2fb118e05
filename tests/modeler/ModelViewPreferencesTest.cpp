// The model views' preferences in the settings: what stored texts read as, what a shut-down
// writes.
#include "TestSupport.h"

#include "foundation/ProfileHelpers.h"
#include "platform/Profile.h"
#include "render/interactive/ModelViewPreferences.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Stores preference texts in an in-memory profile, loads them into the shared ModelViewPreferences
// object and compares its fields, then goes the other way and checks the texts that saving writes.
// The object outlives each test, so the fixture resets both it and the profile.
constexpr const char* kPrefsSection = "Figure Document Prefs";

class ModelViewPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { DefaultMemoryProfile().Clear(); }
    // Clearing must come before the two loads: from an empty profile they put the defaults back,
    // so values set here don't leak into later tests.
    void TearDown() override {
        DefaultMemoryProfile().Clear();
        LoadModelViewPrefs();
        LoadLathePrefs();
    }
    // Writes through Profile(), while the clearing goes through DefaultMemoryProfile(); the tests
    // rely on both reaching the same store.
    static void Store(const char* entry, const char* text) {
        Profile().WriteText(kPrefsSection, entry, text);
    }
};

TEST_F(ModelViewPreferencesTest, StoredTextsReadAsTheirValuesOrTheNearestBoundOrTheDefault) {
    struct Case {
        const char* entry;
        const char* text;
        bool markers, normals, grid;
        float spacing;
        int lathe;
    };
    // A row stores at most one entry, so its other columns hold defaults. A switch text other than
    // "on" in any case reads as off, even where the default is on: "TRUE" turns markers off.
    // Spacing falls back to 5 for "abc" and "inf", but finite numbers are clamped to 0.001 through
    // 10000; lathe precision is clamped to 3 through 100.
    const Case cases[] = {
        {nullptr, nullptr, true, false, true, 5.0f, 8},
        {"Display Normals", "on", true, true, true, 5.0f, 8},
        {"Display Normals", "yes", true, false, true, 5.0f, 8},
        {"Grid", "oN", true, false, true, 5.0f, 8},
        {"Grid", "OFF", true, false, false, 5.0f, 8},
        {"Display Markers", "TRUE", false, false, true, 5.0f, 8},
        {"Grid Spacing", "2.5", true, false, true, 2.5f, 8},
        {"Grid Spacing", "abc", true, false, true, 5.0f, 8},
        {"Grid Spacing", "inf", true, false, true, 5.0f, 8},
        {"Grid Spacing", "0", true, false, true, 0.001f, 8},
        {"Grid Spacing", "-3", true, false, true, 0.001f, 8},
        {"Grid Spacing", "1e9", true, false, true, 10000.0f, 8},
        {"Lathe Precision", "12", true, false, true, 5.0f, 12},
        {"Lathe Precision", "0", true, false, true, 5.0f, 3},
        {"Lathe Precision", "2", true, false, true, 5.0f, 3},
        {"Lathe Precision", "70000", true, false, true, 5.0f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry ? std::string(c.entry) + "=" + c.text : std::string("nothing"));
        // Without this, the previous row's entry would still be stored and spoil the defaults
        // expected here.
        DefaultMemoryProfile().Clear();
        if (c.entry)
            Store(c.entry, c.text);
        LoadModelViewPrefs();
        LoadLathePrefs();
        EXPECT_EQ(ModelViewPreferences.ShowMarkers.load(), c.markers);
        EXPECT_EQ(ModelViewPreferences.ShowNormals.load(), c.normals);
        EXPECT_EQ(ModelViewPreferences.ShowGrid.load(), c.grid);
        EXPECT_FLOAT_EQ(ModelViewPreferences.GridSpacing.load(), c.spacing);
        EXPECT_EQ(ModelViewPreferences.LatheCrossSections.load(), c.lathe);
    }
}

TEST_F(ModelViewPreferencesTest, SavingWritesTheFiveKeysAsTexts) {
    ModelViewPreferences.ShowMarkers = false;
    ModelViewPreferences.ShowNormals = true;
    ModelViewPreferences.ShowGrid = true;
    ModelViewPreferences.GridSpacing = 2.5f;
    ModelViewPreferences.LatheCrossSections = 12;
    SaveLathePrefs();
    SaveModelViewPrefs();
    const std::pair<const char*, const char*> expected[] = {
        {"Display Markers", "OFF"}, {"Display Normals", "ON"}, {"Grid", "ON"},
        {"Grid Spacing", "2.5"},    {"Lathe Precision", "12"},
    };
    // Comparing optionals makes a missing key fail as well as a wrong text.
    for (const auto& [entry, text] : expected)
        EXPECT_EQ(Profile().ReadText(kPrefsSection, entry), std::optional<std::string>(text))
            << entry;
    // Spacing is written with six significant digits, so 0.1234567 is rounded to 0.123457.
    ModelViewPreferences.GridSpacing = 0.1234567f;
    SaveModelViewPrefs();
    EXPECT_EQ(Profile().ReadText(kPrefsSection, "Grid Spacing"),
              std::optional<std::string>("0.123457"));
}

} // namespace
