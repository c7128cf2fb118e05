// The general preferences, the interactive render options and the recent-project list: their
// defaults, the stored forms they are written back in, and the limits they are taken within.
#include "TestSupport.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/MemoryPool.h"
#include "platform/Profile.h"
#include "render/interactive/InteractiveRenderOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Tests put raw entries into an in-memory profile, load an app from it, and check both the app's
// fields and the entries that saving writes back. The profile and app are installed globally
// because code such as a project's Save As reaches them from there, and the host is kept so that a
// test can script the file dialog's answers.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        InstallProfile(&profile);
        InstallApp(&app);
        oldPoolLimit = GetMemoryLimit();
    }
    void TearDown() override {
        // Done while the app and profile are still installed. Most tests have no project, and
        // deleting a null pointer does nothing.
        delete GetCurrentProject();
        SetMemoryLimit(static_cast<std::uint32_t>(oldPoolLimit / 1024));
        LoadRenderOptions(); // back to the defaults: the profile is empty again below
        InstallApp(nullptr);
        InstallProfile(nullptr);
    }

    // An absent entry comes back as a visible marker, so it can't pass for an empty text and shows
    // up plainly in a failed comparison.
    std::string Text(const std::string& section, const std::string& entry) {
        return profile.ReadText(section, entry).value_or("(missing)");
    }
    void Store(const std::string& entry, const std::string& text) {
        profile.WriteText("General", entry, text);
    }
    // Pushes the app's present flag and number to the pools first, so the answer reflects the
    // app's state at the time of the call. The pools count in bytes.
    std::uint64_t PoolLimitKB() {
        app.ApplyMemoryLimit();
        return GetMemoryLimit() / 1024;
    }

    HeadlessHost* host = nullptr;
    MemoryProfile profile;
    CVeskApp app;
    std::uint64_t oldPoolLimit = 0;
};

TEST_F(PreferencesTest, AnEmptyProfileGivesEveryDefault) {
    app.LoadPreferences();
    EXPECT_EQ(app.GetKeyMode(), kKeyModeModel);
    // The whole flag word is compared, so an unexpected extra flag fails too. The key mode shares
    // this word, stored from bit 12 upwards.
    EXPECT_EQ(app.ApplicationFlags, kAppKeyTranslate | kAppKeyScale | kAppKeyRotate |
                                        kAppKeyMuscle | kAppReloadLastProject | kAppTVSafe |
                                        (kKeyModeModel << 12));
    EXPECT_FLOAT_EQ(app.InterruptLimit, 0.2f);
    EXPECT_EQ(app.MemoryLimit, 16000u);
    // LoadPreferences creates the list; before that the pointer is null. The assertion stops the
    // test before the next line would dereference it.
    ASSERT_TRUE(app.RecentProjectList);
    EXPECT_EQ(app.RecentProjectList->GetCount(), 0);
    // Not the 16000 above: the number has no effect on the pools while Limit Max Memory is off, as
    // it is by default.
    EXPECT_EQ(PoolLimitKB(), 32704u);

    LoadRenderOptions();
    const InteractiveRenderOptionValues& options = InteractiveRenderOptions;
    EXPECT_EQ(options.BlurType, 0);
    EXPECT_EQ(options.StrobePasses, 0);
    EXPECT_EQ(options.Subdivisions, 2);
    EXPECT_EQ(options.AntiAlias, 1);
    EXPECT_EQ(options.Dither, 1);
    EXPECT_EQ(options.FlatShaded, 0);
    EXPECT_EQ(options.ShowReflections, 0);
    EXPECT_EQ(options.ShowShadows, 0);
}

TEST_F(PreferencesTest, OnOffAndKeyModeTextsIgnoreCase) {
    Store("Key Mode", "bone");
    Store("Snap To Grid", "on");
    Store("TV Safe", "yes"); // anything but "ON" is off
    // This entry sits in another section and is read by LoadRenderOptions, not LoadPreferences,
    // which is why both are called.
    profile.WriteText("Bound Render", "Flat Shaded", "On");
    app.LoadPreferences();
    LoadRenderOptions();
    EXPECT_EQ(app.GetKeyMode(), kKeyModeBone);
    EXPECT_TRUE(app.HasFlag(kAppSnapToGrid));
    EXPECT_FALSE(app.HasFlag(kAppTVSafe));
    EXPECT_EQ(InteractiveRenderOptions.FlatShaded, 1);

    // The app is loaded again for each text, so a load has to replace the mode left by the one
    // before. A text that names no mode gives the model mode.
    const std::pair<const char*, int> keyModes[] = {{"BRANCH", kKeyModeBranch},
                                                    {"scene", kKeyModeScene},
                                                    {"MODEL", kKeyModeModel},
                                                    {"walk", kKeyModeModel}};
    for (const auto& [text, keyMode] : keyModes) {
        Store("Key Mode", text);
        app.LoadPreferences();
        EXPECT_EQ(app.GetKeyMode(), keyMode) << text;
    }
}

TEST_F(PreferencesTest, TheMemoryLimitAppliesOnlyWithLimitMaxMemory) {
    Store("Limit Max Memory", "ON");
    profile.WriteInteger("General", "Memory Limit", 20000);
    app.LoadPreferences();
    EXPECT_EQ(PoolLimitKB(), 20000u);

    // Clears the flag but leaves the number in the app, so the pools return to their default while
    // 20000 is still there to be saved.
    app.SetFlag(kAppLimitMaxMemory, false);
    EXPECT_EQ(PoolLimitKB(), 32704u);
    app.SavePreferences();
    EXPECT_EQ(profile.ReadInteger("General", "Memory Limit"), 20000);
    EXPECT_EQ(Text("General", "Limit Max Memory"), "OFF");
}

// The pools hold their limit as a 32-bit byte count; the options page accepts a little more.
TEST_F(PreferencesTest, AMemoryLimitBeyondWhatThePoolsHoldSaturates) {
    Store("Limit Max Memory", "ON");
    // 4194303 KB is 4294966272 bytes, the last whole kilobyte count that fits in 32 bits. One more
    // is exactly 2^32 and would wrap to 0, and 4194335 would wrap to 31744 bytes, so both must
    // stop at 4194303.
    for (std::uint32_t kilobytes : {4194303u, 4194304u, 4194335u}) {
        profile.WriteInteger("General", "Memory Limit", static_cast<std::int32_t>(kilobytes));
        app.LoadPreferences();
        // The preference itself keeps the full number; the cut is made when the limit is handed to
        // the pools.
        EXPECT_EQ(app.MemoryLimit, kilobytes);
        EXPECT_EQ(PoolLimitKB(), 4194303u) << kilobytes;
    }
}

TEST_F(PreferencesTest, InterruptLimitIsReadAsAFloatNeverBelowZero) {
    // A leading number counts and the rest is ignored, so "2abc" is 2. A text without a number
    // gives the default 0.2, while a real "0" stays 0 and is not taken for a failed read. Negative
    // numbers are raised to 0.
    const std::pair<const char*, float> cases[] = {
        {"1.5", 1.5f}, {"2abc", 2.0f}, {"soon", 0.2f}, {"-3", 0.0f}, {"0", 0.0f}};
    for (const auto& [text, expected] : cases) {
        Store("Interrupt Limit", text);
        app.LoadPreferences();
        EXPECT_FLOAT_EQ(app.InterruptLimit, expected) << text;
    }
}

TEST_F(PreferencesTest, LoadThenSaveWritesEveryKeyInStandardFormAndAgainTheSame) {
    Store("Key Mode", "branch");
    Store("Show Bias Handles", "on");
    Store("Interrupt Limit", "0.50");
    profile.WriteText("D3D Render", "Subdivisions", "4"); // a text where an integer belongs
    profile.WriteInteger("Bound Render", "Blur Type", 3);
    app.LoadPreferences();
    LoadRenderOptions();
    SaveRenderOptions();
    app.SavePreferences();

    EXPECT_EQ(Text("General", "Key Mode"), "BRANCH");
    EXPECT_EQ(Text("General", "Show Bias Handles"), "ON");
    EXPECT_EQ(Text("General", "Title Safe"), "OFF");
    EXPECT_EQ(Text("General", "Interrupt Limit"), "0.5");
    EXPECT_EQ(profile.ReadInteger("General", "Memory Limit"), 16000);
    // The text "4" was not converted: an entry of the wrong type counts as absent, so the default
    // 2 was loaded and then stored as an integer over the text.
    EXPECT_EQ(profile.ReadInteger("D3D Render", "Subdivisions"), 2);
    EXPECT_EQ(profile.ReadInteger("Bound Render", "Blur Type"), 3);
    // Never stored by this test, so its presence shows that saving also writes values that came
    // from defaults.
    EXPECT_EQ(profile.ReadInteger("Bound Render", "Strobe Passes"), 0);
    EXPECT_EQ(Text("Bound Render", "Anti-Alias"), "ON");
    EXPECT_EQ(Text("Bound Render", "Show Shadows"), "OFF");
    const char* flagKeys[] = {"Key Translate",
                              "Key Scale",
                              "Key Rotate",
                              "Key Muscle",
                              "Reload Last Project At Startup",
                              "Snap To Grid",
                              "Show Bias Handles",
                              "Limit Max Memory",
                              "TV Safe",
                              "Title Safe",
                              "Interrupt Drawing"};
    // The marker that Text returns for an absent entry fails this check as well, so each key must
    // exist and be in capitals.
    for (const char* key : flagKeys) {
        std::string text = Text("General", key);
        EXPECT_TRUE(text == "ON" || text == "OFF") << key << ": " << text;
    }

    // A copy, not a reference, since the profile is written again below. The second app starts
    // from the saved entries alone, and its save must reproduce them exactly.
    auto saved = profile.Entries();
    CVeskApp again;
    again.LoadPreferences();
    LoadRenderOptions();
    SaveRenderOptions();
    again.SavePreferences();
    EXPECT_EQ(profile.Entries(), saved);
}

TEST_F(PreferencesTest, WorldSpaceIsNeverStored) {
    app.LoadPreferences();
    app.SetFlag(kAppWorldSpace, true);
    app.SavePreferences();
    // Entries are keyed by section and name. Comparing the name alone catches the flag in
    // whichever section it might be written.
    for (const auto& [key, value] : profile.Entries())
        EXPECT_NE(key.second, "World Space");

    CVeskApp next;
    next.LoadPreferences();
    EXPECT_FALSE(next.HasFlag(kAppWorldSpace));
}

TEST_F(PreferencesTest, SubdivisionsOutsideOneToEightTakeTheNearerBound) {
    // Out-of-range numbers are clamped, not replaced by the default 2. A 3 is kept as stored,
    // although it is not a power of two.
    const std::pair<int, int> cases[] = {{1, 1},  {3, 3}, {8, 8},      {0, 1},
                                         {-5, 1}, {9, 8}, {1000000, 8}};
    for (const auto& [stored, expected] : cases) {
        profile.WriteInteger("D3D Render", "Subdivisions", stored);
        LoadRenderOptions();
        EXPECT_EQ(InteractiveRenderOptions.Subdivisions, expected) << stored;
    }
}

TEST_F(PreferencesTest, TheRecentProjectListKeepsTheNewestFiveOnce) {
    app.LoadPreferences();
    RecentFileList& list = *app.RecentProjectList;
    // Six additions to a list of five: each goes in at the front, so walk6 ends up first and walk1
    // falls off the end.
    for (int n = 1; n <= 6; ++n)
        app.AddRecentProject(("/scenes/walk" + std::to_string(n) + ".prj").c_str());
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_STREQ(list.GetEntry(0).CStr(), "/scenes/walk6.prj");
    EXPECT_STREQ(list.GetEntry(4).CStr(), "/scenes/walk2.prj");

    // Matches walk4 without regard to case. The entry moves from place 2 to the front and takes
    // the new spelling, walk6 and walk5 shift down by one, and nothing is dropped.
    app.AddRecentProject("/SCENES/Walk4.prj");
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_STREQ(list.GetEntry(0).CStr(), "/SCENES/Walk4.prj");
    EXPECT_STREQ(list.GetEntry(1).CStr(), "/scenes/walk6.prj");
    EXPECT_STREQ(list.GetEntry(2).CStr(), "/scenes/walk5.prj");
    EXPECT_STREQ(list.GetEntry(3).CStr(), "/scenes/walk3.prj");

    app.SavePreferences();
    // The stored names count from 1 while the list counts from 0, so Project1 is entry 0.
    EXPECT_EQ(Text("Recent Project List", "Project1"), "/SCENES/Walk4.prj");
    EXPECT_EQ(Text("Recent Project List", "Project5"), "/scenes/walk2.prj");
    CVeskApp next;
    next.LoadPreferences();
    ASSERT_EQ(next.RecentProjectList->GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(next.RecentProjectList->GetEntry(i).CStr(), list.GetEntry(i).CStr());

    // A shorter list leaves no stale entries behind.
    next.RecentProjectList->Remove(4);
    next.SavePreferences();
    EXPECT_FALSE(profile.ReadText("Recent Project List", "Project5"));
}

TEST_F(PreferencesTest, RecentProjectMenuTextsAreAbbreviatedToThirty) {
    app.LoadPreferences();
    app.AddRecentProject("C:\\Animation\\Projects\\Characters\\Walking\\walk.prj");
    // This form has 25 characters. Keeping the folder Walking as well would make 33, over the
    // limit of thirty.
    EXPECT_STREQ(app.RecentProjectList->GetDisplayName(0).CStr(), "C:\\Animation\\...\\walk.prj");
}

// Two projects of one name in different folders read apart by the folders that differ; the
// other entries keep their length.
TEST_F(PreferencesTest, RecentProjectsOfOneNameShowTheFoldersThatTellThemApart) {
    app.LoadPreferences();
    app.AddRecentProject("C:\\Animation\\Projects\\Characters\\Walking\\walk.prj");
    app.AddRecentProject("/home/anna/Animation/Clients/The First Client/Studio.prj");
    app.AddRecentProject("/home/anna/Animation/Clients/The Second Client/Studio.prj");
    app.AddRecentProject("/home/anna/Animation/Clients/Archive/The First Client/Studio.prj");
    const RecentFileList& list = *app.RecentProjectList;
    // Entries 0 and 2 share both the file name and its folder, so each needs one more folder to
    // differ, while entry 1 is already distinct by its own. Telling them apart outranks the limit:
    // this text has 45 characters.
    EXPECT_STREQ(list.GetDisplayName(0).CStr(), "/home/.../Archive/The First Client/Studio.prj");
    EXPECT_STREQ(list.GetDisplayName(1).CStr(), "/home/.../The Second Client/Studio.prj");
    EXPECT_STREQ(list.GetDisplayName(2).CStr(), "/home/.../Clients/The First Client/Studio.prj");
    EXPECT_STREQ(list.GetDisplayName(3).CStr(), "C:\\Animation\\...\\walk.prj");
}

TEST_F(PreferencesTest, WithoutAListAddingARecentProjectDoesNothing) {
    // LoadPreferences was left out on purpose, so the list pointer is null. The call must neither
    // dereference it nor create a list.
    app.AddRecentProject("/scenes/walk.prj");
    EXPECT_FALSE(app.RecentProjectList);
}

TEST_F(PreferencesTest, SaveAsPutsTheProjectFirstInTheRecentList) {
    ScratchFolder scratch;
    app.LoadPreferences();
    app.AddRecentProject("/scenes/older.prj");
    Project* project = CreateProject("Project1");
    ASSERT_TRUE(project);
    std::string path = (scratch / "Studio.prj").string();
    // The answer has to be scripted before SaveFileAs opens the dialog. The project then reports
    // its new path to the installed app, which puts it ahead of the older entry.
    host->ScriptFileDialogAnswer(path);
    ASSERT_TRUE(project->SaveFileAs());
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(app.RecentProjectList->GetCount(), 2);
    EXPECT_STREQ(app.RecentProjectList->GetEntry(0).CStr(), path.c_str());

    // A cancelled dialog adds nothing.
    host->ScriptFileDialogAnswer(std::nullopt);
    // False tells the caller that nothing was saved, and the list keeps its two entries.
    EXPECT_FALSE(project->SaveFileAs());
    EXPECT_EQ(app.RecentProjectList->GetCount(), 2);
}

} // namespace
