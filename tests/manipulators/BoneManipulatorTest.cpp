// The bone manipulator's drags on the arm rig in a parallel and a perspective view: each step
// keys the bone's channel at the frame bar's frame, and the posed bone lands under the mouse.
#include "BonePosingFixture.h"
#include "ModelViewPreferenceScope.h"

#include "animation/Constraint.h"
#include "animation/SkeletalChannel.h"
#include "app/VeskApp.h"
#include "platform/ids/CommandIds.h"

#include <cmath>

namespace {

using BoneManipulatorTest = BonePosingFixture;

// A bone without a channel counts as having no keys, so callers may pass a null channel. The value
// read is dropped; the answer is the flag that the call fills in.
bool HasKeys(SkeletalChannel* channel, int item) {
    bool keyed = false;
    if (channel)
        channel->GetItemValueKeyed(item, 10, keyed);
    return keyed;
}

// Drags the pivot 20 pixels right and 10 up, a distance of sqrt(400 + 100) = 22.36, and compares
// the keyed translation with it after the action's scale has been divided out.
TEST_F(BoneManipulatorTest, TheTranslateHandleMovesThePivotUnderTheMouseAndKeysByTheScale) {
    struct Case {
        bool perspective;
        float scaleFactor;
    };
    // The last case has a scale of 0, which must act as 1 and not divide by zero.
    for (const Case& c : {Case{false, 1}, Case{false, 2}, Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(::testing::Message()
                     << "perspective " << c.perspective << " scale " << c.scaleFactor);
        if (c.perspective)
            UsePerspectiveView();
        else
            UseParallelView();
        action->scaleFactor = c.scaleFactor;
        // The cases share one figure, so the translation keyed by the case before is cleared, and
        // the pose below puts the pivot back before its window position is read.
        if (BoneNamed("Thigh")->channel)
            for (int item = 0; item < 3; ++item)
                BoneNamed("Thigh")->channel->SetItemKey(item, kFrame, 0);
        PoseAt(kFrame);
        ManipulatorOf("Thigh");
        const Vec3 pivot = WindowOf(WorldPivot("Thigh"));
        const Vec3 to = pivot + Vec3(20, -10, 0);
        // The first move stops short on purpose: the result must depend on where the mouse ends,
        // not on the sum of the steps.
        ASSERT_TRUE(Drag(pivot, {pivot + Vec3(5, 0, 0), to}));
        ASSERT_NE(BoneNamed("Thigh")->channel, nullptr);
        const float applied = c.scaleFactor == 0 ? 1 : c.scaleFactor;
        // Keyed before the action's scale: the pose puts the scale back.
        const Vec3 keyed(Keyed("Thigh", kItemXTranslate), Keyed("Thigh", kItemYTranslate),
                         Keyed("Thigh", kItemZTranslate));
        PoseAt(kFrame);
        const Vec3 moved = WindowOf(WorldPivot("Thigh"));
        if (c.scaleFactor == 1) {
            EXPECT_NEAR(moved.x, to.x, 0.05f);
            EXPECT_NEAR(moved.y, to.y, 0.05f);
        }
        if (c.scaleFactor == 2) {
            action->scaleFactor = 1;
            PoseAt(kFrame);
            // Half the dragged distance.
            EXPECT_NEAR(keyed.Length() * applied, 22.36f, 0.05f);
        }
        // In the parallel view the key is 22.36 long at scale 1 or 0 and 11.18 at scale 2. In
        // perspective the length depends on depth, so it is compared with itself and the window
        // position above does the checking.
        EXPECT_NEAR(keyed.Length(), c.perspective ? keyed.Length() : 22.36f / applied, 0.05f);
    }
}

// The orient items hold a direction as a vector of length 100, not angles. A drag onto the pivot
// leaves no direction, and the keys then become 0, 0, 0.
TEST_F(BoneManipulatorTest, TheEndHandleAimsTheBoneAndOntoThePivotKeysTheZeroVector) {
    ManipulatorOf("Thigh");
    const Vec3 end = WindowOf(WorldEnd("Thigh"));
    const Vec3 pivot = WindowOf(WorldPivot("Thigh"));
    // Window y grows downwards, so 10 pixels less is straight up, and the posed bone should have a
    // direction of y = 1.
    const Vec3 aim = pivot + Vec3(0, -10, 0);
    ASSERT_TRUE(Drag(end, {aim}));
    const Vec3 orient(Keyed("Thigh", kItemXOrient), Keyed("Thigh", kItemYOrient),
                      Keyed("Thigh", kItemZOrient));
    EXPECT_NEAR(orient.Length(), 100, 1e-3f);
    PoseAt(kFrame);
    Vec3 direction = WorldEnd("Thigh") - WorldPivot("Thigh");
    direction.Normalize();
    EXPECT_NEAR(direction.y, 1, 1e-4f) << "the bone points at the mouse";

    // Taken afresh after the pose, because the end has moved since the first drag. The pivot's
    // window position still holds, as aiming turns the bone about it.
    ManipulatorOf("Thigh");
    ASSERT_TRUE(Drag(WindowOf(WorldEnd("Thigh")), {pivot}));
    for (int item : {kItemXOrient, kItemYOrient, kItemZOrient})
        EXPECT_NEAR(Keyed("Thigh", item), 0, 1e-4f) << item;
}

// Roll is measured from straight up: a drag to (0, 8) keys 0 and one to (-8, 0) keys 90. With the
// X scale at -100 the bone is mirrored, and the same drag keys -90.
TEST_F(BoneManipulatorTest, TheRollHandleKeysTheAngleAboutTheBoneAndANegativeScaleTurnsIt) {
    struct Case {
        Vec3 towards;
        float xScale;
        float roll;
    };
    for (const Case& c :
         {Case{{0, 8, 0}, 100, 0}, Case{{-8, 0, 0}, 100, 90}, Case{{-8, 0, 0}, -100, -90}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.xScale << " roll " << c.roll);
        BoneNamed("Hip")
            ->GetOrCreateChannel(kFrame, false, false)
            ->SetItemKey(kItemXScale, kFrame, c.xScale);
        PoseAt(kFrame);
        ManipulatorOf("Hip");
        const Bone* hip = BoneNamed("Hip");
        // Read through the posed matrix, since the roll keyed by the case before and a mirrored
        // scale both move the handle.
        const Vec3 handle = WindowOf(hip->matrix3.TransformPoint(hip->definition->rollHandle));
        const Vec3 pivot = WindowOf(WorldPivot("Hip"));
        // The y is negated to turn an offset that counts upwards into window pixels.
        ASSERT_TRUE(Drag(handle, {pivot + Vec3(c.towards.x, -c.towards.y, 0)}));
        EXPECT_NEAR(Keyed("Hip", kItemRoll), c.roll, 1e-3f);
    }
}

TEST_F(BoneManipulatorTest, ABoxCornerInTheBonesXYPlaneScalesXAndYOnly) {
    BoneManipulator* manipulator = ManipulatorOf("Hip");
    // Hip's axes are the world's: a corner beside its pivot lies in its XY plane.
    HitBox corner;
    // A hand-made handle at offset (3, 3, 0) from the pivot. It lives on the test's stack, so it
    // has to outlast the whole gesture that uses it as the current handle.
    corner.Set(manipulator, kCursorScale, kBonePartScale, kNoPrompt,
               BoneNamed("Hip")->definition->pivot + Vec3(3, 3, 0), false);
    manipulator->currentHandle = &corner;
    const Vec3 at = WindowOf(BoneNamed("Hip")->matrix3.TransformPoint(corner.position));
    const int x = int(std::lround(at.x)), y = int(std::lround(at.y));
    manipulator->OnLButtonDown(kMouseLeftButton, x, y);
    // Moving 3 right and 3 up takes the corner from (3, 3) to (6, 6), a factor of 2 on both axes,
    // keyed as 200 percent.
    manipulator->OnMouseMove(kMouseLeftButton, x + 3, y - 3, 0);
    manipulator->OnLButtonUp(0, x + 3, y - 3);
    SkeletalChannel* channel = BoneNamed("Hip")->channel;
    EXPECT_NEAR(Keyed("Hip", kItemXScale), 200, 1e-3f);
    EXPECT_NEAR(Keyed("Hip", kItemYScale), 200, 1e-3f);
    // Z must have no key, which is stricter than having one at 100: a key would fix a value the
    // user did not touch.
    EXPECT_FALSE(HasKeys(channel, kItemZScale));
}

TEST_F(BoneManipulatorTest, NudgesMoveOnePixelOneUnitOrOneGridSpacingAlongTheView) {
    struct Case {
        bool snap;
        bool control;
        float pixelsPerUnit;
        float scaleFactor;
        float step;
    };
    ManipulatorOf("Hip");
    // A grid spacing of one unit.
    const ModelViewPreferenceScope unitGrid(true, 1.0f);
    float expected = 0;
    // The steps are 1/4 for a pixel at four pixels a unit, 1 for a unit with control, 1 for a grid
    // spacing, and 1/2 for a pixel at one pixel a unit under a scale of 2.
    for (const Case& c : {Case{false, false, 4, 1, 0.25f}, Case{false, true, 4, 1, 1},
                          Case{true, false, 4, 1, 1}, Case{false, false, 1, 2, 0.5f}}) {
        SCOPED_TRACE(::testing::Message() << "snap " << c.snap << " ctrl " << c.control);
        view->renderInfo->SetScale(c.pixelsPerUnit);
        action->scaleFactor = c.scaleFactor;
        GetApp().SetFlag(kAppSnapToGrid, c.snap);
        static_cast<HeadlessHost&>(Host()).SetKeyState(false, c.control);
        PoseAt(kFrame);
        // Keys pile up from case to case, 0.25, 1.25, 2.25, 2.75, so each step is measured from
        // the value before it. Before the first nudge there may be no channel, which reads as 0.
        const float before = BoneNamed("Hip")->channel ? Keyed("Hip", kItemYTranslate) : 0;
        ASSERT_TRUE(view->HandleCommand(kCommandMoveUp));
        expected = before + c.step;
        EXPECT_NEAR(Keyed("Hip", kItemYTranslate), expected, 1e-5f);
        EXPECT_NEAR(Keyed("Hip", kItemXTranslate), 0, 1e-6f);
    }
    // The snap flag is application-wide and would carry over into later tests.
    GetApp().SetFlag(kAppSnapToGrid, false);
}

// Fore hangs below Upper in a chain, so its pivot cannot simply be translated: the drag has to
// turn the bones above it. The hit test must therefore offer the chain's pivot handle there.
TEST_F(BoneManipulatorTest, AChainBoneBelowTheTopDragsItsPivotThroughTheSolver) {
    BoneManipulator* fore = ManipulatorOf("Fore");
    const Vec3 pivot = WindowOf(WorldPivot("Fore"));
    HitBox* hit = view->HitTestManipulators(int(pivot.x), int(pivot.y), 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->part, kBonePartChainPivot) << "never the translate handle";
    EXPECT_NE(hit, &fore->handles[BoneManipulator::kTranslateHandle]);

    ASSERT_TRUE(Drag(pivot, {pivot + Vec3(-2, -6, 0)}));
    // The chain above the dragged pivot is keyed: Upper turned up towards the mouse.
    EXPECT_TRUE(HasKeys(BoneNamed("Upper")->channel, kItemYOrient));
    EXPECT_GT(Keyed("Upper", kItemYOrient), 0);
    // The drag gave back the top and the marks.
    ChainLink* link = BoneNamed("Fore")->chainLink;
    // The links and their particles outlast the drag, so the root and the pin have to be back on
    // Upper, or the next solve would start from the wrong top.
    EXPECT_EQ(link->start->root, BoneNamed("Upper"));
    EXPECT_FALSE(link->start->flags & kParticlePinned);
    EXPECT_TRUE(BoneNamed("Upper")->chainLink->start->flags & kParticlePinned);
}

TEST_F(BoneManipulatorTest, AChainEndDragReachesOrStopsAtFiftyStepsAndKeysThePoseReached) {
    struct Case {
        Vec3 target;
        bool settles;
    };
    // The first target can be reached and must settle early; the second is too far, so the solver
    // runs to its limit of 50 steps. Both must still key the pose they got to.
    for (const Case& c : {Case{{18, 12, 0}, true}, Case{{90, 0, 0}, false}}) {
        SCOPED_TRACE(Show(c.target));
        PoseAt(kFrame);
        ManipulatorOf("Hand");
        const Vec3 end = WindowOf(WorldEnd("Hand"));
        ASSERT_TRUE(Drag(end, {WindowOf(c.target)}));
        // Read straight after the drag, because the solver is shared and keeps the count of its
        // latest solve.
        const int steps = ChainSolver::Get().lastSolveSteps;
        if (c.settles) {
            EXPECT_LT(steps, 50);
        } else {
            EXPECT_EQ(steps, 50);
        }
        for (const char* name : {"Upper", "Fore", "Hand"})
            EXPECT_TRUE(HasKeys(BoneNamed(name)->channel, kItemXOrient)) << name;
        PoseAt(kFrame);
        if (c.settles) {
            // The solver stops when it is close enough, so the posed end may be up to one unit
            // from the target.
            EXPECT_NEAR((WorldEnd("Hand") - c.target).Length(), 0, 1.0f);
        }
        EXPECT_TRUE(std::isfinite(WorldEnd("Hand").Length()));
    }
}

TEST_F(BoneManipulatorTest, ALockedBoneThatAChainDragGaveAChannelStaysLocked) {
    Bone* hand = BoneNamed("Hand");
    // The test needs Hand to start without a channel, so that the lock is held by the bone's own
    // state when the drag creates the channel.
    ASSERT_EQ(hand->channel, nullptr);
    hand->state |= kBoneStateLocked;
    ManipulatorOf("Fore");
    const Vec3 end = WindowOf(WorldEnd("Fore"));
    ASSERT_TRUE(Drag(end, {end + Vec3(-3, -8, 0)}));
    ASSERT_NE(hand->channel, nullptr);
    EXPECT_TRUE(hand->IsLocked());
    // The lock must stay with Hand and not spread to the bone that was dragged.
    EXPECT_FALSE(BoneNamed("Fore")->IsLocked());
    // No mark of the drag is left on the chain.
    for (ChainLink* link = BoneNamed("Upper")->chainLink; link; link = link->next)
        EXPECT_FALSE(link->end->flags & (kParticleEndMark | kParticleDragMark));
}

TEST_F(BoneManipulatorTest, StepsThatWouldKeyNoNumberKeyNothing) {
    // A bone scaled to nothing maps every roll point to the pivot; far mice stay finite.
    BoneNamed("Hip")->GetOrCreateChannel(kFrame, false, false)->SetItemKey(kItemXScale, kFrame, 0);
    PoseAt(kFrame);
    ManipulatorOf("Thigh");
    const Vec3 pivot = WindowOf(WorldPivot("Thigh"));
    // The results of these drags are not asserted: a step may be refused, as long as whatever does
    // get keyed is finite.
    Drag(pivot, {Vec3(1e9f, -1e9f, 0), Vec3(-2e9f, 3e9f, 0)});
    ManipulatorOf("Hip");
    const Vec3 end = WindowOf(WorldEnd("Hip"));
    Drag(end, {Vec3(1e9f, 1e9f, 0)});
    for (const char* name : {"Hip", "Thigh"})
        for (int item = 0; item < kSkeletalItemCount; ++item)
            if (BoneNamed(name)->channel) {
                EXPECT_TRUE(std::isfinite(Keyed(name, item))) << name << " item " << item;
            }
}

// An aim constraint decides where the end points, so the end handles become passive. A click there
// has to pass them over and find the roll handle nearby.
TEST_F(BoneManipulatorTest, AnAimedEndIsPassiveAndAClickOnItFallsThroughToTheRoll) {
    SkeletalChannel* channel = BoneNamed("Thigh")->GetOrCreateChannel(kFrame, false, false);
    // The target is given by figure and bone name, not by pointer. The constraint goes to the
    // channel as a child and is not deleted here.
    auto* aim = new AimAtConstraint;
    aim->target.objectName = figure->GetName();
    aim->target.boneName = "Hand";
    aim->UpdateName();
    channel->AppendChild(aim);
    PoseAt(kFrame);
    // Half a pixel a unit: the roll handle lies two pixels from the end.
    view->renderInfo->SetScale(0.5f);
    // Made after the constraint, the pose and the view scale are in place, so that its handles
    // reflect all three.
    BoneManipulator* manipulator = ManipulatorOf("Thigh");
    EXPECT_TRUE(manipulator->handles[BoneManipulator::kRotateHandle].IsPassive());
    EXPECT_TRUE(manipulator->handles[BoneManipulator::kChainEndHandle].IsPassive());
    const Vec3 end = WindowOf(WorldEnd("Thigh"));
    HitBox* hit = view->HitTestManipulators(int(std::lround(end.x)), int(std::lround(end.y)), 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->part, kBonePartRoll);
}

// The placed figure itself dragged by its pivot in a perspective view that looks down at it
// from `eyeHeight` above: on the ground plane through the pivot, or parallel to the screen
// when the eye is within a unit of the pivot's height.
TEST_F(BoneManipulatorTest, APlacedObjectMovesOnTheGroundUnlessTheEyeIsLevelWithIt) {
    struct Case {
        float eyeHeight;
        bool onGround;
    };
    for (const Case& c : {Case{40, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.eyeHeight);
        UsePerspectiveView();
        RenderInfo& context = *view->renderInfo;
        const Vec3 eye(0, c.eyeHeight, 60);
        // The angle that points the eye at the origin: atan2(40, 60) is about 33.7 degrees down,
        // atan2(0.5, 60) less than half a degree.
        const float tilt = std::atan2(c.eyeHeight, 60.0f);
        context.viewToWorld =
            Matrix34({1, 0, 0, eye.x}, {0, 1, 0, eye.y}, {0, 0, 1, eye.z}) * RotationX(-tilt);
        // The rigid inverse is enough because the matrix above is a translation times a rotation,
        // without scale. Both directions must be set together to agree.
        context.worldToView = context.viewToWorld.InverseRigid();
        // The second case must not start from the position keyed by the first.
        if (figure->channel)
            for (int item = 0; item < 3; ++item)
                figure->channel->SetItemKey(item, kFrame, 0);
        PoseAt(kFrame);
        auto* placed = new BoneManipulator(figure, view.get());
        view->SetManipulator(placed);
        const Vec3 from = figure->matrix3.TransformPoint(figure->definition->pivot);
        const Vec3 start = WindowOf(from);
        const Vec3 to = start + Vec3(12, -9, 0);
        ASSERT_TRUE(Drag(start, {to}));
        PoseAt(kFrame);
        const Vec3 moved = figure->matrix3.TransformPoint(figure->definition->pivot);
        const Vec3 shown = WindowOf(moved);
        // Compared with rounded pixels, since the mouse reports whole ones.
        EXPECT_NEAR(shown.x, std::lround(to.x), 0.05f);
        EXPECT_NEAR(shown.y, std::lround(to.y), 0.05f);
        if (c.onGround) {
            // On the ground the height stays and the depth may change; with the eye level, a ray
            // hardly meets the ground plane, so the depth in the view is what stays.
            EXPECT_NEAR(moved.y, from.y, 1e-3f);
        } else {
            EXPECT_NEAR(context.worldToView.TransformPoint(moved).z,
                        context.worldToView.TransformPoint(from).z, 1e-3f);
        }
    }
}

} // namespace
