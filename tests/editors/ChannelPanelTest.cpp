// A channel's and a channel item's pages on the real property panel off screen: the check list
// of item slots, keying from the value field, the item's interpolation, repeat and Hidden, and
// the deletions that tell the channel documents.
#include "PlainObject.h"
#include "TestSupport.h"
#include "animation/Channel.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/MemoryPool.h"
#include "platform/Profile.h"
#include "shell/PropertyPanelFixture.h"
#include "shell/core/ShellWorkspace.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test builds an owner with one three-slot channel, acts on it and compares the model with
// what the panel shows. Most of them first call Show for the channel or an item, then work the
// page's widgets as a user would. Edits run from widget to object to item and back into the row
// states and field text. The host supplies scripted answers to questions and keeps the messages
// and view requests that the tests count afterwards.
const String kPanelChannelNames[3] = {String("Alpha"), String("Beta"), String("Gamma")};
constexpr float kPanelChannelDefaults[3] = {0, 1, 2};

class ChannelPanelTest : public PropertyPanelFixture {
protected:
    void SetUp() override {
        PropertyPanelFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it is checked here.
        // Returning early keeps owner null, which TearDown allows for.
        if (HasFatalFailure())
            return;
        owner = new PlainObject;
        channel = new Channel("Lid", 3, kPanelChannelNames, kPanelChannelDefaults, GeneralAlloc,
                              GeneralFree);
        owner->AppendChild(channel);
    }
    void TearDown() override {
        // An object's children outlive it (they move up to its parent): they go first.
        if (owner) {
            // The loop relies on a deleted child leaving its owner's list; otherwise GetFirstChild
            // would return the freed object again.
            while (VeskObject* child = owner->GetFirstChild())
                delete child;
            delete owner;
        }
        PropertyPanelFixture::TearDown();
    }
    QListWidget* List() { return qobject_cast<QListWidget*>(Control(Channel::kControlItemList)); }
    QLineEdit* ValueEdit() { return qobject_cast<QLineEdit*>(Control(Channel::kControlValue)); }
    // The rows' check states as the object reads them: 1 checked, 2 indeterminate.
    std::vector<int> RowStates() {
        // After a page set-up the tests expect 0 for a slot without an item, 1 for an item without
        // keys and 2 for one with keys.
        std::vector<int> states;
        for (int row = 0; row < List()->count(); ++row)
            states.push_back(
                main->PropertyPanel().Dialog().GetItemCheck(Channel::kControlItemList, row));
        return states;
    }
    // The user clicks the row's check box to the state given.
    void Check(int row, Qt::CheckState state) { List()->item(row)->setCheckState(state); }
    // Only addresses are compared and the object is never read, so a pointer to an already deleted
    // object may be passed.
    int DocumentRequestsFor(VeskObject* object) {
        int count = 0;
        for (const auto& [target, request] : host.Workspace().ViewRequests())
            if (target == object && request == WorkspaceHost::ViewRequest::DropFromChannelDocuments)
                ++count;
        return count;
    }

    PlainObject* owner = nullptr;
    Channel* channel = nullptr;
};

TEST_F(ChannelPanelTest, TheCheckListMakesItemsAndDeletesEmptyOnesSilently) {
    Show(channel);
    ASSERT_NE(List(), nullptr);
    ASSERT_EQ(List()->count(), 3);
    EXPECT_EQ(List()->item(1)->text(), "Beta");
    EXPECT_EQ(RowStates(), (std::vector<int>{0, 0, 0}));

    Check(1, Qt::Checked);
    ChannelItem* made = channel->FindItem(1);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->HasKeys());
    // The next set-up shows an item without keys half checked.
    channel->InitPropertyPage(Channel::kChannelPage);
    EXPECT_EQ(RowStates(), (std::vector<int>{0, 1, 0}));

    Check(1, Qt::Unchecked);
    EXPECT_EQ(channel->FindItem(1), nullptr);
    EXPECT_EQ(RowStates(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(ChannelPanelTest, UncheckingAnItemWithKeysAsksFirst) {
    // The key exists before Show, so the page's first set-up already finds slot 2 filled.
    channel->SetItemKey(2, 5, 3);
    Show(channel);
    EXPECT_EQ(RowStates(), (std::vector<int>{0, 0, 2}));
    // The answer has to be scripted first, because the question comes up while setCheckState is
    // still running.
    host.ScriptMessageAnswer(kAnswerNo);
    Check(2, Qt::Unchecked);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text,
              "This channel item contains data.\nAre your sure you want to delete it?");
    EXPECT_EQ(host.Messages()[0].kind, kMessageYesNo);
    ASSERT_NE(channel->FindItem(2), nullptr);
    // The click had already cleared the box, so after No the row must be put back to 2.
    EXPECT_EQ(RowStates(), (std::vector<int>{0, 0, 2}));

    ChannelItem* item = channel->FindItem(2);
    host.ScriptMessageAnswer(kAnswerYes);
    Check(2, Qt::Unchecked);
    // Messages accumulate over the test: one from the refused uncheck and one from this.
    EXPECT_EQ(host.Messages().size(), 2u);
    EXPECT_EQ(channel->FindItem(2), nullptr);
    EXPECT_EQ(RowStates(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(DocumentRequestsFor(item), 1);
}

TEST_F(ChannelPanelTest, TheValueFieldKeysTheSelectedSlotAtTheCurrentFrame) {
    // Set beforehand so that its absence after the edit shows that keying cleared it.
    owner->SetFlags(ObjectFlags::Evaluated);
    Show(channel);
    EXPECT_FALSE(ValueEdit()->isEnabled());
    EXPECT_EQ(ValueEdit()->text(), " ");

    main->GetFrameBar().SetFrame(10);
    List()->setCurrentRow(2);
    EXPECT_TRUE(ValueEdit()->isEnabled());
    // Slot 2 has no item yet, so the field shows the channel's default for it, 2.
    EXPECT_EQ(ValueEdit()->text(), "2.00");
    ValueEdit()->setFocus();
    ValueEdit()->selectAll();
    QTest::keyClicks(ValueEdit(), "12.5");
    // Tab takes the focus from the field, which commits the typed text.
    QTest::keyClick(ValueEdit(), Qt::Key_Tab);

    ChannelItem* item = channel->FindItem(2);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->FindKeyAt(10), nullptr);
    EXPECT_FLOAT_EQ(item->FindKeyAt(10)->value, 12.5f);
    EXPECT_EQ(RowStates(), (std::vector<int>{0, 0, 2}));
    EXPECT_FALSE(owner->HasFlags(ObjectFlags::Evaluated));
    EXPECT_EQ(ValueEdit()->text(), "12.50");

    // Text that is no number keys 0.
    ValueEdit()->setFocus();
    ValueEdit()->selectAll();
    // Common number parsers read "inf" as infinity, so this checks that no infinite value reaches
    // the key. The key already holds 12.5, so reading 0 proves it was overwritten.
    QTest::keyClicks(ValueEdit(), "inf");
    QTest::keyClick(ValueEdit(), Qt::Key_Tab);
    EXPECT_FLOAT_EQ(item->FindKeyAt(10)->value, 0.0f);
}

TEST_F(ChannelPanelTest, TheItemPageChangesAndShowsInterpolationRepeatAndHidden) {
    // The slot is still empty here; GetItem makes the item, whereas FindItem would return null.
    ChannelItem* item = channel->GetItem(0);
    ASSERT_NE(item, nullptr);
    Show(item);
    struct Case {
        int control;
        int interpolation;
        bool repeat;
        bool visible;
    };
    // The steps build on each other: interpolation stays 3 after 1021, the first 1352 turns repeat
    // on and the last turns it off, and the item stays hidden after 1354.
    const Case cases[] = {
        {1019, 1, false, true}, {1020, 2, false, true}, {1021, 3, false, true},
        {1352, 3, true, true},  {1354, 3, true, false}, {1352, 3, false, false},
    };
    for (const Case& step : cases) {
        // Cleared before each click, so the modified mark checked below comes from that step
        // alone.
        item->ClearModified();
        static_cast<QAbstractButton*>(Control(step.control))->click();
        EXPECT_EQ(item->GetDefaultInterpolation(), step.interpolation) << step.control;
        EXPECT_EQ(item->IsRepeat(), step.repeat) << step.control;
        EXPECT_EQ(item->IsVisible(), step.visible) << step.control;
        EXPECT_TRUE(item->IsModified()) << step.control;
    }
    // The loop ended with 3, no repeat and hidden. These setters reverse all three, so the buttons
    // can only match if FillPropertyPanel reads the item again.
    item->SetDefaultInterpolation(1);
    item->SetRepeat(true);
    item->SetVisible(true);
    item->FillPropertyPanel(-1);
    auto checked = [&](int id) { return static_cast<QAbstractButton*>(Control(id))->isChecked(); };
    EXPECT_TRUE(checked(1019));
    EXPECT_FALSE(checked(1021));
    EXPECT_TRUE(checked(1352));
    // This button stands for Hidden, so it is unchecked while IsVisible is true.
    EXPECT_FALSE(checked(1354));
}

TEST_F(ChannelPanelTest, DeletingAChannelTellsTheChannelDocuments) {
    owner->SetFlags(ObjectFlags::Evaluated);
    // Keeps the address for the request count, since channel is set to null once Delete succeeds.
    Channel* deleted = channel;
    const int result = channel->Delete();
    if (result)
        channel = nullptr;
    EXPECT_EQ(result, 1);
    // TearDown goes by the owner's children, so a channel removed here is not deleted twice.
    EXPECT_EQ(owner->GetFirstChild(), nullptr);
    EXPECT_FALSE(owner->HasFlags(ObjectFlags::Evaluated));
    EXPECT_EQ(DocumentRequestsFor(deleted), 1);
}

} // namespace
