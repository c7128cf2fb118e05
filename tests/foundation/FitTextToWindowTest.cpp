// Shortening a path to the width of a window, measured by the host (one unit per character
// without a screen).
#include "TestSupport.h"

#include "foundation/StringMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr HostWindow kPanelEdit = 7;

class FitTextToWindowTest : public ::testing::Test {
protected:
    void SetUp() override { host = &FreshHost(); }

    std::string Fit(const char* text, int clientWidth) {
        host->SetClientWidth(kPanelEdit, clientWidth);
        return FitTextToWindow(text, kPanelEdit).CStr();
    }

    HeadlessHost* host = nullptr;
};

TEST_F(FitTextToWindowTest, APathThatFitsIsLeftAlone) {
    // The width is the client width plus one.
    EXPECT_EQ(Fit("C:\\Scenes\\walk.prj", 30), "C:\\Scenes\\walk.prj");
    EXPECT_EQ(Fit("C:\\Scenes\\walk.prj", 17), "C:\\Scenes\\walk.prj");
}

TEST_F(FitTextToWindowTest, ALongerPathLosesItsFoldersStepByStep) {
    const char* path = "C:\\Projects\\Vesk\\Scenes\\walk.prj";
    EXPECT_EQ(Fit(path, 30), "C:\\Projects\\...\\Scenes\\walk.prj");
    EXPECT_EQ(Fit(path, 23), "C:\\Projects\\...\\walk.prj");
    EXPECT_EQ(Fit(path, 22), "C:\\...\\walk.prj");
    EXPECT_EQ(Fit(path, 14), "C:\\...\\walk.prj");
}

TEST_F(FitTextToWindowTest, ShorteningStopsAtTheFileName) {
    EXPECT_EQ(Fit("C:\\Projects\\Vesk\\Scenes\\walk.prj", 3), "walk.prj");
    EXPECT_EQ(Fit("a-very-long-file-name.prj", 3), "a-very-long-file-name.prj");
    EXPECT_EQ(Fit("/home/animator/scenes/walk.prj", 0), "walk.prj");
}

// A path of mixed separators has a shorter abbreviation than its file name: once that is
// reached, abbreviating again gives the same text, which used to repeat for ever.
TEST_F(FitTextToWindowTest, ShorteningStopsWhenAbbreviatingNoLongerShortens) {
    EXPECT_EQ(Fit("C:\\Scenes/walk.prj", 3), "walk.prj");
    EXPECT_EQ(Fit("/a\\/bab", 0), "bab");
}

} // namespace
