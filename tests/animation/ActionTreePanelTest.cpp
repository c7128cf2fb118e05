// Actions, poses and dope sheets in the project tree, headless: what each kind answers the tree
// and the panel, the folder's New Action and Import, and the commands of the pages of caches,
// placed actions and dope sheets as the panel hands them over.
#include "ActionFileTestSupport.h"
#include "MenuStateRecorder.h"

#include "animation/Action.h"
#include "animation/DopeSheet.h"
#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ChorAction.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessShell.h"
#include "platform/PropertyDialog.h"
#include "platform/UserMessages.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

namespace {

// Fixture for tests that talk to objects the way the property panel does. HeadlessPropertyDialog()
// is one recorder reached through a free function, so texts, checks and selections left in it
// would still be there for the next test; hence the clearing on both sides of a test.
class ActionTreePanel : public ActionFileTest {
protected:
    void SetUp() override {
        ActionFileTest::SetUp();
        HeadlessPropertyDialog().Clear();
    }
    // Mirrors SetUp: the dialog is emptied while the base fixture is still standing, and only then
    // is the base torn down.
    void TearDown() override {
        HeadlessPropertyDialog().Clear();
        ActionFileTest::TearDown();
    }
    // What the panel hands over when the user leaves an edit holding `text`.
    int LeaveEdit(VeskObject& object, int id, const char* text) {
        // The text has to be in the dialog before the command goes out. HandleCommand receives
        // just the control id and the notification, so the object must read what was typed back
        // from the dialog.
        HeadlessPropertyDialog().SetItemText(id, text);
        return object.HandleCommand(id, kNotifyKillFocus);
    }
    // A cache under the Actions folder with `frames` frames and no stride.
    ActionCache* Cache(const char* name, std::int16_t frames) {
        // The folder is the cache's parent, and the tests leave it there and never delete it. The
        // frame count is written straight into the field with no keys behind it, so a later
        // UpdateFrameCount() brings it back to 0.
        ActionCache* cache = ActionCache::ActionCacheInParent(name, folder_);
        cache->frameCount = frames;
        return cache;
    }
};

// Drives one table over all the kinds, so a new kind is covered by adding a row. The objects made
// with plain new have no parent here and must be deleted at the end; the two caches in the folder
// must not be.
TEST_F(ActionTreePanel, EachKindAnswersTheTreeAndThePanelAsItsKind) {
    ActionCache* embedded = Cache("Walk", 10);
    ActionCache* filed = Cache("/tmp/Run.act", 10);
    // Same class as the row above it, but no longer embedded. That alone changes two answers:
    // image 43 in place of 3, and no renaming.
    filed->ClearEmbedded();
    auto* pose = new PoseCache;
    auto* sheetCache = new DopeSheetCache;
    auto* sheet = new DopeSheet;
    auto* entry = new DopeFrame;
    auto* muscles = new MuscleChannelContainer;
    // Made without an owner, so the test holds it and deletes it. The factory returns a pointer
    // that is checked first, because the table below calls through it.
    Action* action = Action::ActionWithOwner(nullptr, embedded);
    ASSERT_NE(action, nullptr);
    auto* chorAction = new ChorAction;
    // One expected answer per query, in the order the loop asks. firstPage is the dialog id of
    // page 0, and caption is a string id, which LoadStringText turns into words after the loop.
    struct Row {
        VeskObject* object;
        int caption, firstPage, pageCount, menu, defaultCommand, image;
        bool renames;
    };
    const Row rows[] = {
        {folder_, 121, 192, 1, 180, -1, 13, false},
        {embedded, 126, 223, 2, 181, 32903, 3, true},
        {filed, 126, 223, 2, 181, 32903, 43, false},
        {pose, 126, 223, 2, 181, 32903, 3, true},
        {action, 126, 222, 1, 157, 32976, 16, true},
        {sheet, 126, 222, 1, 157, 32976, 46, true},
        {sheetCache, 126, 223, 2, 181, 32903, 46, true},
        {entry, 121, 192, 1, 154, -1, 46, false},
        {muscles, 121, 192, 1, 270, -1, 25, false},
        {chorAction, 126, 192, 1, 270, 32976, 3, false},
    };
    for (const Row& row : rows) {
        VeskObject& object = *row.object;
        // The rows carry no label, so the type id is streamed into each failure message to show
        // which kind failed.
        const int type = object.GetTypeId();
        EXPECT_EQ(object.GetPropertyTitleId(), row.caption) << type;
        EXPECT_EQ(object.GetPropertyPages()[0].dialogId, row.firstPage) << type;
        EXPECT_EQ(object.GetPropertyPageCount(), row.pageCount) << type;
        // Page 1 is read only for rows that expect two pages. The count check above does not stop
        // the test, and a kind with a single page has nothing at index 1.
        if (row.pageCount == 2) {
            EXPECT_EQ(object.GetPropertyPages()[0].titleId, 117) << type;
            EXPECT_EQ(object.GetPropertyPages()[1].titleId, 133) << type;
            EXPECT_EQ(object.GetPropertyPages()[1].dialogId, 208) << type;
        }
        EXPECT_EQ(object.GetContextMenuId(), row.menu) << type;
        EXPECT_EQ(object.GetDefaultCommand(), row.defaultCommand) << type;
        EXPECT_EQ(object.GetTreeImage(), row.image) << type;
        EXPECT_EQ(object.CanRename(), row.renames) << type;
    }
    EXPECT_EQ(LoadStringText(126), "Action Properties");
    // A cache that leaves the project file shows the file picture at once.
    embedded->AddToProjectTree(false);
    // The item is already in the tree when the flag changes, and nothing adds or refreshes it
    // afterwards, so picture 43 can only come from ClearEmbedded() itself.
    embedded->ClearEmbedded();
    const HeadlessProjectTree::Item* item = host_->ProjectTree().FindItem(embedded->GetTreeItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->image, 43);
    // The placed action goes first, while the cache it was made from still exists in the folder.
    delete action;
    for (VeskObject* loose :
         std::initializer_list<VeskObject*>{pose, sheetCache, sheet, entry, muscles, chorAction})
        delete loose;
}

TEST_F(ActionTreePanel, NewActionTakesTheFreeNumberAndOpensImportRefusesWhatIsNoAction) {
    // Numbers 1 and 3 are taken and 2 is free, so the new cache must fill the gap as Action2;
    // counting on from the highest would give Action4.
    Cache("Action1", 0);
    Cache("action3", 0);
    ASSERT_NE(project_->GetObjectsFolder()->NewModel(false), nullptr);
    // Forgets whatever the set-up made the workspace record, so the list compared below holds only
    // what New Action opened.
    host_->Workspace().Clear();
    EXPECT_EQ(folder_->HandleCommand(32895, 0), 1);
    auto* made = dynamic_cast<ActionCache*>(folder_->FindChild(String("Action2"), 16));
    ASSERT_NE(made, nullptr);
    // Comparing the whole list proves two things: exactly one window was opened, and it was opened
    // on the new cache.
    EXPECT_EQ(host_->Workspace().WindowsOpened(), std::vector<VeskObject*>{made});

    // The name ends in .act but the content starts with another kind's header, so a refusal has to
    // come from reading the file, not from its extension.
    const String notAnAction = WriteScratch("Notes.act", "[MODELFILE]\r\n[ENDMODELFILE]\r\n");
    // Counted after New Action has run, so Action2 is already included and any difference would
    // come from the imports.
    const int before = CacheCount();
    // The answer is queued before the command, since the dialog is asked for and answered inside
    // HandleCommand.
    host_->ScriptFileDialogAnswer(std::string(notAnAction.CStr()));
    // The command answers 1 although the import fails: it was handled, and the failure is reported
    // through a message.
    EXPECT_EQ(folder_->HandleCommand(32896, 0), 1);
    ASSERT_EQ(host_->FileDialogs().size(), 1u);
    EXPECT_EQ(host_->FileDialogs()[0].title, "Open Action");
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text, "Invalid action file: " + std::string(notAnAction.CStr()));
    EXPECT_EQ(CacheCount(), before);
    // A broken dope sheet says the same of itself and adds nothing either.
    host_->ScriptFileDialogAnswer(std::string(notAnAction.CStr()));
    EXPECT_EQ(folder_->HandleCommand(33059, 0), 1);
    EXPECT_EQ(CacheCount(), before);
    // Two in total: the message of the action import and one more from the dope sheet import.
    EXPECT_EQ(host_->Messages().size(), 2u);
}

// Command 1365 switches the stride on and off. The range is worked out only the first time; later
// it is taken as it stands.
TEST_F(ActionTreePanel, TurningTheStrideOnGivesTheFirstHalfOfTheFramesAndKeepsItAfterwards) {
    ActionCache* cache = Cache("Walk", 25);
    cache->ClearModified();
    // With 25 frames the first half ends at 12, the whole part of 25 / 2. From start 1 that gives
    // 12 - 1 = 11 stride frames, and over the length of 150 a rate of 11 / 150 frames per unit.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(cache->HandleCommand(1365, 0), 1);
        EXPECT_TRUE(cache->options & kActionCacheHasStride) << pass;
        EXPECT_EQ(cache->strideStartFrame, 1.0f);
        EXPECT_EQ(cache->strideEndFrame, 12.0f);
        EXPECT_EQ(cache->strideFrames, 11.0f);
        EXPECT_EQ(cache->strideLength, 150.0f);
        EXPECT_EQ(cache->strideEndPosition.z, 150.0f);
        EXPECT_EQ(cache->strideEndPosition.x, 0.0f);
        EXPECT_FLOAT_EQ(cache->framesPerUnit, 11.0f / 150.0f);
        EXPECT_TRUE(cache->IsModified());
        // Half of 40 would be 20, so if the second pass derived the range anew its end frame would
        // no longer be 12.
        cache->frameCount = 40;
        EXPECT_EQ(cache->HandleCommand(1365, 0), 1);
        EXPECT_FALSE(cache->options & kActionCacheHasStride);
    }
}

TEST_F(ActionTreePanel, StrideEditsHoldStartAndEndInOrderAndALengthOfZeroKeepsTheRate) {
    ActionCache* cache = Cache("Walk", 25);
    cache->HandleCommand(1365, 0);
    // start and end are both given in every case, because an edit of one must leave the other
    // alone even when it is limited by it.
    struct Case {
        int id;
        const char* text;
        float start, end;
    };
    // Start 1 and end 12 to begin with; each case starts where the one before left off.
    const Case cases[] = {
        {61405, "20", 12, 12},   {61405, "0", 1, 12},    {61405, "-3", 1, 12},
        {61405, "5.5", 5.5, 12}, {61406, "3", 5.5, 5.5}, {61406, "30", 5.5, 30},
        {61405, "abc", 1, 30},   {61406, "nan", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeaveEdit(*cache, c.id, c.text), 1);
        EXPECT_EQ(cache->strideStartFrame, c.start) << c.id << " " << c.text;
        EXPECT_EQ(cache->strideEndFrame, c.end) << c.id << " " << c.text;
        EXPECT_EQ(cache->strideFrames, c.end - c.start) << c.id << " " << c.text;
        // The length stays 150 through the whole loop, so the rate follows the range alone. It
        // falls to 0 when start and end meet, as in the first case.
        EXPECT_FLOAT_EQ(cache->framesPerUnit, (c.end - c.start) / 150.0f) << c.text;
    }
    // The last case left start at 1, so end 21 makes 20 stride frames. With the length of 200 set
    // next, the rate is 20 / 200 = 0.1.
    LeaveEdit(*cache, 61406, "21");
    EXPECT_EQ(LeaveEdit(*cache, 1435, "200"), 1);
    EXPECT_EQ(cache->strideLength, 200.0f);
    EXPECT_EQ(cache->strideEndPosition.z, 200.0f);
    EXPECT_FLOAT_EQ(cache->framesPerUnit, 0.1f);
    // An infinite length and a word are both stored as 0, like a typed 0. Dividing the 20 frames
    // by that would give an infinite rate, so the last good rate of 0.1 has to stay.
    for (const char* zero : {"0", "inf", "x"}) {
        EXPECT_EQ(LeaveEdit(*cache, 1435, zero), 1);
        EXPECT_EQ(cache->strideLength, 0.0f) << zero;
        EXPECT_TRUE(std::isfinite(cache->framesPerUnit)) << zero;
        EXPECT_FLOAT_EQ(cache->framesPerUnit, 0.1f) << zero;
        // The range shrinks to 21 - 11 = 10 frames while the length is still 0, which must not
        // touch the rate either. Start then returns to 1 so that the next round begins from the
        // same range.
        EXPECT_EQ(LeaveEdit(*cache, 61405, "11"), 1);
        EXPECT_FLOAT_EQ(cache->framesPerUnit, 0.1f) << zero;
        LeaveEdit(*cache, 61405, "1");
    }
    // Typing alone changes nothing until the edit is left.
    HeadlessPropertyDialog().SetItemText(1435, "300");
    // The answer 0 means the notification was not taken, and the length is still the 0 left by the
    // loop.
    EXPECT_EQ(cache->HandleCommand(1435, kNotifyTextChange), 0);
    EXPECT_EQ(cache->strideLength, 0.0f);
}

// The scale settings are saved with the action: each change marks it, so that an action kept
// in a file of its own is written again.
TEST_F(ActionTreePanel, ScaleSettingsMarkTheActionAndTheBoneIsChosenFromItsChannels) {
    ActionCache* cache = Cache("Walk", 10);
    // The bone list is built from the names of the cache's channels, in the order in which they
    // were appended, so index 0 is Hip and index 1 is Knee.
    for (const char* name : {"Hip", "Knee"}) {
        auto* channel = new SkeletalChannel;
        channel->SetName(String(name));
        cache->AppendChild(channel);
    }
    PropertyDialogRecorder& panel = HeadlessPropertyDialog();
    // The page has to be declared as shown before the panel is filled, so that the fill addresses
    // the controls of page 223.
    panel.SetShownPageId(223);
    cache->FillPropertyPanel(-1);
    EXPECT_EQ(panel.Find(1364)->items, (std::vector<std::string>{"Hip", "Knee"}));
    // Scaling is still off, so the list is filled but greyed, and with no bone name stored nothing
    // is selected in it.
    EXPECT_FALSE(panel.Find(1364)->enabled);
    EXPECT_EQ(panel.GetCurSel(1364), -1);

    cache->ClearModified();
    // A selection change without a selection must leave the action unmarked, otherwise a cache
    // would be saved again for nothing.
    EXPECT_EQ(cache->HandleCommand(1364, kNotifySelectionChange), 0) << "nothing chosen";
    EXPECT_FALSE(cache->IsModified());
    // The order matters, as the settings build on each other: 1389 turns scaling on, 1020 adds
    // scaling by position, and 1019 takes that addition off again while scaling stays on.
    const std::pair<int, std::uint32_t> toggles[] = {
        {1389, kActionCacheScale}, {1020, kActionCacheScaleByPosition}, {1019, 0}};
    for (const auto& [id, options] : toggles) {
        cache->ClearModified();
        EXPECT_EQ(cache->HandleCommand(id, kNotifyClicked), 1) << id;
        // Masked to the two scale bits, so other options of the cache cannot disturb the
        // comparison. The scale bit is expected after all three clicks.
        EXPECT_EQ(cache->options & (kActionCacheScale | kActionCacheScaleByPosition),
                  kActionCacheScale | options)
            << id;
        EXPECT_TRUE(cache->IsModified()) << id;
    }
    // The test does not fill the panel again after the clicks, so the command itself must have
    // enabled the list.
    EXPECT_TRUE(panel.Find(1364)->enabled);
    panel.SetCurSel(1364, 1);
    cache->ClearModified();
    EXPECT_EQ(cache->HandleCommand(1364, kNotifySelectionChange), 1);
    EXPECT_STREQ(cache->scaleBoneName.CStr(), "Knee");
    EXPECT_TRUE(cache->IsModified());
    EXPECT_EQ(cache->scaleStandard, 0.0f) << "no user to measure on";
}

// Edits reach two objects: the range and crop belong to the placed action, while the frame count
// on the same page belongs to its cache.
TEST_F(ActionTreePanel, ThePlacedActionsPageSetsItsRangeAndRetitlesItsItem) {
    ActionCache* cache = Cache("Walk", 30);
    Action* action = Action::ActionWithOwner(nullptr, cache);
    ASSERT_NE(action, nullptr);
    // The item is put in the tree before the edits, so the text checked further down shows that an
    // edit renews an existing item.
    action->AddToProjectTree(false);
    action->ClearModified();
    EXPECT_EQ(LeaveEdit(*action, 1194, "11"), 1);
    // The end frame is not stored as such but turned into a length, counting both ends: 40 - 11 +
    // 1 = 30.
    EXPECT_EQ(LeaveEdit(*action, 1195, "40"), 1);
    EXPECT_EQ(action->length, 30);
    EXPECT_TRUE(action->IsModified());
    const std::string title = action->GetTitle().CStr();
    // The last six characters are exactly 11-40], which leaves the front of the title out of this
    // check.
    EXPECT_EQ(title.substr(title.size() - 6), "11-40]") << title;
    const HeadlessProjectTree::Item* item = host_->ProjectTree().FindItem(action->GetTreeItem());
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->text.find("[11-40]"), std::string::npos) << item->text;

    struct Case {
        int id;
        const char* text;
        // A pointer to member lets one loop check a different field of the action in each case.
        std::int16_t Action::*field;
        std::int16_t expected;
    };
    // Text becomes a 16-bit number by dropping the fraction towards zero (4.9 to 4, -2.5 to -2)
    // and by stopping at the limits: 99999 becomes 32767 and -1e9 becomes -32768, with no wrapping
    // round. A word counts as 0.
    const Case cases[] = {
        {1192, "4.9", &Action::cropStart, 4},    {1193, "-2.5", &Action::cropEnd, -2},
        {1191, "99999", &Action::length, 32767}, {1194, "-1e9", &Action::startFrame, -32768},
        {1191, "word", &Action::length, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeaveEdit(*action, c.id, c.text), 1);
        EXPECT_EQ(action->*c.field, c.expected) << c.id << " " << c.text;
    }
    EXPECT_EQ(LeaveEdit(*action, 1190, "45"), 1);
    EXPECT_EQ(cache->frameCount, 45) << "until the keys are next counted";
    // The cache has no channels and so no keys to count, which replaces the typed 45 with 0.
    cache->UpdateFrameCount();
    EXPECT_EQ(cache->frameCount, 0);

    // Each check box flips its own bit, so a second command takes it off again. Setting the bit
    // must also mark the action.
    for (std::uint32_t bit : {kActionOverlapping, kActionUseStride}) {
        const int id = bit == kActionOverlapping ? 1026 : 1363;
        action->ClearModified();
        EXPECT_EQ(action->HandleCommand(id, 0), 1);
        EXPECT_TRUE(action->actionFlags & bit);
        EXPECT_TRUE(action->IsModified());
        action->HandleCommand(id, 0);
        EXPECT_FALSE(action->actionFlags & bit);
    }
    cache->AddToProjectTree(false);
    // Moves the selection away first, so that finding the cache selected afterwards is the work of
    // command 32976.
    host_->ProjectTree().SelectItem(0);
    EXPECT_EQ(action->HandleCommand(32976, 0), 1);
    EXPECT_EQ(host_->ProjectTree().GetSelectedItem(), cache->GetTreeItem());
    EXPECT_EQ(action->HandleCommand(32904, 0), 0) << "Save is the cache's";
    delete action;
}

TEST_F(ActionTreePanel, ADopeSheetsPageSetsItsCacheAndRangeAndItsCacheClearsAndGreysItsMenu) {
    auto* cache = new DopeSheetCache;
    folder_->AppendChild(cache);
    cache->SetName(String("Blink"));
    auto* sheet = new DopeSheet;
    // Ties the sheet to the cache, which is how an edit on the sheet's page can reach the cache's
    // frame count.
    sheet->TakeCache(cache);
    cache->ClearModified();
    sheet->ClearModified();
    // The typed count lands in the cache but marks neither object: as the refill below shows, it
    // is replaced by a count of the entries.
    EXPECT_EQ(LeaveEdit(*sheet, 1190, "48"), 1);
    EXPECT_EQ(cache->frameCount, 48);
    EXPECT_FALSE(cache->IsModified());
    EXPECT_FALSE(sheet->IsModified());
    const std::pair<int, std::int16_t DopeSheet::*> edits[] = {{1191, &DopeSheet::length},
                                                               {1192, &DopeSheet::cropStart},
                                                               {1193, &DopeSheet::cropEnd},
                                                               {1194, &DopeSheet::startFrame}};
    // All four fields get 7. With start 7 and length 7 the last frame is 7 + 7 - 1 = 13, which
    // gives the [7-13] of the title.
    for (const auto& [id, field] : edits) {
        EXPECT_EQ(LeaveEdit(*sheet, id, "7"), 1);
        EXPECT_EQ(sheet->*field, 7) << id;
    }
    EXPECT_TRUE(sheet->IsModified()) << "a sheet's timing is saved with its choreography";
    EXPECT_STREQ(sheet->GetTitle().CStr(), "Shortcut to Blink [7-13]");
    EXPECT_EQ(LeaveEdit(*sheet, 1195, "9"), 0) << "a sheet has no end frame to set";
    EXPECT_EQ(sheet->HandleCommand(1026, 0), 0);

    HeadlessPropertyDialog().SetShownPageId(223);
    cache->FillPropertyPanel(-1);
    // Filling the page counts again, so the 48 typed earlier is gone; the cache has no entries
    // yet.
    EXPECT_EQ(HeadlessPropertyDialog().GetItemText(1190), "0") << "counted from its entries";

    // Save As, Export and Import Rotoscope, which a dope sheet does not answer, are always
    // greyed.
    const std::set<int> unanswered = {32905, 32906, 32948};
    MenuStateRecorder empty;
    // Taken out of the project file before the menu is asked for, so both recordings below
    // describe a sheet kept on its own.
    cache->ClearEmbedded();
    cache->UpdateMenu(empty);
    std::set<int> greyed = unanswered;
    // These three are greyed only while the sheet has no entries. One appended entry is enough to
    // leave just the unanswered ones.
    greyed.insert({32904, 32946, 32894});
    EXPECT_EQ(empty.greyed, greyed);
    cache->AppendChild(new DopeFrame);
    MenuStateRecorder filled;
    cache->UpdateMenu(filled);
    EXPECT_EQ(filled.greyed, unanswered);
    cache->ClearModified();
    EXPECT_EQ(cache->HandleCommand(32894, 0), 1);
    EXPECT_TRUE(cache->IsModified());
    EXPECT_NE(cache->GetFirstChild(), nullptr) << "Clear binds the sheets again; entries stay";
    EXPECT_EQ(cache->HandleCommand(32904, 0), 0);
    // The sheet was never given a parent, so the test deletes it; the cache stays with the folder.
    delete sheet;
}

// Sets the flags directly for each state and refills the page, then works the page's buttons and
// reads the flags back.
TEST_F(ActionTreePanel, TheFilePageFollowsWhereTheCacheIsKept) {
    ActionCache* cache = Cache("Walk", 10);
    PropertyDialogRecorder& panel = HeadlessPropertyDialog();
    panel.SetShownPageId(208);
    struct Case {
        bool embedded, binary, hasFile;
    };
    // Embedded, kept in a binary file, and neither embedded nor backed by a file. The last one
    // matters for 1141, which is then checked and yet greyed, because its being enabled depends on
    // HasFile and not on the embedded flag.
    for (const Case& c :
         {Case{true, false, false}, Case{false, true, true}, Case{false, false, false}}) {
        c.embedded ? cache->SetEmbedded() : cache->ClearEmbedded();
        c.binary ? cache->SetFlags(ObjectFlags::Binary) : cache->ClearFlags(ObjectFlags::Binary);
        c.hasFile ? cache->SetFlags(ObjectFlags::HasFile) : cache->ClearFlags(ObjectFlags::HasFile);
        cache->FillPropertyPanel(-1);
        EXPECT_EQ(panel.IsDlgButtonChecked(1142), c.embedded ? 1 : 0);
        EXPECT_EQ(panel.IsDlgButtonChecked(1141), c.embedded ? 0 : 1);
        EXPECT_EQ(panel.IsDlgButtonChecked(1143), c.binary ? 1 : 0);
        for (int control : {1161, 1217, 1139, 1143})
            EXPECT_EQ(panel.Find(control)->enabled, !c.embedded) << control;
        EXPECT_EQ(panel.Find(1141)->enabled, c.hasFile);
    }
    // The last case left the cache outside the project file, so the click on 1142 is a real change
    // and must mark it.
    cache->ClearModified();
    EXPECT_EQ(cache->HandleCommand(1142, 0), 1);
    EXPECT_TRUE(cache->IsEmbedded());
    EXPECT_TRUE(cache->IsModified());
    // The format buttons show the flag again and change nothing.
    panel.CheckDlgButton(1143, 1);
    EXPECT_EQ(cache->HandleCommand(1143, 0), 1);
    EXPECT_FALSE(cache->HasFlags(ObjectFlags::Binary));
    EXPECT_EQ(panel.IsDlgButtonChecked(1143), 0);

    // Choosing a file changes only what the cache says of itself: the path becomes its name,
    // HasFile is set and it stops being embedded. The disk is not touched at this point.
    const std::string chosen = (scratch_ / "Walk.act").string();
    host_->ScriptFileDialogAnswer(chosen);
    EXPECT_EQ(cache->HandleCommand(1276, 0), 1);
    EXPECT_EQ(host_->FileDialogs().back().title, "Save Action As");
    EXPECT_STREQ(cache->GetName().CStr(), chosen.c_str());
    EXPECT_TRUE(cache->HasFlags(ObjectFlags::HasFile));
    EXPECT_FALSE(cache->IsEmbedded());
    EXPECT_EQ(panel.GetItemText(1161), chosen);
    EXPECT_FALSE(std::filesystem::exists(chosen)) << "written by the next save";
}

TEST_F(ActionTreePanel, ExportAsksForAMotionFileAndSelectingTheCacheAsksTheViewsForItsGuides) {
    ActionCache* cache = Cache("Walk", 10);
    host_->ScriptFileDialogAnswer((scratch_ / "Walk.mot").string());
    EXPECT_EQ(cache->HandleCommand(32906, 0), 1);
    ASSERT_EQ(host_->FileDialogs().size(), 1u);
    EXPECT_EQ(host_->FileDialogs()[0].title, "Export Action As");
    EXPECT_EQ(host_->FileDialogs()[0].filter, "Motion Files (*.mot)|*.MOT||");
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.Path()));
    // No value stands for a dialog that was cancelled, which Export() reports as false.
    host_->ScriptFileDialogAnswer(std::nullopt);
    EXPECT_FALSE(cache->Export());

    using Request = WorkspaceHost::ViewRequest;
    // The cache needs a tree item before it can be selected. The workspace record is cleared after
    // that, so only the requests made by Select() are compared.
    cache->AddToProjectTree(false);
    host_->Workspace().Clear();
    cache->Select();
    EXPECT_EQ(host_->ProjectTree().GetSelectedItem(), cache->GetTreeItem());
    std::vector<Request> asked;
    for (const auto& [object, request] : host_->Workspace().ViewRequests()) {
        EXPECT_EQ(object, cache);
        asked.push_back(request);
    }
    // The order is checked as well as the set. The guides are requested after the dirty rectangles
    // are reset and before the final RenderDirty. The request is made even though this cache has
    // no stride.
    EXPECT_EQ(asked, (std::vector<Request>{Request::NotifyRenderers, Request::RenderWholeViews,
                                           Request::Present, Request::ResetDirtyRects,
                                           Request::DrawStrideGuides, Request::SelectInViews,
                                           Request::UpdateManipulators, Request::RenderDirty}));
    host_->Workspace().Clear();
    cache->Deselect();
    asked.clear();
    for (const auto& entry : host_->Workspace().ViewRequests())
        asked.push_back(entry.second);
    // Deselecting asks for less: it neither renders whole views nor updates the manipulators, and
    // it releases the object in the views where Select() took hold of it.
    EXPECT_EQ(asked, (std::vector<Request>{Request::Present, Request::ResetDirtyRects,
                                           Request::DrawStrideGuides, Request::ReleaseInViews,
                                           Request::RenderDirty}));
}

} // namespace
