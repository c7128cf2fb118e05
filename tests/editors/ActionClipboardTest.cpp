// Cut, Copy and Paste in Lift's action window, off screen: the Edit menu and Ctrl+X, Ctrl+C and
// Ctrl+V, which items and points one frame copies, what Cut removes, constraints pasted into a
// channel, and a snapshot of Box pasted into an action of another model.
#include "ActionWindowFixture.h"
#include "TestSupport.h"

#include "animation/ActionCacheContainer.h"
#include "animation/ChannelItem.h"
#include "animation/Constraint.h"
#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "editors/ActionClipboard.h"
#include "editors/ui/ActionDocTemplate.h"
#include "framework/CMenu.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/GroupObject.h"
#include "model/ObjectCacheContainer.h"
#include "platform/ids/CommandIds.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CVeskEdit.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kActionWindowMenu = 145;

class ActionClipboardTest : public ActionWindowFixture {
protected:
    // The frame bar's time as typed into its edit (the document's time stays).
    void TypeFrame(const char* frame) {
        main->GetFrameBar().Edit().setText(frame);
        ASSERT_EQ(main->GetFrameBar().GetFrame(), QString(frame).toFloat());
    }
    // Chooses the item of the action window's Edit menu (145) as the menu bar runs a menu: the
    // pop-up's items updated along the active view's route, then the item chosen when enabled.
    // False when it is greyed.
    bool ChooseFromEditMenu(int command) {
        std::unique_ptr<CMenu> menu = CMenu::LoadMenu(kActionWindowMenu);
        EXPECT_NE(menu, nullptr);
        CMenu* edit = menu ? menu->GetSubMenu(1) : nullptr;
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return false;
        EXPECT_EQ(edit->GetQMenu()->title(), "&Edit");
        edit->UpdateItems(main->Route());
        QAction* item = edit->FindItem(command);
        EXPECT_NE(item, nullptr) << command;
        if (!item || !item->isEnabled())
            return false;
        main->SendCommand(CMenu::CommandOf(item));
        QApplication::processEvents();
        return true;
    }
    // The Standard bar's button of the command, as the bar shows it when the program is idle.
    QAction* StandardButton(int command) {
        main->UpdateCommandUI();
        for (QAction* button : main->StandardBar().actions())
            if (button->data().toInt() == command)
                return button;
        ADD_FAILURE() << command;
        return nullptr;
    }
    void PressInView(Qt::Key key) {
        QTest::keyClick(view->GetViewWindow(), key, Qt::ControlModifier);
        QApplication::processEvents();
    }
    // The points become the current selection, as a click and Shift clicks make it.
    void SelectPoints(std::initializer_list<ControlPoint*> points) {
        ListNode* list = nullptr;
        for (ControlPoint* point : points)
            PrependCPNode(list, point);
        document->MakeGroupFromCPs(list);
    }
    ControlPoint* BoxPoint(std::uint32_t cpid) const { return FindCPByID(box->splines, cpid); }
    static SkeletalChannel* CopiedBone(const char* name) {
        PoseCache* copied = GetActionClipboard();
        return copied ? static_cast<SkeletalChannel*>(
                            copied->FindChild(String(name), SkeletalChannel::kTypeId))
                      : nullptr;
    }
    static bool KeyedAt(const Channel& channel, int item, float frame) {
        ChannelItem* slot = channel.FindItem(item);
        return slot && slot->FindKeyAt(frame);
    }
};

// Each of the nine items of the channel has keys and reads `value` at `frame`.
void ExpectNineItems(const Channel& channel, float frame, float value) {
    for (int item = 0; item < kMuscleItemCount; ++item) {
        bool hasKeys = false;
        EXPECT_FLOAT_EQ(channel.GetItemValueKeyed(item, frame, hasKeys), value) << item;
        EXPECT_TRUE(hasKeys) << item;
    }
}

TEST_F(ActionClipboardTest, EditMenuAndKeysCopyOneFrameOfTheKeyedItemsAndPasteItElsewhere) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    // Nothing copied yet: Paste is greyed in the menu and Ctrl+V changes nothing.
    EXPECT_TRUE(UpdateOf(*view, kCommandCut).enabled);
    EXPECT_TRUE(UpdateOf(*view, kCommandCopy).enabled);
    EXPECT_FALSE(UpdateOf(*view, kCommandPaste).enabled);
    EXPECT_FALSE(ChooseFromEditMenu(kCommandPaste));
    ASSERT_NE(StandardButton(kCommandPaste), nullptr);
    EXPECT_FALSE(StandardButton(kCommandPaste)->isEnabled());
    EXPECT_TRUE(StandardButton(kCommandCopy)->isEnabled());
    ASSERT_NO_FATAL_FAILURE(TypeFrame("10"));
    PressInView(Qt::Key_V);
    EXPECT_EQ(GetActionClipboard(), nullptr);
    EXPECT_FALSE(KeyedAt(*LiftChannel("Base"), kItemYTranslate, 10));

    // Ctrl+C at 30 holds Lift's two keyed items there, at frame 1, and nothing else.
    ASSERT_NO_FATAL_FAILURE(TypeFrame("30"));
    PressInView(Qt::Key_C);
    ASSERT_NE(GetActionClipboard(), nullptr);
    EXPECT_TRUE(UpdateOf(*view, kCommandPaste).enabled);
    EXPECT_TRUE(StandardButton(kCommandPaste)->isEnabled());
    EXPECT_EQ(GetActionClipboard()->GetTreeItem(), 0u);
    SkeletalChannel* base = CopiedBone("Base");
    SkeletalChannel* lid = CopiedBone("Lid");
    ASSERT_TRUE(base && lid);
    EXPECT_EQ(base->GetTreeItem(), 0u);
    for (int item = 0; item < kSkeletalItemCount; ++item) {
        EXPECT_EQ(base->FindItem(item) != nullptr, item == kItemYTranslate) << item;
        EXPECT_EQ(lid->FindItem(item) != nullptr, item == kItemYOrient) << item;
    }
    EXPECT_FLOAT_EQ(base->GetItemValue(kItemYTranslate, 1), 29);
    EXPECT_FLOAT_EQ(lid->GetItemValue(kItemYOrient, 1), 100);
    EXPECT_EQ(
        GetActionClipboard()->FindChild(String("Muscle Channels"), MuscleChannelContainer::kTypeId),
        nullptr);

    // Edit > Paste at 10 keys both there; no other item appears.
    ASSERT_NO_FATAL_FAILURE(TypeFrame("10"));
    ASSERT_TRUE(ChooseFromEditMenu(kCommandPaste));
    ASSERT_TRUE(KeyedAt(*LiftChannel("Base"), kItemYTranslate, 10));
    ASSERT_TRUE(KeyedAt(*LiftChannel("Lid"), kItemYOrient, 10));
    EXPECT_FLOAT_EQ(LiftChannel("Base")->GetItemValue(kItemYTranslate, 10), 29);
    EXPECT_FLOAT_EQ(LiftChannel("Lid")->GetItemValue(kItemYOrient, 10), 100);
    EXPECT_EQ(LiftChannel("Base")->FindItem(kItemXTranslate), nullptr);
    // Pasting leaves the snapshot for the next paste.
    ASSERT_NO_FATAL_FAILURE(TypeFrame("20"));
    PressInView(Qt::Key_V);
    EXPECT_FLOAT_EQ(LiftChannel("Lid")->GetItemValue(kItemYOrient, 20), 100);
}

TEST_F(ActionClipboardTest, CutRemovesTheKeysOfTheWholeFrameOnlyAndKeepsTheChannels) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    SkeletalChannel* lid = LiftChannel("Lid");
    lid->SetItemKey(kItemYOrient, 7, 20);
    lid->SetItemKey(kItemYOrient, 8, 30);
    lid->SetItemKey(kItemXTranslate, 7, 2);
    const float atCut = lid->GetItemValue(kItemYOrient, 7.6f);
    ASSERT_NO_FATAL_FAILURE(TypeFrame("7.6"));
    PressInView(Qt::Key_X);

    // The snapshot is of 7.6; the keys at 7 went, those at 1, 8 and 30 stay.
    ASSERT_NE(CopiedBone("Lid"), nullptr);
    EXPECT_FLOAT_EQ(CopiedBone("Lid")->GetItemValue(kItemYOrient, 1), atCut);
    EXPECT_FALSE(KeyedAt(*lid, kItemYOrient, 7));
    for (float kept : {1.0f, 8.0f, 30.0f})
        EXPECT_TRUE(KeyedAt(*lid, kItemYOrient, kept)) << kept;
    EXPECT_TRUE(KeyedAt(*LiftChannel("Base"), kItemYTranslate, 30));
    // X-Translate keeps its first key; Edit > Cut at 1 then leaves it no key, and it goes, while
    // Lid's channel stays with what it still keys.
    EXPECT_TRUE(KeyedAt(*lid, kItemXTranslate, 1));
    ASSERT_NO_FATAL_FAILURE(TypeFrame("1"));
    ASSERT_TRUE(ChooseFromEditMenu(kCommandCut));
    EXPECT_EQ(lid->FindItem(kItemXTranslate), nullptr);
    EXPECT_EQ(LiftChannel("Lid"), lid);
    EXPECT_TRUE(KeyedAt(*lid, kItemYOrient, 30));
    // At a frame typed beyond the 16-bit frames, Cut removes nothing.
    ASSERT_NO_FATAL_FAILURE(TypeFrame("100000"));
    PressInView(Qt::Key_X);
    EXPECT_TRUE(KeyedAt(*lid, kItemYOrient, 30));
    EXPECT_TRUE(KeyedAt(*lid, kItemYOrient, 8));
}

TEST_F(ActionClipboardTest, SelectedPointsAreCopiedAtTheDocumentsTimeAndUnanimatedOnesAsRest) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    ControlPoint* animated = BoxPoint(3);
    ControlPoint* resting = BoxPoint(13);
    ASSERT_TRUE(animated && resting);
    MuscleChannel* moving = FindOrCreateChannel(lift, *animated->StackHead(), document->action);
    ASSERT_NE(moving, nullptr);
    moving->SetItemKey(1, 1, 0);
    moving->SetItemKey(1, 30, 6);

    // No selection: the bones only, though the action has muscle channels.
    PressInView(Qt::Key_C);
    ASSERT_NE(GetActionClipboard(), nullptr);
    EXPECT_NE(CopiedBone("Base"), nullptr);
    EXPECT_EQ(
        GetActionClipboard()->FindChild(String("Muscle Channels"), MuscleChannelContainer::kTypeId),
        nullptr);

    // The window at 20, the frame bar at 5: bones are read at 5, points at 20.
    SelectPoints({animated, resting});
    view->SetViewTime(20);
    ASSERT_NO_FATAL_FAILURE(TypeFrame("5"));
    PressInView(Qt::Key_C);
    MuscleChannel* copiedMoving = FindMuscleChannel(GetActionClipboard(), *animated->StackHead());
    MuscleChannel* copiedResting = FindMuscleChannel(GetActionClipboard(), *resting->StackHead());
    ASSERT_TRUE(copiedMoving && copiedResting);
    EXPECT_EQ(copiedMoving->GetTreeItem(), 0u);
    EXPECT_FLOAT_EQ(copiedMoving->GetItemValue(1, 1), moving->GetItemValue(1, 20));
    EXPECT_EQ(copiedMoving->FindItem(0), nullptr);
    ExpectNineItems(*copiedResting, 1, 0);
    EXPECT_FLOAT_EQ(CopiedBone("Base")->GetItemValue(kItemYTranslate, 1),
                    LiftChannel("Base")->GetItemValue(kItemYTranslate, 5));

    // Pasted at 12, the point the action did not animate is keyed back to its rest.
    ASSERT_NO_FATAL_FAILURE(TypeFrame("12"));
    PressInView(Qt::Key_V);
    MuscleChannel* keyed = FindMuscleChannel(lift, *resting->StackHead());
    ASSERT_NE(keyed, nullptr);
    ExpectNineItems(*keyed, 12, 0);
    EXPECT_NE(keyed->GetTreeItem(), 0u);

    // A later Copy without a selection holds no point of the earlier one.
    GetCurrentProject()->SetCurrentObject(nullptr);
    PressInView(Qt::Key_C);
    EXPECT_EQ(FindMuscleChannel(GetActionClipboard(), *resting->StackHead()), nullptr);
    EXPECT_NE(CopiedBone("Lid"), nullptr);
}

TEST_F(ActionClipboardTest, PastedConstraintsChangeTheirNamesakeOrStandBesideOneOfAnotherClass) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    SkeletalChannel* lid = LiftChannel("Lid");
    auto* aim = new AimAtConstraint;
    lid->AppendChild(aim);
    aim->AddToProjectTree(false);
    ASSERT_TRUE(aim->SetEnforcementKey(1, 50));
    PressInView(Qt::Key_C);
    ASSERT_NE(CopiedBone("Lid"), nullptr);
    auto* copied = dynamic_cast<AimAtConstraint*>(CopiedBone("Lid")->firstConstraint);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetTreeItem(), 0u);

    // The snapshot's constraint, changed, pasted into Lid: the one Lid has takes it.
    ASSERT_TRUE(copied->SetEnforcementKey(1, 80));
    PressInView(Qt::Key_V);
    int constraints = 0;
    for (Constraint* each = dynamic_cast<Constraint*>(lid->firstConstraint); each;
         each = each->NextConstraint())
        ++constraints;
    EXPECT_EQ(constraints, 1);
    EXPECT_FLOAT_EQ(aim->GetEnforcement(1), 80);

    // A same-named constraint of another class is left as it is; the copy goes beside it.
    auto* other = new OrientLikeConstraint;
    other->SetName(aim->GetName());
    aim->SetName(String("Renamed"));
    lid->AppendChild(other);
    other->AddToProjectTree(false);
    PressInView(Qt::Key_V);
    ASSERT_EQ(aim->NextConstraint(), other);
    Constraint* pasted = other->NextConstraint();
    ASSERT_NE(pasted, nullptr);
    EXPECT_STREQ(pasted->GetName().CStr(), other->GetName().CStr());
    EXPECT_EQ(pasted->GetTypeId(), AimAtConstraint::kTypeId);
    EXPECT_NE(pasted->GetTreeItem(), 0u);
}

// Lidless (Puppet with its Lid named Flap) has a bone Base but none named Lid, and control points
// 1 and 2 only.
TEST_F(ActionClipboardTest, ASnapshotOfBoxKeysOnlyTheBonesAndPointsAnotherModelHas) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    auto* muscles = new MuscleChannelContainer;
    lift->AppendChild(muscles);
    std::vector<ControlPoint*> selected;
    ForEachModelPoint(box->splines, [&](ControlPoint* point) {
        if (point == point->StackHead() && !point->IsHook())
            selected.push_back(point);
    });
    ListNode* list = nullptr;
    for (ControlPoint* point : selected)
        PrependCPNode(list, point);
    document->MakeGroupFromCPs(list);
    ASSERT_NO_FATAL_FAILURE(TypeFrame("30"));
    PressInView(Qt::Key_C);
    GetCurrentProject()->SetCurrentObject(nullptr);

    std::filesystem::copy(TestDataPath("editors/Lidless.mdl"), folder.Path() / "Lidless.mdl");
    String path((folder.Path() / "Lidless.mdl").string().c_str());
    FigureCache* puppet = FindOrLoadModelFile(path, GetCurrentProject()->GetObjectsFolder(), false);
    ASSERT_NE(puppet, nullptr);
    ActionCache* fresh = GetCurrentProject()->GetActionsFolder()->NewActionCache(false);
    ASSERT_NE(fresh, nullptr);
    CActionDoc* other = OpenActionEditorWindow(*fresh, *puppet);
    ASSERT_NE(other, nullptr);
    view = dynamic_cast<CActionView*>(other->GetViews().back());
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeFrame("4"));
    PressInView(Qt::Key_V);

    auto* base = static_cast<SkeletalChannel*>(fresh->FindChild(String("Base"), 28));
    ASSERT_NE(base, nullptr);
    EXPECT_FLOAT_EQ(base->GetItemValue(kItemYTranslate, 4), 29);
    EXPECT_EQ(fresh->FindChild(String("Lid"), 28), nullptr);
    // Of Box's copied points, those whose CPIDs Puppet has are keyed at rest, and no others.
    int copied = 0;
    int shared = 0;
    for (ControlPoint* point : selected) {
        if (!FindMuscleChannel(GetActionClipboard(), *point))
            continue;
        ++copied;
        ControlPoint* namesake = FindCPByID(puppet->splines, point->cpid);
        if (!namesake)
            continue;
        ++shared;
        MuscleChannel* keyed = FindMuscleChannel(fresh, *namesake->StackHead());
        ASSERT_NE(keyed, nullptr) << point->cpid;
        ExpectNineItems(*keyed, 4, 0);
    }
    EXPECT_GT(copied, shared);
    EXPECT_GT(shared, 0);
    int channels = 0;
    for (VeskObject* child = fresh->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == MuscleChannelContainer::kTypeId)
            for (VeskObject* each = child->GetFirstChild(); each; each = each->GetNextSibling())
                ++channels;
    EXPECT_EQ(channels, shared);
}

} // namespace
