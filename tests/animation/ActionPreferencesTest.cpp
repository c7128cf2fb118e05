// The action and capture preferences: defaults of an empty profile, what hand-edited entries
// read as, and what exit writes back.
#include "animation/ActionViewPreferences.h"
#include "animation/CapturePreferences.h"
#include "animation/SkeletalChannelOptions.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr const char* kActionSection = "Action Document Prefs";
constexpr const char* kSkeletalSection = "Skeletal Channel";

// The values under test are globals that outlive a test, so they are reset on both sides of each
// one. The panel flags are not part of the common reset and are put back to Vector separately.
class ActionPreferences : public ::testing::Test {
protected:
    void SetUp() override { ResetActionPreferenceValues(); }
    void TearDown() override {
        ResetActionPreferenceValues();
        SkeletalChannelPanelFlags() = SkeletalChannelOptions::Vector;
    }
    // The zeros and the empty driver differ from the defaults a load gives (30, "PolhemusFile", 1,
    // 1 and 5), so a loader that skipped a value would be noticed.
    static void ResetActionPreferenceValues() {
        DefaultMemoryProfile().Clear();
        CaptureRate = 0;
        CaptureDriver = String();
        ActionGridOn = ActionDisplayMarkers = 0;
        ActionGridSpacing = 0;
    }
    static void LoadAll() {
        LoadCapturePrefs();
        LoadActionViewPrefs();
    }
    static void SaveAll() {
        SaveCapturePrefs();
        SaveActionViewPrefs();
    }
    // An entry that was never written differs from one with a text, so the tests compare
    // optionals. Clearing goes through DefaultMemoryProfile and reading through Profile; the tests
    // need both to be the same store.
    static std::optional<std::string> Stored(const char* section, const char* entry) {
        return Profile().ReadText(section, entry);
    }
};

// Takes one setting out of flags shared by several, so a case about one entry isn't disturbed by
// the others.
std::uint32_t SkeletalBits(std::uint32_t mask) {
    return SkeletalChannelPanelFlags() & mask;
}

TEST_F(ActionPreferences, AnEmptyProfileGivesTheDefaultsAndExitWritesAllEightEntries) {
    // Starts from bits that are not the default. Loading must replace them, not add to them, or
    // the check for plain Vector below fails.
    SkeletalChannelPanelFlags() =
        SkeletalChannelOptions::Euler | SkeletalChannelOptions::GlobalAngles;
    LoadAll();
    EXPECT_EQ(CaptureRate, 30.0f);
    EXPECT_STREQ(CaptureDriver.CStr(), "PolhemusFile");
    EXPECT_EQ(SkeletalChannelPanelFlags(), SkeletalChannelOptions::Vector);
    EXPECT_EQ(ActionGridOn, 1);
    EXPECT_EQ(ActionDisplayMarkers, 1);
    EXPECT_EQ(ActionGridSpacing, 5.0f);

    SaveAll();
    // Paired by index with `texts`: a new preference needs a line in both, at the same place.
    const std::pair<const char*, const char*> written[] = {
        {kActionSection, "Capture Rate"},    {kActionSection, "Capture Driver"},
        {kSkeletalSection, "Global Angles"}, {kSkeletalSection, "Global Translate"},
        {kSkeletalSection, "Rotate Type"},   {kActionSection, "Grid"},
        {kActionSection, "Grid Spacing"},    {kActionSection, "Display Markers"},
    };
    const char* texts[] = {"30", "PolhemusFile", "OFF", "OFF", "Vector", "ON", "5", "ON"};
    // The loop below can't see an entry it has no line for; this count catches one written in
    // addition.
    EXPECT_EQ(DefaultMemoryProfile().Entries().size(), std::size(written));
    for (std::size_t i = 0; i < std::size(written); ++i)
        EXPECT_EQ(Stored(written[i].first, written[i].second), std::optional<std::string>(texts[i]))
            << written[i].second;
}

// One hand-edited entry, the value it loads as and the text exit writes for it.
struct EditedActionEntry {
    const char* section;
    const char* entry;
    const char* text;
    // The settings have different types, and some are just bits of the flags. One small reader per
    // setting brings them to double, so a single table can hold all cases; it is called after the
    // load.
    double (*loaded)();
    double expected;
    const char* savedBack;
};

double LoadedCaptureRate() {
    return CaptureRate;
}
double LoadedGridSpacing() {
    return ActionGridSpacing;
}
double LoadedGridOn() {
    return ActionGridOn;
}
double LoadedMarkers() {
    return ActionDisplayMarkers;
}
double LoadedGlobalAngles() {
    return SkeletalBits(SkeletalChannelOptions::GlobalAngles) ? 1 : 0;
}
double LoadedGlobalTranslate() {
    return SkeletalBits(SkeletalChannelOptions::GlobalTranslation) ? 1 : 0;
}
// Gives the masked bits themselves rather than 0 or 1, so the table can use the option constants
// as expected values.
double LoadedRotateType() {
    return SkeletalBits(SkeletalChannelOptions::AngleTypeMask);
}

TEST_F(ActionPreferences, HandEditedEntriesLoadAsTheProgramReadsThemAndAreWrittenBackInTheirForm) {
    // The capture rate is held as an unsigned 16-bit whole number: 29.97 loses its fraction, 70000
    // becomes 70000 - 65536 = 4464, and -1 becomes 65535. Grid spacing keeps its fraction and has
    // no such limit, but text that gives no finite number falls back to 5. A switch is on for the
    // word ON in any case; "Yes", "TRUE" and "1" turn it off. An unknown rotate type becomes
    // Vector.
    const EditedActionEntry cases[] = {
        {kActionSection, "Capture Rate", "29.97", LoadedCaptureRate, 29, "29"},
        {kActionSection, "Capture Rate", "70000", LoadedCaptureRate, 4464, "4464"},
        {kActionSection, "Capture Rate", "-1", LoadedCaptureRate, 65535, "65535"},
        {kActionSection, "Capture Rate", "fast", LoadedCaptureRate, 30, "30"},
        {kActionSection, "Grid Spacing", "0.25", LoadedGridSpacing, 0.25, "0.25"},
        {kActionSection, "Grid Spacing", "x", LoadedGridSpacing, 5, "5"},
        {kActionSection, "Grid Spacing", "nan", LoadedGridSpacing, 5, "5"},
        {kActionSection, "Grid Spacing", "1e999", LoadedGridSpacing, 5, "5"},
        {kActionSection, "Grid Spacing", "20000", LoadedGridSpacing, 20000, "20000"},
        {kActionSection, "Grid", "off", LoadedGridOn, 0, "OFF"},
        {kActionSection, "Grid", "Yes", LoadedGridOn, 0, "OFF"},
        {kActionSection, "Display Markers", "on", LoadedMarkers, 1, "ON"},
        {kActionSection, "Display Markers", "", LoadedMarkers, 0, "OFF"},
        {kSkeletalSection, "Global Angles", "on", LoadedGlobalAngles, 1, "ON"},
        {kSkeletalSection, "Global Angles", "TRUE", LoadedGlobalAngles, 0, "OFF"},
        {kSkeletalSection, "Global Angles", "1", LoadedGlobalAngles, 0, "OFF"},
        {kSkeletalSection, "Global Translate", "On", LoadedGlobalTranslate, 1, "ON"},
        {kSkeletalSection, "Global Translate", "Yes", LoadedGlobalTranslate, 0, "OFF"},
        {kSkeletalSection, "Rotate Type", "euler", LoadedRotateType, SkeletalChannelOptions::Euler,
         "Euler"},
        {kSkeletalSection, "Rotate Type", "SPHERICAL", LoadedRotateType,
         SkeletalChannelOptions::Spherical, "Spherical"},
        {kSkeletalSection, "Rotate Type", "Quaternion", LoadedRotateType,
         SkeletalChannelOptions::Vector, "Vector"},
    };
    for (const EditedActionEntry& edited : cases) {
        // The skeletal bits of the case before survive this reset. That is wanted: after "on" has
        // set Global Angles, the next case with "TRUE" passes only if the load clears the bit.
        ResetActionPreferenceValues();
        Profile().WriteText(edited.section, edited.entry, edited.text);
        LoadAll();
        EXPECT_EQ(edited.loaded(), edited.expected) << edited.entry << " \"" << edited.text << '"';
        // The edited text is replaced by the value in use: "70000" is stored as "4464", and
        // "SPHERICAL" as "Spherical".
        SaveAll();
        EXPECT_EQ(Stored(edited.section, edited.entry),
                  std::optional<std::string>(edited.savedBack))
            << edited.entry << " \"" << edited.text << '"';
    }
}

TEST_F(ActionPreferences, ADriverNobodyKnowsIsKeptAndSavedUnchanged) {
    // Unlike an unknown rotate type, an unknown driver name doesn't fall back to the default, so
    // the setting survives a run that can't use it.
    Profile().WriteText(kActionSection, "Capture Driver", "Mocap9000");
    LoadCapturePrefs();
    EXPECT_STREQ(CaptureDriver.CStr(), "Mocap9000");
    SaveCapturePrefs();
    EXPECT_EQ(Stored(kActionSection, "Capture Driver"), std::optional<std::string>("Mocap9000"));
}

} // namespace
