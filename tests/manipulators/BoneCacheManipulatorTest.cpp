// The bones-mode handles of a stored bone in a parallel front view: which handle a click
// finds, what a pivot, end or roll drag does to the bone and its attached neighbours, the
// nudge, and the translate, scale and rotate forms with and without their control points.
#include "BoneCacheFixture.h"

#include "app/VeskApp.h"
#include "foundation/Angles.h"
#include "platform/HeadlessHost.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"

#include <cmath>

namespace {

TEST_F(BoneCacheManipulatorFixture, HitTestFindsPivotEndRollAndTheLine) {
    BoneCacheManipulator* m = Manipulate(upper);
    struct Case {
        ScreenPoint at;
        int pass;
        int expectedPart; // -1: nothing
    };
    const Case cases[] = {
        {At(0, 0), 0, kBoneCachePartPivot},
        {At(0, 40), 0, kBoneCachePartEnd},
        {At(16, 0), 0, kBoneCachePartRoll},
        {At(0, 20), 0, kBoneCachePartWhole},
        {At(0, 20), 1, -1},
        {At(30, 20), 0, -1},
    };
    for (const Case& c : cases) {
        HitBox* hit = m->HitTest(c.at.x, c.at.y, c.pass);
        EXPECT_EQ(hit ? hit->part : -1, c.expectedPart) << c.at.x << "," << c.at.y;
    }

    // Pivot and end on one spot: the one nearer the eye; a roll handle there loses to both.
    PlaceStoredBone(*side, {50, 0, 0}, {50, 0, 5}, {51, 0, 0});
    BoneCacheManipulator* overlapping = Manipulate(side);
    EXPECT_EQ(overlapping->HitTest(150, 100, 0)->part, kBoneCachePartEnd);
    PlaceStoredBone(*side, {50, 0, 5}, {50, 0, 0}, {51, 0, 0});
    overlapping->LayoutHandles();
    EXPECT_EQ(overlapping->HitTest(150, 100, 0)->part, kBoneCachePartPivot);
}

TEST_F(BoneCacheManipulatorFixture, EndDragTurnsTheRollHandleAndCarriesTheAttachedChild) {
    BoneCacheManipulator* m = Manipulate(upper);
    DragHandle(*m, 1, {At(10, 40), At(20, 40)});
    ExpectNear(upper->end, {20, 40, 0});
    ExpectNear(upper->pivot, {0, 0, 0});
    const Vec3 bone = upper->end - upper->pivot;
    const Vec3 roll = upper->rollHandle - upper->pivot;
    EXPECT_NEAR(roll.Dot(bone), 0, 1e-3f);
    EXPECT_NEAR(roll.Length(), 0.4f * bone.Length(), 1e-3f);
    // The attached child's pivot followed; the button up set its base frame.
    ExpectNear(lower->pivot, {20, 40, 0});
    ExpectNear(lower->baseMatrix.TransformPoint(lower->pivot), {0, 0, 0});
    ExpectNear(LastBonePoint(), {20, 40, 0});
    EXPECT_TRUE(upper->IsModified());
    EXPECT_TRUE(figure->figureState & kFigureModelChanged);
    // The handles follow the bone.
    ExpectNear(m->handles[1].position, upper->end);
}

// The Roll field follows a roll drag with the turn since the press, which typed there would
// turn the handle the same way; the button up shows the bone's page afresh.
TEST_F(BoneCacheManipulatorFixture, ARollDragShowsItsTurnInTheRollField) {
    PropertyDialogRecorder& panel = HeadlessPropertyDialog();
    panel.Clear();
    panel.SetShownPageId(kBonePositionPage);
    BoneCacheManipulator* m = Manipulate(upper);
    m->currentHandle = &m->handles[2];
    m->OnLButtonDown(0, At(16, 0).x, At(16, 0).y);
    // The handle starts on +x; the drag swings it over the front of the bone to -x.
    const struct {
        float x;
        const char* shown;
    } moves[] = {{16, "0"}, {8, "60"}, {0, "90"}, {-8, "120"}, {-16, "180"}};
    for (const auto& move : moves) {
        m->OnMouseMove(0, At(move.x, 0).x, At(move.x, 0).y, 0);
        const PropertyDialogRecorder::Control* roll = panel.Find(256);
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(roll->text, move.shown) << move.x;
    }
    m->OnLButtonUp(0, At(-16, 0).x, At(-16, 0).y);
    EXPECT_EQ(panel.Find(256)->text, "0");

    // 90 typed turns the handle to where the drag showed 90: in front of the bone.
    PlaceStoredBone(*upper, {0, 0, 0}, {0, 40, 0}, {16, 0, 0});
    panel.SetItemText(256, "90");
    upper->ApplyRoll();
    ExpectNear(upper->rollHandle, {0, 0, 16});
    panel.Clear();
}

TEST_F(BoneCacheManipulatorFixture, PivotAndWholeBoneDragsMoveTheParentEndToo) {
    BoneCacheManipulator* m = Manipulate(lower);
    DragHandleFrom(*m, 3, At(0, 60), {At(10, 60)});
    ExpectNear(lower->pivot, {10, 40, 0});
    ExpectNear(lower->end, {10, 80, 0});
    ExpectNear(upper->end, {10, 40, 0});
    ExpectNear(LastBonePoint(), {10, 60, 0});

    // The pivot dragged exactly onto the roll handle puts the roll handle back in its place.
    const Vec3 roll = lower->rollHandle;
    DragHandle(*m, 0, {At(roll.x, roll.y)});
    ASSERT_TRUE(lower->pivot.Equals(roll));
    EXPECT_FALSE(lower->rollHandle.Equals(lower->pivot));
    EXPECT_NEAR((lower->rollHandle - lower->pivot).Length(),
                0.4f * (lower->end - lower->pivot).Length(), 1e-3f);
}

TEST_F(BoneCacheManipulatorFixture, NudgeStepsAPixelAUnitOrAGridSpacing) {
    view->renderInfo->SetScale(4);
    BoneCacheManipulator* m = Manipulate(upper);
    struct Case {
        bool control;
        bool snap;
        float expectedStep;
    };
    const Case cases[] = {{false, false, 0.25f},
                          {true, false, 1.0f},
                          {false, true, view->renderInfo->GetGridSpacing()},
                          {true, true, view->renderInfo->GetGridSpacing()}};
    for (const Case& c : cases) {
        host->SetKeyState(false, c.control);
        GetApp().SetFlag(kAppSnapToGrid, c.snap);
        const Vec3 before = upper->end;
        EXPECT_EQ(m->Nudge(kCommandMoveRight), 1);
        ExpectNear(upper->end - before, {c.expectedStep, 0, 0});
    }
}

TEST_F(BoneCacheManipulatorFixture, TranslateCarriesPointsOnlyWithControl) {
    auto* m = Manipulate<TranslateBoneCacheManipulator>(upper);
    // Handle 17 lies on the end face: its part drags along the bone (up the screen).
    const Vec3 grab = m->handles[17].position;
    DragHandle(*m, 17, {At(grab.x, grab.y + 10)});
    ExpectNear(upper->end, {0, 50, 0});
    ExpectNear(lower->end, {0, 90, 0});
    ExpectNear(upperPoints[0]->position, {5, 10, 0});

    const Vec3 moved = m->handles[17].position;
    DragHandle(*m, 17, {At(moved.x, moved.y + 10)}, kMouseControl);
    ExpectNear(upper->end, {0, 60, 0});
    ExpectNear(lower->pivot, {0, 60, 0});
    ExpectNear(upperPoints[0]->position, {5, 20, 0});
    ExpectNear(lowerPoints[0]->position, {5, 60, 0});
    // Siblings never move.
    ExpectNear(side->pivot, {50, 0, 0});
    ExpectNear(sidePoints[0]->position, {55, 10, 0});
}

TEST_F(BoneCacheManipulatorFixture, TranslateBoxClickDragsParallelToTheScreen) {
    auto* m = Manipulate<TranslateBoneCacheManipulator>(upper);
    HitBox* hit = m->HitTest(At(1, 10).x, At(1, 10).y, 0);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->part, 0);
    m->OnLButtonDown(0, At(1, 10).x, At(1, 10).y);
    m->OnMouseMove(0, At(8, 15).x, At(8, 15).y, 0);
    m->OnLButtonUp(0, 0, 0);
    ExpectNear(upper->pivot, {7, 5, 0});
}

TEST_F(BoneCacheManipulatorFixture, ScaleFactorsShiftBoxClickAndCollapsedBones) {
    auto* m = Manipulate<ScaleBoneCacheManipulator>(upper);
    // Handle 24 (the end face) doubles the bone's length when dragged twice as far.
    DragHandle(*m, 24, {At(0, 80)});
    ExpectNear(upper->end, {0, 80, 0});
    ExpectNear(upper->pivot, {0, 0, 0});

    // A click in the box starts nothing: moves and the button up change nothing.
    const Vec3 end = upper->end;
    DragHandle(*m, 26, {At(30, 30)});
    ExpectNear(upper->end, end);

    // Shift with a plane handle: both factors take the larger one. Handle 16 scales base y
    // (the screen's x here) and base z (along the bone, up the screen).
    const Vec3 plane = m->handles[16].position;
    const ScreenPoint wider = At(plane.x * 3, plane.y);
    const float factor = float(wider.x - 100) / plane.x;
    DragHandle(*m, 16, {wider});
    ExpectNear(upper->end, end);
    DragHandle(*m, 16, {wider}, kMouseShift);
    ExpectNear(upper->end, end * factor, 1e-3f);

    // A collapsed bone: every factor stays 1 and nothing turns into no number.
    PlaceStoredBone(*side, {50, 0, 0}, {50, 0, 0}, {50, 0, 0});
    auto* collapsed = Manipulate<ScaleBoneCacheManipulator>(side);
    for (int handle : {0, 8, 20, 24})
        DragHandle(*collapsed, handle, {At(70, 20), At(90, 40)});
    EXPECT_TRUE(AllFinite(*side));
    ExpectNear(side->end, {50, 0, 0});
}

TEST_F(BoneCacheManipulatorFixture, RotateAboutAnAxisFollowsTheAngleFromTheStart) {
    auto* m = Manipulate<RotateBoneCacheManipulator>(upper);
    // Handles 1-4 turn about base x, which is the view's z here: a turn in the screen's plane.
    const Vec3 grab = m->handles[1].position;
    const float r = grab.Length();
    const float start = std::atan2(grab.y, grab.x);
    auto around = [&](float degrees) {
        const float a = start + degrees / kDegreesPerRadian;
        return At(r * std::cos(a), r * std::sin(a));
    };
    DragHandle(*m, 1, {around(-60), around(-120), around(-200), around(-270)}, kMouseControl);
    // 270 degrees clockwise is 90 counter-clockwise: up the screen turns to the left.
    ExpectNear(upper->end, {-40, 0, 0}, 0.5f);
    ExpectNear(lower->end, {-80, 0, 0}, 1.0f);
    ExpectNear(upperPoints[1]->position, {-30, 5, 0}, 0.5f);
    ExpectNear(side->end, {50, 40, 0});
    EXPECT_TRUE(AllFinite(*lower));
}

} // namespace

namespace {

TEST_F(BoneCacheManipulatorFixture, ModeOperationsReplaceTheManipulatorForTheSameBone) {
    Manipulate(upper);
    struct Case {
        void (Manipulator::*operation)();
        int expectedMode;
    };
    const Case cases[] = {{&Manipulator::SetTranslateMode, kManipulatorTranslate},
                          {&Manipulator::SetScaleMode, kManipulatorScale},
                          {&Manipulator::SetRotateMode, kManipulatorRotate},
                          {&Manipulator::SetStandardMode, kManipulatorStandard}};
    for (const Case& c : cases) {
        (view->HeadManipulator()->*c.operation)();
        auto* head = dynamic_cast<BoneCacheManipulator*>(view->HeadManipulator());
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->GetMode(), c.expectedMode);
        EXPECT_EQ(head->Cache(), upper);
    }
}

} // namespace
