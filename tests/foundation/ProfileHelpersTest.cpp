// The settings helpers: defaults for missing or unreadable values, the stored forms of floats
// and integers, and the main window's placement.
#include "TestSupport.h"

#include "foundation/ProfileHelpers.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// Runs each test against an in-memory profile, so the helpers read and write there. GoogleTest
// builds a new fixture for each test, so no entry carries over from one test to the next.
class ProfileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { InstallProfile(&profile); }
    // TearDown runs before the fixture's members are destroyed, so the installed pointer is
    // cleared while the profile still exists.
    void TearDown() override { InstallProfile(nullptr); }

    // Writes raw text past the helpers, so a test can plant values that the helpers' own writers
    // would not produce.
    void Store(const std::string& entry, const std::string& text) {
        profile.WriteText("Test", entry, text);
    }
    std::optional<std::string> Stored(const std::string& section, const std::string& entry) {
        return profile.ReadText(section, entry);
    }

    MemoryProfile profile;
};

TEST_F(ProfileHelpersTest, FloatReadersTakeTheLeadingNumberOrTheDefault) {
    struct Case {
        std::optional<std::string> stored;
        float expected;
    };
    // The default 0.25 differs from every stored number, so a fallback cannot pass for a parsed
    // value. "1.5abc" gives 1.5 because reading stops at the first character that does not fit,
    // while "abc" and "" have no leading number at all.
    const Case cases[] = {
        {std::nullopt, 0.25f}, {"abc", 0.25f},   {"1.5abc", 1.5f}, {"", 0.25f},
        {"  -2", -2.0f},       {"1e+006", 1e6f}, {"3", 3.0f},
    };
    for (const Case& item : cases) {
        profile.Clear();
        if (item.stored)
            Store("Value", *item.stored);
        SCOPED_TRACE(item.stored.value_or("(missing)"));
        EXPECT_EQ(ProfileReadFloat("Test", "Value", 0.25f), item.expected);
        EXPECT_EQ(PrefsReadFloat("Test", "Value", 0.25f), item.expected);
    }
}

TEST_F(ProfileHelpersTest, PrefsReadIntTakesTheLeadingNumberOrTheDefault) {
    EXPECT_EQ(PrefsReadInt("Test", "Count", 5), 5);
    Store("Count", "12");
    EXPECT_EQ(PrefsReadInt("Test", "Count", 5), 12);
    Store("Count", "twelve");
    EXPECT_EQ(PrefsReadInt("Test", "Count", 5), 5);
    Store("Count", "-7 frames");
    EXPECT_EQ(PrefsReadInt("Test", "Count", 5), -7);

    // Four-character codes use every bit, the top one included.
    profile.Clear();
    // The second code is above the largest 32-bit signed value, so the cast makes it negative.
    // Nothing is stored here: each code goes in as the default and must come back with all its
    // bits.
    const std::int32_t codes[] = {0x4d4f444c, static_cast<std::int32_t>(0xc4d4f44d)};
    for (std::int32_t code : codes)
        EXPECT_EQ(PrefsReadInt("Test", "Codec", code), code);
}

TEST_F(ProfileHelpersTest, IntegersAndTextsAreReadOnlyInTheirOwnForm) {
    EXPECT_EQ(ProfileReadInt("Test", "Limit", 16000), 16000);
    ProfileWriteInt("Test", "Limit", -3);
    EXPECT_EQ(ProfileReadInt("Test", "Limit", 16000), -3);
    // The entry now holds an integer, so the text reader answers its default "none", not "-3".
    String text;
    EXPECT_STREQ(ProfileReadString(text, "Test", "Limit", "none").CStr(), "none");

    // Text replaces the integer under the same name. ProfileReadInt does not parse it and falls
    // back to 16000, unlike PrefsReadInt, which takes numbers from text.
    Store("Limit", "20000");
    EXPECT_EQ(ProfileReadInt("Test", "Limit", 16000), 16000);
    EXPECT_STREQ(ProfileReadString(text, "Test", "Limit", "none").CStr(), "20000");
    EXPECT_STREQ(PrefsReadString(text, "Test", "Missing", "kept").CStr(), "kept");

    ProfileDeleteEntry("Test", "Limit");
    EXPECT_FALSE(Stored("Test", "Limit"));
}

TEST_F(ProfileHelpersTest, FloatsAreWrittenInTheirShortestForm) {
    // Six significant digits are kept, trailing zeros are dropped and the exponent has three
    // digits. So -1234567 becomes -1.23457e+006, which reads back as -1234570: large values lose
    // their last digits.
    const std::pair<float, const char*> cases[] = {
        {0.2f, "0.2"},
        {1.0f, "1"},
        {1e-6f, "1e-006"},
        {0.033f, "0.033"},
        {-1234567.0f, "-1.23457e+006"},
    };
    for (const auto& [value, text] : cases) {
        ProfileWriteFloat("Test", "Value", value);
        EXPECT_EQ(Stored("Test", "Value"), std::string(text));
    }
}

TEST_F(ProfileHelpersTest, AWindowPlacementRoundTripsWithNegativeCoordinates) {
    WindowPlacement placement;
    placement.flags = 2;
    placement.showCommand = 3;
    placement.minimizedX = -1;
    placement.minimizedY = -1;
    placement.maximizedX = -1600;
    placement.maximizedY = 0;
    placement.left = -1590;
    placement.top = -20;
    placement.right = -10;
    placement.bottom = 1180;
    ASSERT_TRUE(SaveMainWindowPlacement(placement));
    // The order is flags, show command, minimized x and y, maximized x and y, then left, top,
    // right and bottom. Saved settings depend on it.
    EXPECT_EQ(Stored("Settings", "WindowPos"), "2,3,-1,-1,-1600,0,-1590,-20,-10,1180");

    WindowPlacement read;
    ASSERT_TRUE(LoadMainWindowPlacement(read));
    // The length is not among the ten stored numbers, so the loader has to fill it in itself.
    EXPECT_EQ(read.length, sizeof(WindowPlacement));
    EXPECT_EQ(read.flags, 2u);
    EXPECT_EQ(read.showCommand, 3u);
    EXPECT_EQ(read.maximizedX, -1600);
    EXPECT_EQ(read.left, -1590);
    EXPECT_EQ(read.top, -20);
    EXPECT_EQ(read.right, -10);
    EXPECT_EQ(read.bottom, 1180);
}

TEST_F(ProfileHelpersTest, AWindowPlacementOtherThanTenNumbersIsRefused) {
    // In turn: empty text, nine numbers, a tenth field that is no number, and ten numbers with the
    // wrong separator.
    const char* refused[] = {"", "0,1,-1,-1,-1,-1,10,20,300", "0,1,-1,-1,-1,-1,10,20,300,x",
                             "0;1;-1;-1;-1;-1;10;20;300;400"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        profile.WriteText("Settings", "WindowPos", text);
        WindowPlacement placement;
        // A marker value: a refused load must leave the caller's placement as it was, with no
        // fields half filled.
        placement.left = 77;
        EXPECT_FALSE(LoadMainWindowPlacement(placement));
        EXPECT_EQ(placement.left, 77);
        EXPECT_EQ(placement.length, 0u);
    }
    profile.Clear();
    WindowPlacement placement;
    EXPECT_FALSE(LoadMainWindowPlacement(placement));
}

} // namespace
