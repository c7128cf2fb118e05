// Action windows in the running program, off screen: the window on Lift, its two animation
// modes with their tools, frame and keyframe stepping, Lock Bone, the manipulator a selected
// channel gets, poses made from and dropped on the window, the commands' updates and the menu
// bar the window brings.
#include "ActionWindowFixture.h"
#include "ModalScript.h"

#include "animation/ActionCacheContainer.h"
#include "animation/ActionViewPreferences.h"
#include "animation/ChannelItem.h"
#include "animation/Constraint.h"
#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "foundation/IconImage.h"
#include "framework/CMenu.h"
#include "manipulators/BoneManipulator.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/GroupObject.h"
#include "model/SegmentCache.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/ViewCursors.h"
#include "shell/frame/CFrameBar.h"
#include "shell/prefs/CVK3DPropertySheet.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

constexpr int kActionSave = 57603;
constexpr int kActionClear = 32894;
constexpr int kActionCreatePose = 33049;
constexpr int kActionLockBone = 32860;
constexpr int kActionStrideLengthMode = 32858;

class ActionWindowTest : public ActionWindowFixture {
protected:
    float Time() const { return document->time; }
    BoneManipulator* PoseManipulator() const {
        return dynamic_cast<BoneManipulator*>(view->HeadManipulator());
    }
    PoseCache* PoseNamed(const char* name) const {
        return box->poseContainer ? static_cast<PoseCache*>(box->poseContainer->FindChild(
                                        String(name), PoseCache::kTypeId))
                                  : nullptr;
    }
};

TEST_F(ActionWindowTest, TheMenuBarShowsTheActionMenuWhileItsWindowIsActive) {
    const auto barTitles = [this] {
        QStringList titles;
        for (QAction* popup : main->menuBar()->actions())
            titles << popup->text();
        return titles;
    };
    ASSERT_EQ(main->GetShownMenu(), main->GetMenu());
    EXPECT_FALSE(barTitles().contains("&Edit"));
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    ASSERT_NE(main->GetShownMenu(), main->GetMenu());
    EXPECT_TRUE(barTitles().contains("&Edit"));
    // The bar's items take their updates and send their commands along the active view's route.
    QAction* paste = main->GetShownMenu()->FindItem(kCommandPaste);
    QAction* copy = main->GetShownMenu()->FindItem(kCommandCopy);
    ASSERT_TRUE(paste && copy);
    QMenu* edit = qobject_cast<QMenu*>(paste->parent());
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    EXPECT_FALSE(paste->isEnabled());
    copy->trigger();
    emit edit->aboutToShow();
    EXPECT_TRUE(paste->isEnabled());
    // File's Create Icon renders the view into the icon of the model the action moves.
    QAction* createIcon = main->GetShownMenu()->FindItem(kCommandCreateIcon);
    ASSERT_NE(createIcon, nullptr);
    EXPECT_EQ(createIcon->text(), "C&reate Icon");
    box->icon.reset();
    box->ClearModified();
    createIcon->trigger();
    EXPECT_NE(box->icon, nullptr);
    EXPECT_TRUE(box->IsModified());
    // The closed window goes at the event loop's next turn; then no window is active.
    document->OnCloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(main->GetShownMenu(), main->GetMenu());
    EXPECT_FALSE(barTitles().contains("&Edit"));
}

TEST_F(ActionWindowTest, OpensInSkeletalModeAndEachModeHasItsTools) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    EXPECT_EQ(document->GetRootObject(), lift);
    EXPECT_EQ(document->GetModel(), box);
    EXPECT_TRUE(document->IsDocumentOf(lift));
    EXPECT_TRUE(document->DependsOnObject(box));
    EXPECT_EQ(view->GetWindowKind(), kWindowKindAction);
    EXPECT_TRUE(view->renderInfo->viewMode.IsMode(kViewModeSkeletal));
    const std::vector<std::pair<int, bool>> skeletal = {{kActionLockBone, false}};
    const std::vector<std::pair<int, bool>> muscle = {{32785, true}, {32852, true}, {32805, true}};
    EXPECT_EQ(ActionTools(), skeletal);
    EXPECT_TRUE(UpdateOf(*view, kCommandSkeletalMode).checked);
    EXPECT_FALSE(UpdateOf(*view, kCommandMuscleMode).checked);
    for (int modelOnly : {kCommandModelingMode, kCommandBonesMode}) {
        const CommandUpdate update = UpdateOf(*view, modelOnly);
        EXPECT_FALSE(update.enabled || update.checked) << modelOnly;
    }
    EXPECT_TRUE(UpdateOf(*view, kCommandFrameNumber).enabled);

    // Muscle mode and back; a root bone of no length is laid along its points on the way back.
    SegmentCache* base = document->figure->FirstChildBone()->definition->AsSegmentCache();
    ASSERT_NE(base, nullptr);
    base->pivot = base->end = Vec3(0, 0, 0);
    ASSERT_TRUE(main->SendCommand(kCommandMuscleMode));
    EXPECT_TRUE(view->renderInfo->viewMode.IsMode(kViewModeMuscle));
    EXPECT_EQ(ActionTools(), muscle);
    EXPECT_TRUE(base->pivot.Equals(base->end));
    ASSERT_TRUE(main->SendCommand(kCommandSkeletalMode));
    EXPECT_EQ(ActionTools(), skeletal);
    EXPECT_EQ(main->ToolsBarMode, kViewModeSkeletal);
    EXPECT_FALSE(base->pivot.Equals(base->end));
}

// Stride Length Mode shows a cursor of its own, drawn as the program's other cursors are.
TEST_F(ActionWindowTest, StrideLengthModeShowsItsOwnCursor) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    ASSERT_TRUE(main->SendCommand(kActionStrideLengthMode));
    EXPECT_TRUE(UpdateOf(*view, kActionStrideLengthMode).checked);
    EXPECT_EQ(view->CursorId(), kCursorStrideLength);
    const QWidget* window = view->GetViewWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->cursor().shape(), Qt::BitmapCursor);
    const QImage shown = window->cursor().pixmap().toImage();
    EXPECT_EQ(shown, ProgramCursor(kCursorStrideLength).pixmap().toImage());
    for (int other : {kCursorZoom, kCursorMove, kCursorTurn, kCursorAdd, kCursorGroup, kCursorLasso,
                      kCursorRender, kCursorPickTarget, kCursorCreatePath})
        EXPECT_NE(shown, ProgramCursor(other).pixmap().toImage()) << other;
}

TEST_F(ActionWindowTest, FramesStepWithoutAnEndAndKeyframesFollowTheManipulatedBone) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    // Next Frame goes on past Lift's 30 frames; Previous Frame stops at 1 and is then disabled.
    view->SetViewTime(30);
    ASSERT_TRUE(main->SendCommand(kCommandNextFrame));
    EXPECT_FLOAT_EQ(Time(), 31);
    EXPECT_EQ(main->GetFrameBar().GetFrame(), 31);
    EXPECT_FALSE(UpdateOf(*view, kCommandNextKeyframe).enabled);
    view->SetViewTime(1.5f);
    EXPECT_TRUE(UpdateOf(*view, kCommandPreviousFrame).enabled);
    ASSERT_TRUE(main->SendCommand(kCommandPreviousFrame));
    EXPECT_FLOAT_EQ(Time(), 1);
    EXPECT_FALSE(UpdateOf(*view, kCommandPreviousFrame).enabled);
    EXPECT_FALSE(UpdateOf(*view, kCommandPreviousKeyframe).enabled);

    // With no bone manipulated the time stays.
    view->SetViewTime(2);
    ASSERT_TRUE(main->SendCommand(kCommandNextKeyframe));
    EXPECT_FLOAT_EQ(Time(), 2);

    // Lid keyed at 10, and a constraint of Lid's enforced from 5: the greater, 10.
    SkeletalChannel* lid = LiftChannel("Lid");
    ASSERT_NE(lid, nullptr);
    lid->SetItemKey(kItemYOrient, 10, 40);
    auto* aim = new AimAtConstraint;
    lid->AppendChild(aim);
    ASSERT_TRUE(aim->SetEnforcementKey(5, 50));
    SelectInTree(lid);
    ASSERT_NE(PoseManipulator(), nullptr);
    EXPECT_STREQ(PoseManipulator()->bone->GetName().CStr(), "Lid");
    ASSERT_TRUE(main->SendCommand(kCommandNextKeyframe));
    EXPECT_FLOAT_EQ(Time(), 10);
    ASSERT_TRUE(main->SendCommand(kCommandPreviousKeyframe));
    EXPECT_FLOAT_EQ(Time(), 1);

    // A channel that no bone of the window's scene shows makes no manipulator.
    SkeletalChannel* stray = SkeletalChannel::SkeletalChannelForBone(
        String("Nothing"), lift, Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(0, 0, 0), Vec3(0, 0, 0));
    ASSERT_NE(stray, nullptr);
    stray->AddToProjectTree(false);
    stray->SetItemKey(kItemXTranslate, 1, 1);
    SelectInTree(stray);
    EXPECT_EQ(PoseManipulator(), nullptr);
}

TEST_F(ActionWindowTest, LockBoneNeedsAnAttachedBoneAndTogglesItsStopChain) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    EXPECT_FALSE(UpdateOf(*view, kActionLockBone).enabled);
    SelectInTree(LiftChannel("Base"));
    ASSERT_NE(PoseManipulator(), nullptr);
    EXPECT_FALSE(UpdateOf(*view, kActionLockBone).enabled);

    SkeletalChannel* lid = LiftChannel("Lid");
    SelectInTree(lid);
    ASSERT_NE(PoseManipulator(), nullptr);
    CommandUpdate update = UpdateOf(*view, kActionLockBone);
    EXPECT_TRUE(update.enabled);
    EXPECT_FALSE(update.checked);
    lift->ClearModified();
    ASSERT_TRUE(main->SendCommand(kActionLockBone));
    EXPECT_EQ(lid->channelFlags & kChannelStopChain, kChannelStopChain);
    EXPECT_TRUE(UpdateOf(*view, kActionLockBone).checked);
    // The flag is saved with the channel, so the action's file is written again.
    EXPECT_TRUE(lift->IsSubtreeModified());
    ASSERT_TRUE(main->SendCommand(kActionLockBone));
    EXPECT_EQ(lid->channelFlags & kChannelStopChain, 0);
}

TEST_F(ActionWindowTest, ClearActionAsksFirstAndTheClearedBoneLosesItsHandles) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    SelectInTree(LiftChannel("Lid"));
    ASSERT_NE(PoseManipulator(), nullptr);
    const QString question = "Clear removes the channels of [Lift] with their keys, and it "
                             "cannot be undone.\nAre you sure you want to clear it?";
    {
        // Nothing undoes a clear: Enter answers No.
        ModalScript modals;
        modals.Run([](QDialog& dialog) {
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            EXPECT_EQ(box.standardButton(box.defaultButton()), QMessageBox::No);
            box.button(QMessageBox::No)->click();
        });
        ASSERT_TRUE(main->SendCommand(kActionClear));
        EXPECT_EQ(modals.Shown(), QStringList{question});
    }
    EXPECT_NE(LiftChannel("Lid"), nullptr);
    EXPECT_NE(LiftChannel("Base"), nullptr);
    EXPECT_NE(PoseManipulator(), nullptr);
    {
        ModalScript modals;
        modals.Press(QMessageBox::Yes);
        ASSERT_TRUE(main->SendCommand(kActionClear));
        EXPECT_EQ(modals.Shown(), QStringList{question});
    }
    EXPECT_EQ(lift->GetFirstChild(), nullptr);
    // Lid's handles went with its channel: the view draws none for a bone no channel poses.
    EXPECT_EQ(view->HeadManipulator(), nullptr);
}

TEST_F(ActionWindowTest, PosesTakeTheFirstFreeNameAndOnlyKeyedItemsAndDropAtTheWindowsTime) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    main->GetFrameBar().SetFrame(15);
    ASSERT_TRUE(document->HandleCommand(kActionCreatePose));
    ASSERT_TRUE(document->HandleCommand(kActionCreatePose));
    PoseCache* first = PoseNamed("Pose1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(PoseNamed("Pose2"), nullptr);
    PoseNamed("Pose2")->SetName(String("Pose3"));
    ASSERT_TRUE(document->HandleCommand(kActionCreatePose));
    EXPECT_NE(PoseNamed("Pose2"), nullptr);

    // Lift keys Base's Y-Translate only: the pose holds it, at frame 1, with Lift's value at 15.
    auto* base = static_cast<SkeletalChannel*>(first->FindChild(String("Base"), 28));
    ASSERT_NE(base, nullptr);
    bool keyed = false;
    EXPECT_FLOAT_EQ(base->GetItemValueKeyed(kItemYTranslate, 1, keyed), 14);
    EXPECT_TRUE(keyed);
    for (int item = 0; item < kSkeletalItemCount; ++item)
        EXPECT_EQ(base->FindItem(item) != nullptr, item == kItemYTranslate) << item;
    // Without a muscle channel folder in the action the selection is no part of a pose.
    EXPECT_EQ(first->FindChild(String("Muscle Channels"), MuscleChannelContainer::kTypeId),
              nullptr);

    // Dropped on the view at frame 20, the pose keys 14 there.
    ASSERT_TRUE(view->CanDropObject(first));
    EXPECT_FALSE(view->CanDropObject(lift));
    view->SetViewTime(20);
    view->DropObject(first, 10, 10);
    ChannelItem* translate = LiftChannel("Base")->FindItem(kItemYTranslate);
    ASSERT_NE(translate, nullptr);
    ASSERT_NE(translate->FindKeyAt(20), nullptr);
    EXPECT_FLOAT_EQ(LiftChannel("Base")->GetItemValue(kItemYTranslate, 20), 14);
    EXPECT_EQ(LiftChannel("Base")->FindItem(kItemXTranslate), nullptr);

    // With a folder, each selected point the action does not animate gets nine keys of 0.
    auto* muscles = new MuscleChannelContainer;
    lift->AppendChild(muscles);
    auto* top = dynamic_cast<GroupObject*>(box->FindInTreeByTitle(String("Top"), 0));
    ASSERT_TRUE(top && top->controlPoints);
    GetCurrentProject()->SetCurrentObject(top);
    ASSERT_TRUE(document->HandleCommand(kActionCreatePose));
    PoseCache* withPoints = PoseNamed("Pose4");
    ASSERT_NE(withPoints, nullptr);
    ControlPoint* point = top->controlPoints->item->StackHead();
    MuscleChannel* channel = FindMuscleChannel(withPoints, *point);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetCpid(), static_cast<std::int32_t>(point->cpid));
    for (int item = 0; item < kMuscleItemCount; ++item) {
        bool hasKeys = false;
        EXPECT_EQ(channel->GetItemValueKeyed(item, 1, hasKeys), 0.0f) << item;
        EXPECT_TRUE(hasKeys) << item;
    }
    GetCurrentProject()->SetCurrentObject(nullptr);
}

TEST_F(ActionWindowTest, SaveClearAndTheScrubRangeFollowTheAction) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    lift->SetModified();
    EXPECT_TRUE(UpdateOf(*document, kActionSave).enabled);
    lift->SetEmbedded();
    EXPECT_FALSE(UpdateOf(*document, kActionSave).enabled);
    lift->ClearEmbedded();
    EXPECT_TRUE(UpdateOf(*document, kActionClear).enabled);
    view->ShowFrameNumber();
    EXPECT_EQ(main->GetFrameBar().Scrub().maximum(), 30);

    // A new action has no channels and no frames: Clear is disabled, the scrub bar spans 1..1.
    ActionCache* fresh = GetCurrentProject()->GetActionsFolder()->NewActionCache(false);
    ASSERT_NE(fresh, nullptr);
    auto* empty = dynamic_cast<CActionDoc*>(fresh->OpenDocument());
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(UpdateOf(*empty, kActionClear).enabled);
    EXPECT_EQ(main->GetFrameBar().Scrub().minimum(), 1);
    EXPECT_EQ(main->GetFrameBar().Scrub().maximum(), 1);
    EXPECT_NE(empty, document);
}

TEST_F(ActionWindowTest, TheActionPagesGridReachesEveryActionView) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    CActionView* first = view;
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    ASSERT_NE(view, first);
    const bool wasOn = ActionGridOn != 0;
    ModalScript script;
    script.Run([&](QDialog& dialog) {
        auto* sheet = dynamic_cast<CVK3DPropertySheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->SetActivePage(kOptionsActionPage));
        CSettingsPropertyPage& page = sheet->Page(kOptionsActionPage);
        qobject_cast<QAbstractButton*>(page.GetDlgItem(1126))->click();
        qobject_cast<QLineEdit*>(page.GetDlgItem(1124))->setText("2.5");
        sheet->PressOK();
    });
    ASSERT_TRUE(main->SendCommand(32817));
    for (CActionView* each : {first, view}) {
        EXPECT_EQ(each->renderInfo->IsGridOn(), !wasOn);
        EXPECT_FLOAT_EQ(each->renderInfo->GetGridSpacing(), 2.5f);
    }
}

} // namespace

// In muscle mode Next and Previous Object step the current control point through its stack, as
// the model view steps it; with no current point, or in skeletal mode without a manipulated
// bone, they are disabled.
TEST_F(ActionWindowTest, NextObjectInMuscleModeWalksTheCurrentPointsStack) {
    constexpr int kNextObject = 32837;
    constexpr int kPreviousObject = 32838;
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    EXPECT_FALSE(UpdateOf(*view, kNextObject).enabled);
    ASSERT_TRUE(main->SendCommand(kCommandMuscleMode));
    EXPECT_FALSE(UpdateOf(*view, kNextObject).enabled);

    ControlPoint* stacked = nullptr;
    ForEachModelPoint(box->splines, [&](ControlPoint* point) {
        if (!stacked && !point->stackPrev && point->stackNext)
            stacked = point;
    });
    ASSERT_NE(stacked, nullptr);
    document->SetCurrentControlPoint(stacked, 1);
    ASSERT_EQ(GetCurrentControlPoint(), stacked);
    EXPECT_TRUE(UpdateOf(*view, kNextObject).enabled);
    EXPECT_TRUE(UpdateOf(*view, kPreviousObject).enabled);
    ASSERT_TRUE(main->SendCommand(kNextObject));
    EXPECT_TRUE(GetCurrentControlPoint() && GetCurrentControlPoint()->StackHead() == stacked);
    ControlPoint* reached = GetCurrentControlPoint();
    ASSERT_TRUE(main->SendCommand(kPreviousObject));
    EXPECT_TRUE(GetCurrentControlPoint() && GetCurrentControlPoint()->StackHead() == stacked);
    ASSERT_TRUE(main->SendCommand(kNextObject));
    EXPECT_EQ(GetCurrentControlPoint(), reached);
}
