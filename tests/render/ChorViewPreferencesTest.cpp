// The choreography views' preferences: what hand-edited entries read as, and what exit writes.
#include "render/interactive/ChorViewPreferences.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr const char* kChorPrefsSection = "Choreography Document Prefs";

class ChorViewPreferences : public ::testing::Test {
protected:
    void SetUp() override { ResetChorPreferenceValues(); }
    void TearDown() override { ResetChorPreferenceValues(); }
    static void ResetChorPreferenceValues() {
        DefaultMemoryProfile().Clear();
        ChorGridOn = ChorDisplayMarkers = 0;
        ChorGridSpacing = 0;
    }
};

// The stored texts (null: no entry), what they load as and what exit writes back.
struct StoredChorPrefs {
    const char* grid;
    const char* spacing;
    int gridOn;
    float gridSpacing;
    const char* savedGrid;
    const char* savedSpacing;
};

TEST_F(ChorViewPreferences, StoredEntriesLoadAsTheProgramReadsThemAndExitWritesTheirForm) {
    const StoredChorPrefs cases[] = {
        {nullptr, nullptr, 1, 100, "ON", "100"},  {"on", "25", 1, 25, "ON", "25"},
        {"OFF", "nan", 0, 100, "OFF", "100"},     {"Yes", "1e999", 0, 100, "OFF", "100"},
        {"ON", "20000", 1, 20000, "ON", "20000"}, {"ON", "0.25", 1, 0.25f, "ON", "0.25"},
    };
    for (const StoredChorPrefs& c : cases) {
        ResetChorPreferenceValues();
        if (c.grid)
            Profile().WriteText(kChorPrefsSection, "Grid", c.grid);
        if (c.spacing)
            Profile().WriteText(kChorPrefsSection, "Grid Spacing", c.spacing);
        ChorDisplayMarkers = 1;
        LoadChorViewPrefs();
        EXPECT_EQ(ChorGridOn, c.gridOn) << (c.grid ? c.grid : "(none)");
        EXPECT_EQ(ChorGridSpacing, c.gridSpacing) << (c.spacing ? c.spacing : "(none)");

        DefaultMemoryProfile().Clear();
        SaveChorViewPrefs();
        EXPECT_EQ(Profile().ReadText(kChorPrefsSection, "Grid"),
                  std::optional<std::string>(c.savedGrid));
        EXPECT_EQ(Profile().ReadText(kChorPrefsSection, "Grid Spacing"),
                  std::optional<std::string>(c.savedSpacing));
        // The markers switch lives for the run: it is neither read nor written.
        EXPECT_EQ(ChorDisplayMarkers, 1);
        EXPECT_EQ(DefaultMemoryProfile().Entries().size(), 2u);
    }
}

} // namespace
