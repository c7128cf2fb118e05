// The model view's bones-mode operations on a test view: Attach and Detach Bone with their
// enabling rules, the add-bone drag with its name, place and automatic attachment, and a
// control point given to the bone being edited.
#include "BoneCacheFixture.h"

#include "foundation/ModeContainer.h"
#include "manipulators/BonesMode.h"

namespace {

class BonesModeFixture : public BoneCacheManipulatorFixture {
protected:
    void SetUp() override {
        BoneCacheManipulatorFixture::SetUp();
        view->renderInfo->viewMode.SetMode(kViewModeBones);
    }
    // The add-bone press at the window point, its end dragged to `to`, released.
    BoneCache* AddBoneByDrag(ScreenPoint press, ScreenPoint to) {
        view->lastMouseX = press.x;
        view->lastMouseY = press.y;
        OnAddBoneLButtonDown(*view, *figure);
        view->DragGrabbedHandle(kMouseLeftButton, to.x, to.y, 0);
        view->ReleaseGrabbedHandle(0, to.x, to.y);
        BoneCacheManipulator* m = BoneCacheManipulatorOf(*view);
        return m ? m->Cache() : nullptr;
    }
};

TEST_F(BonesModeFixture, AttachAndDetachFollowTheirRulesAndMoveOnlyTheAttachedPivot) {
    // The side bone's parent is the placed model: no attaching to it.
    Manipulate(side);
    EXPECT_FALSE(OnUpdateAttachBone(*view));
    EXPECT_FALSE(OnUpdateDetachBone(*view));
    OnAttachBone(*view);
    EXPECT_FALSE(side->boneFlags & kBoneChained);

    // Lower is attached: Upper already has its attached child.
    Manipulate(lower);
    EXPECT_FALSE(OnUpdateAttachBone(*view));
    ASSERT_TRUE(OnUpdateDetachBone(*view));
    PlaceStoredBone(*lower, {3, 45, 0}, {0, 80, 0}, {16, 45, 0});
    const Vec3 pivot = lower->pivot, end = lower->end, roll = lower->rollHandle;
    OnDetachBone(*view);
    EXPECT_FALSE(lower->boneFlags & kBoneChained);
    EXPECT_TRUE(lower->pivot.Equals(pivot) && lower->end.Equals(end) &&
                lower->rollHandle.Equals(roll));

    ASSERT_TRUE(OnUpdateAttachBone(*view));
    OnAttachBone(*view);
    EXPECT_TRUE(lower->boneFlags & kBoneChained);
    ExpectNear(lower->pivot, upper->end);
    ExpectNear(lower->end, end);

    // Outside bones mode a command sent anyway does nothing.
    view->renderInfo->viewMode.SetMode(kViewModeSkeletal);
    EXPECT_FALSE(OnUpdateDetachBone(*view));
    OnDetachBone(*view);
    EXPECT_TRUE(lower->boneFlags & kBoneChained);
}

TEST_F(BonesModeFixture, AddedBoneTakesTheFirstFreeNumberAndAttachesAtItsParentsEnd) {
    model.AddSegment("bone3", side);
    model.Model().RebuildInstances();
    Manipulate(lower);
    // Three pixels from Lower's end, which has no attached child yet.
    BoneCache* added = AddBoneByDrag(At(3, 80), At(0, 120));
    ASSERT_TRUE(added);
    EXPECT_STREQ(added->GetName().CStr(), "Bone2");
    EXPECT_EQ(added->GetParent(), lower);
    EXPECT_TRUE(added->boneFlags & kBoneChained);
    ExpectNear(added->pivot, {0, 80, 0});
    ExpectNear(added->end, {0, 120, 0});
    EXPECT_TRUE(AllFinite(*added));
    Bone* instance = figure->FindByCache(added);
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->GetParent(), figure->FindByCache(lower));
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);

    // Near Lower's end again: Lower now has its attached child, so the next one stays free.
    Manipulate(lower);
    BoneCache* next = AddBoneByDrag(At(2, 80), At(20, 100));
    ASSERT_TRUE(next);
    EXPECT_STREQ(next->GetName().CStr(), "Bone4");
    EXPECT_FALSE(next->boneFlags & kBoneChained);
    ExpectNear(next->pivot, {2, 80, 0});
}

TEST_F(BonesModeFixture, ABoneUnderTheModelIsNeverAttached) {
    model.Model().end = {0, 0, 0};
    view->SetManipulator(nullptr);
    BoneCache* added = AddBoneByDrag(At(1, 0), At(1, 30));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetParent(), &model.Model());
    EXPECT_FALSE(added->boneFlags & kBoneChained);
    ExpectNear(added->pivot, {1, 0, 0});
}

TEST_F(BonesModeFixture, AssignedPointTakesItsStackToTheCurrentSegment) {
    std::vector<ControlPoint*> stackedBelow = model.AddSpline({{5, 10, 0}});
    Stack({upperPoints[0], stackedBelow[0]});
    model.Model().currentSegment = side;
    AssignCPToCurrentBone(*view, *figure, stackedBelow[0]);
    EXPECT_EQ(upperPoints[0]->segment, side);
    EXPECT_EQ(stackedBelow[0]->segment, side);
    EXPECT_EQ(upperPoints[1]->segment, upper);
    // Nothing picked: nothing changes.
    AssignCPToCurrentBone(*view, *figure, nullptr);
    EXPECT_EQ(upperPoints[1]->segment, upper);
}

} // namespace
