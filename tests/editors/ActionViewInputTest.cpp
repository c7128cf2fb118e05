// The action view's mouse in a real window of the program: presses at the window points of the
// box's bones and points, computed from the view's render context, in Skeletal and Muscle modes
// and in the constraint-target picking mode.
#include "ActionWindowFixture.h"

#include "animation/ActionCacheContainer.h"
#include "animation/ChannelItem.h"
#include "animation/Constraint.h"
#include "animation/MuscleChannel.h"
#include "animation/PathConstraint.h"
#include "choreography/ChorChannel.h"
#include "choreography/ScriptObject.h"
#include "foundation/Angles.h"
#include "foundation/Interrupts.h"
#include "foundation/ViewProjection.h"
#include "framework/CMenu.h"
#include "manipulators/BoneManipulator.h"
#include "manipulators/StrideManipulator.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/GroupObject.h"
#include "model/ModelLists.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/GroupManipulator.h"
#include "modeler/ui/GroupModeManipulators.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/StrideGuide.h"
#include "shell/core/DesktopHost.h"

#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr float kInputFrame = 10;
constexpr int kNewAimAtCommand = 33107;
constexpr int kSelectAllPoints = 32835;
constexpr int kFrontViewAngle = 0;
constexpr int kLeftViewAngle = 2;

class ActionViewInputTest : public ActionWindowFixture {
protected:
    void OpenAtInputFrame() {
        ASSERT_NO_FATAL_FAILURE(OpenLift());
        // From the left the box's bones, which run along Z, lie side by side.
        view->SetViewAngle(kLeftViewAngle);
        view->ZoomToFit();
        view->SetViewTime(kInputFrame);
        view->DrawNow();
        QApplication::processEvents();
        ASSERT_EQ(host.Workspace().GetCurrentFrameTime(), kInputFrame);
    }
    QPoint WindowOf(const Vec3& world) {
        Vec3 point = view->renderInfo->worldToView.TransformPoint(world);
        view->renderInfo->ProjectViewPoint(point);
        return QPoint(int(std::lround(point.x)), int(std::lround(point.y)));
    }
    Bone* BoneOf(const char* name) { return FindBoneByName(document->figure, String(name)); }
    // Halfway along the bone, away from the joints that neighbours share.
    QPoint MiddleOf(const char* name) {
        Bone* bone = BoneOf(name);
        const Vec3 middle = (bone->definition->pivot + bone->definition->end) * 0.5f;
        return WindowOf(bone->matrix3.TransformPoint(middle));
    }
    QPoint EndOf(const char* name) {
        Bone* bone = BoneOf(name);
        return WindowOf(bone->matrix3.TransformPoint(bone->definition->end));
    }
    Bone* ManipulatedBone() {
        auto* manipulator = dynamic_cast<BoneManipulator*>(view->HeadManipulator());
        return manipulator ? manipulator->bone : nullptr;
    }
    void Press(QPoint at, bool shift = false, bool alt = false) {
        host.ScriptKeyState(shift, false, alt, true, false);
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void Release(QPoint at, bool alt = false) {
        host.ScriptKeyState(false, false, alt, false, false);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    void Click(QPoint at, bool shift = false) {
        Press(at, shift);
        Release(at);
    }
    QWidget* window() { return view->GetViewWindow(); }
    // Every point of the box in one group in Muscle mode, with the group's handles in the view.
    GroupObject* GroupEveryPointInMuscle() {
        EXPECT_TRUE(main->SendCommand(kCommandMuscleMode));
        EXPECT_TRUE(view->HandleCommand(kSelectAllPoints));
        GroupObject* group = GetCurrentProject()->GetCurrentGroup();
        EXPECT_NE(group, nullptr);
        EXPECT_NE(dynamic_cast<GroupManipulator*>(view->HeadManipulator()), nullptr);
        return group;
    }
    // The box's stacks (their heads), their stored places and their places as the view poses
    // them at its frame, muscle keys included.
    std::vector<ControlPoint*> StackHeads() {
        std::vector<ControlPoint*> heads;
        ForEachModelPoint(box->splines, [&](ControlPoint* point) {
            if (!point->stackPrev)
                heads.push_back(point);
        });
        return heads;
    }
    std::vector<Vec3> StoredPlaces() {
        std::vector<Vec3> places;
        for (ControlPoint* head : StackHeads())
            places.push_back(head->position);
        return places;
    }
    bool StoredPlacesAre(const std::vector<Vec3>& places) {
        const std::vector<Vec3> now = StoredPlaces();
        return std::equal(now.begin(), now.end(), places.begin(), places.end(),
                          [](const Vec3& a, const Vec3& b) { return a.Equals(b); });
    }
    std::vector<Vec3> PosedPlaces() {
        view->PrepareFigureForView();
        std::vector<Vec3> places;
        for (ControlPoint* head : StackHeads())
            places.push_back(head->PosedPosition());
        return places;
    }
    // Whether every stack of the box has a muscle channel in Lift keying its place at `frame`.
    bool EveryStackKeyedAt(float frame) {
        for (ControlPoint* head : StackHeads()) {
            MuscleChannel* channel = FindMuscleChannel(lift, *head);
            bool keyed = false;
            if (channel)
                channel->GetItemValueKeyed(kMuscleXTranslate, frame, keyed);
            if (!keyed)
                return false;
        }
        return true;
    }
    // A press on the handle, the moves and a release through the view's handle calls.
    void DragGroupHandle(HitBox& handle, QPoint from, std::initializer_list<QPoint> through) {
        handle.owner->currentHandle = &handle;
        view->GrabHandle(&handle, kMouseLeftButton, from.x(), from.y());
        QPoint last = from;
        for (QPoint to : through) {
            view->DragGrabbedHandle(kMouseLeftButton, to.x(), to.y(), 0);
            last = to;
        }
        view->ReleaseGrabbedHandle(kMouseLeftButton, last.x(), last.y());
    }
    // A new Aim At constraint on Lid's channel with the given names, current in the project.
    OneTargetConstraint* AimLidAt(const char* objectName, const char* boneName) {
        auto* aim = new AimAtConstraint;
        aim->target.objectName = String(objectName);
        aim->target.boneName = String(boneName);
        aim->UpdateName();
        LiftChannel("Lid")->AppendChild(aim);
        GetCurrentProject()->SetCurrentObject(aim);
        return aim;
    }
};

TEST_F(ActionViewInputTest, SkeletalPressesPickBonesStepBehindAndDeselectOnEmptySpace) {
    ASSERT_NO_FATAL_FAILURE(OpenAtInputFrame());
    // From the front Lid hides Base: Tab steps from the bone picked there to the one behind.
    // At frame 1 neither bone is turned.
    view->SetViewTime(1);
    view->SetViewAngle(kFrontViewAngle);
    view->ZoomToFit();
    view->DrawNow();
    const QPoint bothBones = EndOf("Lid");
    ASSERT_EQ(bothBones, EndOf("Base"));
    Click(bothBones);
    Bone* first = ManipulatedBone();
    ASSERT_TRUE(first == BoneOf("Base") || first == BoneOf("Lid"));
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_EQ(ManipulatedBone(), first == BoneOf("Base") ? BoneOf("Lid") : BoneOf("Base"));

    view->SetViewAngle(kLeftViewAngle);
    view->ZoomToFit();
    view->SetViewTime(kInputFrame);
    view->DrawNow();
    GetCurrentProject()->DeselectCurrentObject(true);

    // A press on a bone gives it the manipulator; a drag of its end handle keys the bone at
    // the frame bar's time.
    Click(MiddleOf("Base"));
    ASSERT_EQ(ManipulatedBone(), BoneOf("Base"));
    const QPoint end = EndOf("Base");
    Press(end);
    EXPECT_NE(CVeskView::GrabbedHandle(), nullptr);
    QTest::mouseMove(window(), end + QPoint(0, -6));
    QTest::mouseMove(window(), end + QPoint(0, -14));
    Release(end + QPoint(0, -14));
    EXPECT_EQ(CVeskView::GrabbedHandle(), nullptr);
    SkeletalChannel* baseChannel = LiftChannel("Base");
    ASSERT_NE(baseChannel, nullptr);
    bool keyed = false;
    for (int item = 0; item < baseChannel->GetItemCount(); ++item)
        if (ChannelItem* found = baseChannel->FindItem(item))
            keyed = keyed || found->FindKeyAt(kInputFrame);
    EXPECT_TRUE(keyed);

    // Empty space lets the current object go.
    ASSERT_NE(GetCurrentProject()->GetCurrentObject(), nullptr);
    Click(QPoint(3, 3));
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), nullptr);
}

TEST_F(ActionViewInputTest, AltWithTheLeftButtonIsTheRightOnPressAndRelease) {
    ASSERT_NO_FATAL_FAILURE(OpenAtInputFrame());
    std::vector<int> menuCommands;
    CMenu::SetPopupRunner([&](QMenu& menu, QPoint) -> QAction* {
        for (QAction* action : menu.actions())
            if (QMenu* sub = action->menu())
                for (QAction* item : sub->actions())
                    menuCommands.push_back(CMenu::CommandOf(item));
        return nullptr;
    });
    Press(MiddleOf("Lid"), false, true);
    // The skeletal channel's menu opened over the bone, with its New Constraint items; no
    // handle is grabbed.
    EXPECT_NE(std::find(menuCommands.begin(), menuCommands.end(), kNewAimAtCommand),
              menuCommands.end());
    EXPECT_EQ(CVeskView::GrabbedHandle(), nullptr);
    menuCommands.clear();
    Release(MiddleOf("Lid"), true);
    CMenu::SetPopupRunner(nullptr);
    EXPECT_TRUE(menuCommands.empty());
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);
    EXPECT_EQ(CVeskView::GrabbedHandle(), nullptr);
}

TEST_F(ActionViewInputTest, ShiftInMusclePicksPointsEvenOverTheGroupsHandle) {
    ASSERT_NO_FATAL_FAILURE(OpenAtInputFrame());
    ASSERT_TRUE(main->SendCommand(kCommandMuscleMode));
    view->PrepareFigureForView();
    std::vector<ControlPoint*> points;
    ForEachModelPoint(box->splines, [&](ControlPoint* point) {
        if (!point->stackPrev)
            points.push_back(point);
    });
    ASSERT_GE(points.size(), 2u);
    auto windowOfPoint = [&](ControlPoint* point) {
        const Vec3* at = point->GetScreenPosition(*view->renderInfo);
        return QPoint(int(at->x), int(at->y));
    };
    // A plain press makes the point current, in a group of its own.
    ControlPoint* first = nullptr;
    for (ControlPoint* point : points) {
        Click(windowOfPoint(point));
        if (GetCurrentControlPoint()) {
            first = GetCurrentControlPoint();
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    GroupObject* group = GetCurrentProject()->GetCurrentGroup();
    ASSERT_NE(group, nullptr);
    // The group's manipulator lies over the point; Shift passes it over to the point pick.
    view->SetManipulator(new GroupManipulator(group, view));
    const QPoint over = windowOfPoint(first->StackHead());
    ASSERT_NE(view->HitTestManipulators(over.x(), over.y(), 0), nullptr);
    Click(over, true);
    EXPECT_EQ(CVeskView::GrabbedHandle(), nullptr);
    EXPECT_EQ(GetCurrentControlPoint() ? GetCurrentControlPoint()->StackHead() : nullptr,
              first->StackHead());
    view->SetManipulator(nullptr);
}

TEST_F(ActionViewInputTest, TargetPickingSetsClearsOrRefusesTheTarget) {
    ASSERT_NO_FATAL_FAILURE(OpenAtInputFrame());
    OneTargetConstraint* aim = AimLidAt("", "");
    GetApp().CommandMode.SetMode(kCommandModePickTarget);
    Click(MiddleOf("Base"));
    EXPECT_EQ(aim->target.object, BoneOf("Base"));
    EXPECT_STREQ(aim->target.boneName.CStr(), "Base");
    EXPECT_STREQ(aim->target.objectName.CStr(), kThisObject);
    EXPECT_STREQ(aim->GetName().CStr(), "Aim At \"Base\"");
    EXPECT_TRUE(aim->HasFlags(ObjectFlags::Modified));
    // The release went back to edit mode.
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);

    // Where no bone lies the target bone is cleared and the names stay.
    GetApp().CommandMode.SetMode(kCommandModePickTarget);
    Click(QPoint(3, 3));
    EXPECT_EQ(aim->target.object, nullptr);
    EXPECT_STREQ(aim->target.boneName.CStr(), "Base");
    EXPECT_STREQ(aim->GetName().CStr(), "Aim At \"Base\"");

    // An action's scene has no path objects: a path pick finds none and clears the path only.
    auto* ride = new PathConstraint;
    ride->pathName = String("Track");
    LiftChannel("Lid")->AppendChild(ride);
    GetCurrentProject()->SetCurrentObject(ride);
    GetApp().CommandMode.SetMode(kCommandModePickPath);
    Click(MiddleOf("Base"));
    EXPECT_EQ(ride->path, nullptr);
    EXPECT_STREQ(ride->pathName.CStr(), "Track");

    // A constraint of a choreography channel is not targeted from an action window.
    auto chorChannel = std::make_unique<ChorChannel>();
    auto* chorAim = new AimAtConstraint;
    chorChannel->AppendChild(chorAim);
    GetCurrentProject()->SetCurrentObject(chorAim);
    GetApp().CommandMode.SetMode(kCommandModePickTarget);
    Click(MiddleOf("Base"));
    EXPECT_EQ(chorAim->target.object, nullptr);
    EXPECT_TRUE(chorAim->target.HasNoNames());
    GetCurrentProject()->SetCurrentObject(nullptr);
}

TEST_F(ActionViewInputTest, APressOnTheStrideSelectsTheActionAndMakesItsManipulator) {
    String walkPath((folder.Path() / "Walk.act").string().c_str());
    ActionCache* walk =
        FindOrLoadActionCache(walkPath, GetCurrentProject()->GetActionsFolder(), false);
    ASSERT_NE(walk, nullptr);
    document = dynamic_cast<CActionDoc*>(walk->OpenDocument());
    ASSERT_NE(document, nullptr);
    view = dynamic_cast<CActionView*>(document->GetViews().back());
    ASSERT_NE(view, nullptr);
    view->SetViewAngle(kLeftViewAngle);
    view->DrawNow();
    QApplication::processEvents();
    // A point of the stride's line, three quarters of the way to its end, where no bone lies.
    const Matrix34 figureView = MultiplyMatrix(view->renderInfo->worldToView,
                                               StrideGuideFigure(*view->renderInfo)->matrix3);
    Vec3 along = figureView.TransformPoint(walk->strideStartPosition * 0.25f +
                                           walk->strideEndPosition * 0.75f);
    ASSERT_TRUE(view->renderInfo->ProjectViewPoint(along));
    const QPoint onStride(int(std::lround(along.x)), int(std::lround(along.y)));
    ASSERT_EQ(PickStride(*view, onStride.x(), onStride.y()), walk);
    ASSERT_EQ(view->PickBone(onStride.x(), onStride.y()), nullptr);
    Click(onStride);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), walk);
    EXPECT_NE(dynamic_cast<StrideManipulator*>(view->HeadManipulator()), nullptr);
}

} // namespace

namespace {

TEST_F(ActionViewInputTest, AMuscleTranslateKeysTheStacksAndRecordsNoStep) {
    ASSERT_NO_FATAL_FAILURE(OpenAtInputFrame());
    GroupObject* group = GroupEveryPointInMuscle();
    ASSERT_NE(group, nullptr);
    auto* handles = dynamic_cast<GroupManipulator*>(view->HeadManipulator());
    ASSERT_NE(handles, nullptr);
    const std::vector<Vec3> stored = StoredPlaces(), posed = PosedPlaces();
    SculptUndoList* undo = GetSculptUndoList(*box);
    const UndoElement* lastStep = undo ? undo->cursor : nullptr;

    const QPoint from = WindowOf(handles->GetGroupPivot());
    DragGroupHandle(handles->handles[GroupManipulator::kTranslateHandle], from,
                    {from + QPoint(12, 0), from + QPoint(24, -10)});

    // The model keeps its shape; the action moves every stack by one world offset, through the
    // turned bones too, keyed at the view's frame.
    EXPECT_TRUE(StoredPlacesAre(stored));
    const std::vector<Vec3> moved = PosedPlaces();
    const Vec3 offset = moved[0] - posed[0];
    EXPECT_NEAR(offset.Length(), 26 / view->renderInfo->HorizontalScale(),
                2 / view->renderInfo->HorizontalScale());
    for (std::size_t i = 0; i < moved.size(); ++i) {
        SCOPED_TRACE(i);
        const Vec3 each = moved[i] - posed[i];
        EXPECT_NEAR(each.x, offset.x, 1e-3f);
        EXPECT_NEAR(each.y, offset.y, 1e-3f);
        EXPECT_NEAR(each.z, offset.z, 1e-3f);
    }
    EXPECT_TRUE(EveryStackKeyedAt(kInputFrame));
    undo = GetSculptUndoList(*box);
    EXPECT_EQ(undo ? undo->cursor : nullptr, lastStep);
    EXPECT_EQ(GetDragInProgress(), 0);
}

TEST_F(ActionViewInputTest, AMuscleRingTurnKeysTheStacksTurnedAboutThePivotAsOneStep) {
    ASSERT_NO_FATAL_FAILURE(OpenAtInputFrame());
    ASSERT_NE(GroupEveryPointInMuscle(), nullptr);
    view->OnRotateMode();
    auto* form = dynamic_cast<RotateGroupManipulator*>(view->HeadManipulator());
    ASSERT_NE(form, nullptr);
    const std::vector<Vec3> stored = StoredPlaces(), posed = PosedPlaces();
    SculptUndoList* undo = GetSculptUndoList(*box);
    const UndoElement* lastStep = undo ? undo->cursor : nullptr;

    // From the left the ring about the group's X faces the viewer: handle 5 to handle 7 is a
    // quarter turn.
    const Vec3 pivot = form->GetGroupPivot();
    const QPoint from = WindowOf(form->handles[5].position),
                 to = WindowOf(form->handles[7].position);
    DragGroupHandle(form->handles[5], from, {(from + to) / 2, to});

    EXPECT_TRUE(StoredPlacesAre(stored));
    const std::vector<Vec3> turned = PosedPlaces();
    // Each stack keeps its X and its distance from the axis through the pivot; all turned by
    // the first one's angle, a quarter turn as near as pixels allow.
    auto angleOf = [&](const Vec3& p) { return std::atan2(p.z - pivot.z, p.y - pivot.y); };
    std::size_t far = 0;
    for (std::size_t i = 0; i < posed.size(); ++i)
        if (std::hypot(posed[i].y - pivot.y, posed[i].z - pivot.z) >
            std::hypot(posed[far].y - pivot.y, posed[far].z - pivot.z))
            far = i;
    const float turn = angleOf(turned[far]) - angleOf(posed[far]);
    EXPECT_NEAR(std::remainder(turn * kDegreesPerRadian, 360.0f), 90, 2);
    const Matrix34 expected =
        MultiplyMatrix(TranslationMatrix(pivot),
                       MultiplyMatrix(RotationX(turn), TranslationMatrix(Vec3(0, 0, 0) - pivot)));
    for (std::size_t i = 0; i < posed.size(); ++i) {
        SCOPED_TRACE(i);
        const Vec3 want = expected.TransformPoint(posed[i]);
        EXPECT_NEAR(turned[i].x, want.x, 1e-3f);
        EXPECT_NEAR(turned[i].y, want.y, 1e-3f);
        EXPECT_NEAR(turned[i].z, want.z, 1e-3f);
    }
    EXPECT_TRUE(EveryStackKeyedAt(kInputFrame));
    // A turn records its step in Muscle mode too.
    undo = GetSculptUndoList(*box);
    ASSERT_NE(undo, nullptr);
    EXPECT_NE(undo->cursor, lastStep);
    EXPECT_EQ(GetDragInProgress(), 0);
}

} // namespace

namespace {

TEST_F(ActionViewInputTest, TheGroupPageShowsTheBiasTheActionsMuscleKeysGiveAtTheFrame) {
    ASSERT_NO_FATAL_FAILURE(OpenAtInputFrame());
    GroupObject* group = GroupEveryPointInMuscle();
    ASSERT_TRUE(group && group->controlPoints);
    // Smooth points take a bias on both sides, so that the group shows one value.
    for (ListNode* node = group->controlPoints; node; node = node->next)
        node->item->flags |= CP_SMOOTH;
    const Vec3 stored = group->controlPoints->item->bias1;
    PropertyDialogRecorder page;
    page.SetShownPageId(GroupObject::kGroupPage);
    PropertyDialogHost* shown = &GetPropertyDialog();
    InstallPropertyDialog(&page);

    group->SetBiasAlpha(stored.x + 30);
    group->FillPropertyPanel(-1);
    float alpha = 0;
    ASSERT_FALSE(page.GetItemText(1082).empty());
    page.GetItemFloat(1082, alpha);
    EXPECT_FLOAT_EQ(alpha, stored.x + 30);
    EXPECT_TRUE(group->controlPoints->item->bias1.Equals(stored));
    // A Shift drag of a bias handle scales the magnitude the view shows, keys included.
    group->SetBiasMagnitude(stored.z * 2);
    auto* handles = dynamic_cast<GroupManipulator*>(view->HeadManipulator());
    ASSERT_NE(handles, nullptr);
    SetCurrentControlPointReference(group->controlPoints->item);
    handles->currentHandle = &handles->handles[GroupManipulator::kOutBiasHandle];
    handles->BeginBiasDrag(kMouseShift);
    SetCurrentControlPointReference(nullptr);
    EXPECT_FLOAT_EQ(handles->startMagnitude, stored.z * 2);
    // Where the action keys nothing the page shows the model's own bias.
    view->SetViewTime(1);
    view->DrawNow();
    group->FillPropertyPanel(-1);
    ASSERT_FALSE(page.GetItemText(1082).empty());
    page.GetItemFloat(1082, alpha);
    EXPECT_FLOAT_EQ(alpha, stored.x);
    InstallPropertyDialog(shown);
}

} // namespace
