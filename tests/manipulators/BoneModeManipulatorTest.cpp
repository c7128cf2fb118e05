// The translate, scale and rotate forms of the bone manipulator on the rig's Hip, whose axes
// are the world's, seen at 20 pixels a unit: which handle a point hits, what each handle's drag
// keys, and how the handles are laid out.
#include "BonePosingFixture.h"

#include "animation/SkeletalChannel.h"
#include "app/VeskApp.h"
#include "manipulators/BoneModeManipulators.h"
#include "platform/ids/CommandIds.h"

#include <cmath>

namespace {

// Drives the bone manipulators through a real view and reads the result back from the bone's
// channel. SetUp leaves a standard manipulator on Hip; Switch sends a mode command and hands back
// the view's new head, whose handles WindowOfHandle projects to pixels for the hit tests and
// drags. Keyed and Value then look at Hip's channel at kFrame. Handle positions belong to the form
// that is current, so they are read after the switch. One test builds its manipulator directly
// instead, without giving it to the view.
class BoneModeManipulatorTest : public BonePosingFixture {
protected:
    void SetUp() override {
        BonePosingFixture::SetUp();
        // Recomputed before the manipulator is made, because handles are laid out from the
        // definition's box at construction.
        for (const char* name : {"Hip", "Thigh"})
            BoneNamed(name)->definition->Recompute();
        // Hip's box is 1.2 units across: 24 pixels.
        view->renderInfo->SetScale(20);
        ManipulatorOf("Hip");
    }
    // The head after a mode command, of the kind expected.
    template <class Kind> Kind* Switch(int command) {
        EXPECT_TRUE(view->HandleCommand(command));
        // Null when the head is of another kind, which callers assert on before using it.
        return dynamic_cast<Kind*>(view->HeadManipulator());
    }
    // Handle positions are in the bone's own space, so matrix3 takes them to the world first. The
    // z of the result is a depth, which tests use to choose among handles.
    Vec3 WindowOfHandle(BoneManipulator& manipulator, int index) {
        return WindowOf(manipulator.bone->matrix3.TransformPoint(
            manipulator.handles[std::size_t(index)].position));
    }
    // False also when Hip has no channel yet. This overload hides the base class's Keyed, hence
    // the qualified call in Value, which gives NAN without a channel.
    bool Keyed(int item) {
        bool keyed = false;
        if (SkeletalChannel* channel = BoneNamed("Hip")->channel)
            channel->GetItemValueKeyed(item, kFrame, keyed);
        return keyed;
    }
    float Value(int item) { return BonePosingFixture::Keyed("Hip", item); }
};

TEST_F(BoneModeManipulatorTest, AnAxisHandleWinsAndItsDragMovesAlongThatAxisOnly) {
    auto* translate = Switch<TranslateBoneManipulator>(kCommandTranslateMode);
    ASSERT_NE(translate, nullptr);
    EXPECT_EQ(translate->GetMode(), kManipulatorTranslate);
    for (int index = 12; index < 18; ++index) {
        const Vec3 at = WindowOfHandle(*translate, index);
        HitBox* hit = view->HitTestManipulators(int(std::lround(at.x)), int(std::lround(at.y)), 0);
        ASSERT_NE(hit, nullptr) << index;
        EXPECT_GE(hit->part, 1) << index;
        EXPECT_LE(hit->part, 3) << index << ": an axis handle hides the plane handles behind it";
    }
    const Vec3 arrow = WindowOfHandle(*translate, 12);
    ASSERT_EQ(translate->handles[12].part, 1);
    // The last point counts: 10 pixels right at 20 pixels a unit is 0.5 units in X, while the 7
    // pixels across the axis must leave Y and Z at 0.
    ASSERT_TRUE(Drag(arrow, {arrow + Vec3(4, 0, 0), arrow + Vec3(10, -7, 0)}));
    EXPECT_NEAR(Value(kItemXTranslate), 0.5f, 1e-3f);
    EXPECT_NEAR(Value(kItemYTranslate), 0, 1e-5f);
    EXPECT_NEAR(Value(kItemZTranslate), 0, 1e-5f);
    // N again returns to the standard form.
    EXPECT_NE(Switch<BoneManipulator>(kCommandTranslateMode), nullptr);
    // The cast above would accept a translate form too, since it derives from BoneManipulator; the
    // mode tells them apart.
    EXPECT_EQ(view->HeadManipulator()->GetMode(), kManipulatorStandard);
}

TEST_F(BoneModeManipulatorTest, APlaneHandleWithShiftKeepsItsTwoScalesEqual) {
    auto* scale = Switch<ScaleBoneManipulator>(kCommandScaleMode);
    ASSERT_NE(scale, nullptr);
    // Records 8-11 hold X and Y.
    int index = 8;
    while (index < 12 && WindowOfHandle(*scale, index).z < -1e6f)
        ++index;
    ASSERT_EQ(scale->handles[std::size_t(index)].part, 4);
    const Vec3 at = WindowOfHandle(*scale, index);
    const int x = int(std::lround(at.x)), y = int(std::lround(at.y));
    // Drag passes the left button alone, so for Shift the handle is set by hand and the
    // manipulator called directly.
    scale->currentHandle = &scale->handles[std::size_t(index)];
    scale->OnLButtonDown(kMouseLeftButton | kMouseShift, x, y);
    // Outwards from the pivot, further in x than in y.
    const Vec3 pivot = WindowOf(WorldPivot("Hip"));
    const int outX = at.x > pivot.x ? 1 : -1, outY = at.y > pivot.y ? 1 : -1;
    // Moves of 12 and 2 pixels would give unequal scales if each axis followed its own. The keys
    // are checked with the button still down.
    scale->OnMouseMove(kMouseLeftButton | kMouseShift, x + 12 * outX, y + 2 * outY, 0);
    EXPECT_TRUE(Keyed(kItemXScale));
    EXPECT_FLOAT_EQ(Value(kItemXScale), Value(kItemYScale));
    EXPECT_GT(Value(kItemXScale), 100);
    EXPECT_FALSE(Keyed(kItemZScale));
}

TEST_F(BoneModeManipulatorTest, AboutZOnlyTheRollIsKeyedAboutXOrientAndRoll) {
    struct Case {
        int firstRecord;
        bool orientKeyed;
    };
    for (const Case& c : {Case{9, false}, Case{1, true}}) {
        SCOPED_TRACE(c.firstRecord);
        // Keys from the first case would make the second one's checks pass or fail wrongly, so the
        // channel goes, the pose is evaluated without it and a fresh standard manipulator is set.
        if (SkeletalChannel* channel = BoneNamed("Hip")->channel)
            channel->Delete();
        BoneNamed("Hip")->channel = nullptr;
        PoseAt(kFrame);
        ManipulatorOf("Hip");
        auto* rotate = Switch<RotateBoneManipulator>(kCommandRotateMode);
        ASSERT_NE(rotate, nullptr);
        // The circle handle nearest the eye of the group.
        int index = c.firstRecord;
        // The greatest z is nearest the eye; on a tie the earlier record stays.
        for (int i = c.firstRecord; i < c.firstRecord + 4; ++i)
            if (WindowOfHandle(*rotate, i).z > WindowOfHandle(*rotate, index).z)
                index = i;
        const Vec3 at = WindowOfHandle(*rotate, index);
        HitBox* hit = view->HitTestManipulators(int(std::lround(at.x)), int(std::lround(at.y)), 0);
        ASSERT_NE(hit, nullptr);
        ASSERT_TRUE(Drag(at, {at + Vec3(-3, -4, 0)}));
        EXPECT_TRUE(Keyed(kItemRoll));
        EXPECT_EQ(Keyed(kItemXOrient), c.orientKeyed);
        EXPECT_EQ(Keyed(kItemZOrient), c.orientKeyed);
        for (int item = kItemXOrient; item <= kItemRoll; ++item)
            if (Keyed(item)) {
                EXPECT_TRUE(std::isfinite(Value(item)));
            }
    }
}

TEST_F(BoneModeManipulatorTest, ABoxCollapsedToThePivotPutsEveryCircleHandleThere) {
    BoneCache& hip = *BoneNamed("Hip")->definition;
    for (Vec3& corner : hip.bounds)
        corner = hip.pivot;
    // Built after the corners are moved, since the radius comes from the box at construction.
    RotateBoneManipulator rotate(BoneNamed("Hip"), view.get());
    EXPECT_EQ(rotate.radius, 0);
    for (const HitBox& handle : rotate.handles)
        EXPECT_NEAR((handle.position - hip.pivot).Length(), 0, 1e-5f);
}

TEST_F(BoneModeManipulatorTest, WorldSpaceRebuildsTheHandlesAroundAWorldAlignedBox) {
    // Thigh turned half way up: its own box lies askew in the world.
    BoneNamed("Thigh")->GetOrCreateChannel(kFrame, false, false);
    SkeletalChannel* channel = BoneNamed("Thigh")->channel;
    channel->SetItemKey(kItemXOrient, kFrame, 0);
    // 70.71 is 100 / √2, so equal Y and Z parts give a direction of length 100 at 45 degrees
    // between the axes.
    channel->SetItemKey(kItemYOrient, kFrame, 70.71f);
    channel->SetItemKey(kItemZOrient, kFrame, 70.71f);
    PoseAt(kFrame);
    ManipulatorOf("Thigh");
    // A box is world-aligned when each corner lies, on each axis, at the low or high bound. A
    // square turned 45 degrees fails: with bounds of -0.707 and 0.707, two of its corners sit at
    // 0.
    auto aligned = [this](const TranslateBoneManipulator& m) {
        Vec3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
        Vec3 world[8];
        for (int i = 0; i < 8; ++i) {
            world[i] = BoneNamed("Thigh")->matrix3.TransformPoint(m.box[i]);
            ExtendBounds(world[i], low, high);
        }
        for (const Vec3& w : world)
            for (auto [v, a, b] : {std::tuple{w.x, low.x, high.x}, std::tuple{w.y, low.y, high.y},
                                   std::tuple{w.z, low.z, high.z}})
                if (std::fabs(v - a) > 1e-3f && std::fabs(v - b) > 1e-3f)
                    return false;
        return true;
    };
    auto* own = Switch<TranslateBoneManipulator>(kCommandTranslateMode);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->space, 0);
    EXPECT_FALSE(aligned(*own));
    GetApp().SetFlag(kAppWorldSpace, true);
    own->OnSpaceChanged();
    // The head is fetched again because the space change may replace the manipulator. The flag is
    // cleared before the assertion, which could otherwise return with world space still on.
    auto* world = dynamic_cast<TranslateBoneManipulator*>(view->HeadManipulator());
    GetApp().SetFlag(kAppWorldSpace, false);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->space, 1);
    EXPECT_TRUE(aligned(*world));
}

} // namespace
