// The tips of the day read from a scratch folder's "Tips.txt": skipped lines, going round,
// a new file starting again, hostile positions, no file and a file without tips, and what each
// showing stores in section "Tip".
#include "TestSupport.h"

#include "app/TipOfTheDay.h"
#include "platform/HeadlessHost.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Only the last two lines count as tips: the first starts with a semicolon, the second is empty,
// and the next two start with a space or a tab.
constexpr const char* kTipLines = "; comment\r\n\r\n  indented\r\n\tindented too\r\n"
                                  "First tip.\r\nSecond tip.\r\n";

// Each test gets a fresh host, an empty in-memory profile and its own scratch folder, so a stored
// position can come only from the test itself.
class TipOfTheDayTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        InstallProfile(&profile);
    }
    // Runs before the members are destroyed, so the installed pointer never outlives `profile`.
    void TearDown() override { InstallProfile(nullptr); }

    std::string Folder() const { return folder.Path().string(); }
    void WriteTips(const std::string& text) { WriteWholeFile(folder / "Tips.txt", text); }
    // The tip one showing starts with.
    std::string FirstShown() { return TipOfTheDay(Folder()).Tip(); }

    HeadlessHost* host = nullptr;
    MemoryProfile profile;
    ScratchFolder folder;
};

// Construction already reads the first tip; the second ReadNextTip runs off the end of the file
// and goes round, passing the skipped lines again.
TEST_F(TipOfTheDayTest, SkippedLinesAreNoTipsAndTheTipsGoRound) {
    WriteTips(kTipLines);
    TipOfTheDay tips(Folder());
    EXPECT_EQ(tips.Tip(), "First tip.\n");
    tips.ReadNextTip();
    EXPECT_EQ(tips.Tip(), "Second tip.\n");
    tips.ReadNextTip();
    EXPECT_EQ(tips.Tip(), "First tip.\n");
    EXPECT_TRUE(tips.HasTips());
}

// Each call builds and destroys its own TipOfTheDay, so the place in the file carries over only
// through the profile.
TEST_F(TipOfTheDayTest, EachShowingGoesOnAfterTheLastTipShown) {
    WriteTips(kTipLines);
    EXPECT_EQ(FirstShown(), "First tip.\n");
    EXPECT_EQ(FirstShown(), "Second tip.\n");
    EXPECT_EQ(FirstShown(), "First tip.\n");
    EXPECT_TRUE(profile.ReadText("Tip", "TimeStamp").has_value());
    EXPECT_TRUE(profile.ReadInteger("Tip", "FilePos").has_value());
}

TEST_F(TipOfTheDayTest, AnotherFileOrAPositionOutsideItStartsAtTheFirstTip) {
    WriteTips(kTipLines);
    EXPECT_EQ(FirstShown(), "First tip.\n");
    // The stored position now leads to the second tip, so seeing the first again shows that the
    // differing stamp overrides it.
    profile.WriteText("Tip", "TimeStamp", "Mon Jan  1 00:00:00 1990"); // another file's stamp
    EXPECT_EQ(FirstShown(), "First tip.\n");
    EXPECT_EQ(profile.ReadText("Tip", "TimeStamp").value_or(""),
              TipFileTimeStamp((folder / "Tips.txt").string()));
    // The stamp matches again here, so only the position can send the reader back. The text is 65
    // characters long, which puts 100000 past its end.
    for (int position : {100000, -5, -1}) {
        profile.WriteInteger("Tip", "FilePos", position);
        EXPECT_EQ(FirstShown(), "First tip.\n") << position;
    }
    EXPECT_TRUE(host->Messages().empty());
}

// The inner block destroys `tips` before the profile is checked, so a write made on destruction
// would be noticed too.
TEST_F(TipOfTheDayTest, NoFileShowsTheNoticeAndStoresNothing) {
    {
        TipOfTheDay tips(Folder());
        EXPECT_EQ(tips.Tip(), "Tips file does not exist in the prescribed directory");
        EXPECT_FALSE(tips.HasTips());
        tips.ReadNextTip();
        EXPECT_EQ(tips.Tip(), "Tips file does not exist in the prescribed directory");
    }
    EXPECT_FALSE(profile.ReadText("Tip", "TimeStamp").has_value());
    EXPECT_FALSE(profile.ReadInteger("Tip", "FilePos").has_value());
}

// Going round must stop when a whole pass finds no tip, or the constructor would never return.
TEST_F(TipOfTheDayTest, AFileWithoutTipsEndsTheSearchWithTheNotice) {
    for (const char* text : {"", "; only\n\n  comments\n", "\r\n\r\n"}) {
        WriteTips(text);
        profile.WriteInteger("Tip", "FilePos", 0);
        TipOfTheDay tips(Folder());
        EXPECT_EQ(tips.Tip(), "Tips file does not exist in the prescribed directory");
        EXPECT_FALSE(tips.HasTips());
    }
}

TEST_F(TipOfTheDayTest, TheSwitchIsStoredAsStartUp) {
    EXPECT_TRUE(TipOfTheDay::ShowsAtStartUp());
    {
        TipOfTheDay tips(Folder());
        EXPECT_TRUE(tips.showAtStartUp);
        tips.showAtStartUp = false;
        tips.StoreStartUp();
    }
    // The stored value is inverted: 1 means do not show, and a missing entry reads as show.
    EXPECT_EQ(profile.ReadInteger("Tip", "StartUp"), 1);
    EXPECT_FALSE(TipOfTheDay::ShowsAtStartUp());
    EXPECT_FALSE(TipOfTheDay(Folder()).showAtStartUp);
}

} // namespace
