// Bone definitions in the workspace: the Position page's coordinates and the joints of attached
// bones, the roll edit, the Bone page's draw modes with and without Shift, renaming with the
// duplicate check, Select Control Points and deleting a segment.
#include "choreography/CameraCache.h"
#include "model/BoneCache.h"
#include "model/CacheInstances.h"
#include "model/ObjectCacheContainer.h"
#include "platform/PropertyDialog.h"

#include "MenuStateRecorder.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace {

void PlaceBoneDefinition(BoneCache& cache, const Vec3& pivot, const Vec3& end, const Vec3& roll) {
    cache.pivot = pivot;
    cache.end = end;
    cache.rollHandle = roll;
    Bone::ComputeBaseOrientation(cache);
    cache.Recompute();
}

float DistanceOf(const Vec3& a, const Vec3& b) {
    return (a - b).Length();
}

// "Upper" from the origin up to (0,40,0), "Lower" attached above it, "Tip" attached above
// Lower, "Side" beside them; the model placed in a scene and bound.
class BoneWorkspace : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        HeadlessPropertyDialog().Clear();
        upper = model.segment;
        upper->SetName("Upper");
        lower = model.AddSegment("Lower", upper);
        tip = model.AddSegment("Tip", lower);
        side = model.AddSegment("Side");
        PlaceBoneDefinition(*upper, {0, 0, 0}, {0, 40, 0}, {16, 0, 0});
        PlaceBoneDefinition(*lower, {0, 40, 0}, {0, 80, 0}, {16, 40, 0});
        PlaceBoneDefinition(*tip, {0, 80, 0}, {0, 100, 0}, {8, 80, 0});
        PlaceBoneDefinition(*side, {50, 0, 0}, {50, 40, 0}, {66, 0, 0});
        lower->boneFlags |= kBoneChained;
        tip->boneFlags |= kBoneChained;
        scene.reset(new Chor);
        figure = model.Place(*scene);
    }
    void TearDown() override {
        host->SetKeyState(false, false);
        HeadlessPropertyDialog().Clear();
        scene.reset();
    }

    // Types `text` into the edit and sends the change as the panel forwards it.
    void Type(BoneCache& cache, int controlId, const char* text, int code = kNotifyTextChange) {
        HeadlessPropertyDialog().SetItemText(controlId, text);
        cache.HandleCommand(controlId, code);
    }

    HeadlessHost* host = nullptr;
    TestModel model;
    SegmentCache* upper = nullptr;
    SegmentCache* lower = nullptr;
    SegmentCache* tip = nullptr;
    SegmentCache* side = nullptr;
    std::unique_ptr<Chor> scene;
    Figure* figure = nullptr;
};

TEST_F(BoneWorkspace, ANewPivotMovesTheParentsEndAndANewEndTheAttachedChildsPivot) {
    // Lower's pivot: Upper's end follows; Tip does not move.
    Type(*lower, 1035, "10");
    ExpectNear(lower->pivot, Vec3(10, 40, 0), 1e-5f);
    ExpectNear(upper->end, Vec3(10, 40, 0), 1e-5f);
    ExpectNear(tip->pivot, Vec3(0, 80, 0), 1e-5f);
    ExpectNear(upper->pivot, Vec3(0, 0, 0), 1e-5f);
    // Each moved bone's roll handle turned with it, at 0.4 of its new length.
    for (BoneCache* moved : {static_cast<BoneCache*>(lower), static_cast<BoneCache*>(upper)}) {
        const Vec3 bone = moved->end - moved->pivot;
        const Vec3 roll = moved->rollHandle - moved->pivot;
        EXPECT_NEAR(roll.Length(), 0.4f * bone.Length(), 1e-3f);
        EXPECT_NEAR(roll.Dot(bone), 0, 1e-2f);
    }

    // Lower's end: Tip's pivot follows; Upper does not move again.
    const Vec3 upperEnd = upper->end;
    Type(*lower, 1043, "25");
    ExpectNear(lower->end, Vec3(0, 80, 25), 1e-5f);
    ExpectNear(tip->pivot, Vec3(0, 80, 25), 1e-5f);
    ExpectNear(upper->end, upperEnd, 1e-5f);
    EXPECT_NEAR(DistanceOf(tip->rollHandle, tip->pivot), 0.4f * DistanceOf(tip->end, tip->pivot),
                1e-3f);
    EXPECT_TRUE(lower->IsModified());
    EXPECT_TRUE(figure->figureState & kFigureModelChanged);

    // An unattached bone moves nobody; text that is no number is 0.
    Type(*side, 1037, "abc");
    ExpectNear(side->pivot, Vec3(50, 0, 0), 1e-5f);
    ExpectNear(upper->end, upperEnd, 1e-5f);
}

TEST_F(BoneWorkspace, AMovedJointMovesTheFramesOfEveryBoneItJoinsAndThePlacedBones) {
    PropertyDialogRecorder& panel = HeadlessPropertyDialog();
    // Each step moves a joint that attached bones share, or attaches a bone whose pivot lay
    // elsewhere.
    const std::function<void()> steps[] = {
        [&] { Type(*lower, 1035, "10"); }, // Lower's pivot and Upper's end
        [&] { Type(*lower, 1043, "25"); }, // Lower's end and Tip's pivot
        [&] {
            tip->boneFlags &= ~kBoneChained;
            Type(*tip, 1036, "90");
            panel.CheckDlgButton(1031, 1);
            tip->HandleCommand(1031, 0); // Tip's pivot back on Lower's end
        },
    };
    for (const auto& step : steps) {
        step();
        // A placed bone turns about the origin of its definition's frame: each frame has the
        // bone's pivot there and its end up the z axis.
        figure->UpdateTransforms();
        for (BoneCache* cache : {static_cast<BoneCache*>(upper), static_cast<BoneCache*>(lower),
                                 static_cast<BoneCache*>(tip)}) {
            SCOPED_TRACE(cache->GetName().CStr());
            ExpectNear(cache->baseMatrix.TransformPoint(cache->pivot), Vec3(0, 0, 0), 1e-4f);
            ExpectNear(cache->baseMatrix.TransformPoint(cache->end),
                       Vec3(0, 0, DistanceOf(cache->end, cache->pivot)), 1e-3f);
            ExpectNear(figure->FindByCache(cache)->restMatrix.TransformPoint(Vec3(0, 0, 0)),
                       cache->pivot, 1e-4f);
        }
    }
}

TEST_F(BoneWorkspace, RollingThereAndBackReturnsTheHandleAndTheEditShowsZero) {
    PropertyDialogRecorder& panel = HeadlessPropertyDialog();
    panel.SetShownPageId(191);
    lower->FillPropertyPanel(-1);
    EXPECT_EQ(panel.Find(1035)->text, "0.00");
    EXPECT_EQ(panel.Find(1040)->text, "80.00");
    EXPECT_EQ(panel.Find(256)->text, "0");

    const Vec3 before = lower->rollHandle;
    Type(*lower, 256, "90"); // typing alone turns nothing
    ExpectNear(lower->rollHandle, before, 1e-6f);
    lower->HandleCommand(256, kNotifyKillFocus);
    EXPECT_GT(DistanceOf(lower->rollHandle, before), 1);
    EXPECT_NEAR(DistanceOf(lower->rollHandle, lower->pivot), DistanceOf(before, lower->pivot),
                1e-3f);
    EXPECT_EQ(panel.Find(256)->text, "0");
    EXPECT_TRUE(figure->FindByCache(lower)->restMatrix.row[0].x ==
                lower->baseMatrix.InverseRigid().row[0].x);
    Type(*lower, 256, "-90", kNotifyKillFocus);
    ExpectNear(lower->rollHandle, before, 1e-3f);
    EXPECT_EQ(panel.Find(256)->text, "0");
}

TEST_F(BoneWorkspace, ShiftTogglesEachBoneOfTheSubtreeWhileAPlainClickSetsTheBone) {
    PropertyDialogRecorder& panel = HeadlessPropertyDialog();
    upper->boneFlags |= kBoneWireframe;
    lower->boneFlags &= ~kBoneWireframe;
    tip->boneFlags |= kBoneWireframe;
    side->boneFlags &= ~kBoneWireframe;
    host->SetKeyState(true, false);
    panel.CheckDlgButton(1361, 1);
    EXPECT_EQ(upper->HandleCommand(1361, 0), 1);
    EXPECT_FALSE(upper->boneFlags & kBoneWireframe);
    EXPECT_TRUE(lower->boneFlags & kBoneWireframe);
    EXPECT_FALSE(tip->boneFlags & kBoneWireframe);
    EXPECT_FALSE(side->boneFlags & kBoneWireframe); // a sibling of the bone is left alone

    host->SetKeyState(false, false);
    panel.CheckDlgButton(1361, 1);
    upper->HandleCommand(1361, 0);
    EXPECT_TRUE(upper->boneFlags & kBoneWireframe);
    EXPECT_TRUE(lower->boneFlags & kBoneWireframe);
    EXPECT_FALSE(tip->boneFlags & kBoneWireframe);

    // Draw modes: Shift sets the whole subtree, a plain click the bone.
    host->SetKeyState(true, false);
    upper->HandleCommand(1170, 0);
    EXPECT_EQ(upper->GetDrawMode(), kDrawModeVector);
    EXPECT_EQ(tip->GetDrawMode(), kDrawModeVector);
    host->SetKeyState(false, false);
    lower->HandleCommand(1169, 0);
    EXPECT_EQ(lower->GetDrawMode(), kDrawModeBound);
    EXPECT_EQ(tip->GetDrawMode(), kDrawModeVector);

    // Hide marks the bone; the page shows what was set.
    panel.CheckDlgButton(1354, 1);
    lower->ClearModified();
    lower->HandleCommand(1354, 0);
    EXPECT_TRUE(lower->boneFlags & kBoneHidden);
    EXPECT_TRUE(lower->IsModified());
    panel.SetShownPageId(188);
    panel.CheckDlgButton(1169, 0);
    lower->FillPropertyPanel(-1);
    EXPECT_EQ(panel.Find(1169)->check, 1);
    EXPECT_EQ(panel.Find(1170)->check, 0);
    EXPECT_EQ(panel.Find(1031)->check, 1);
    EXPECT_TRUE(panel.Find(1031)->enabled);
}

TEST_F(BoneWorkspace, AttachingPutsThePivotOnTheParentsEnd) {
    PropertyDialogRecorder& panel = HeadlessPropertyDialog();
    PlaceBoneDefinition(*lower, {5, 45, 0}, {0, 80, 0}, {16, 45, 0});
    lower->boneFlags &= ~kBoneChained;
    const Vec3 roll = lower->rollHandle;
    panel.CheckDlgButton(1031, 1);
    lower->HandleCommand(1031, 0);
    EXPECT_TRUE(lower->boneFlags & kBoneChained);
    ExpectNear(lower->pivot, upper->end, 1e-6f);
    ExpectNear(lower->rollHandle, roll, 1e-6f);
    panel.CheckDlgButton(1031, 0);
    lower->HandleCommand(1031, 0);
    EXPECT_FALSE(lower->boneFlags & kBoneChained);
}

TEST_F(BoneWorkspace, RenameRefusesAnyNameUsedUnderTheModelAndRenamesTheInstances) {
    lower->SetTreeItem(host->ProjectTree().InsertItem(*lower, 0, 0, "Lower", 2, 2));
    lower->Rename("SIDE");
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, "Name [SIDE] already used.  Please change name.");
    EXPECT_STREQ(lower->GetName().CStr(), "Lower");
    EXPECT_EQ(host->ProjectTree().LabelEdits().size(), 1u);

    // A case-only change is no change.
    lower->ClearModified();
    lower->Rename("LOWER");
    EXPECT_STREQ(lower->GetName().CStr(), "Lower");
    EXPECT_FALSE(lower->IsModified());

    // A name used under another model only.
    TestModel other;
    other.AddSegment("Knee");
    lower->Rename("Knee");
    EXPECT_STREQ(lower->GetName().CStr(), "Knee");
    EXPECT_TRUE(lower->IsModified());
    EXPECT_STREQ(figure->FindByCache(lower)->GetName().CStr(), "Knee");
    EXPECT_EQ(host->Messages().size(), 1u);
}

TEST_F(BoneWorkspace, AModelIsRenamedUnlessAnotherModelOfTheFolderHasTheTitle) {
    HeadlessHost& h = *host;
    auto folder = std::make_unique<ObjectCacheContainer>();
    FigureCache* first = FigureCache::FigureCacheInParent("Model1", folder.get());
    FigureCache::FigureCacheInParent("Model2", folder.get());
    first->Rename("Model1.mdl"); // its own title
    EXPECT_STREQ(first->GetName().CStr(), "Model1.mdl");
    first->Rename("model2");
    EXPECT_STREQ(first->GetName().CStr(), "Model1.mdl");
    ASSERT_EQ(h.Messages().size(), 1u);
    // Its placed figures keep their names.
    Chor chor;
    Figure* placed = Figure::FigureFromCache(first, &chor, true);
    const std::string placedName = placed->GetName().CStr();
    first->Rename("Robot");
    EXPECT_STREQ(first->GetName().CStr(), "Robot");
    EXPECT_EQ(placed->GetName().CStr(), placedName);
}

TEST_F(BoneWorkspace, SelectControlPointsSendsTheSegmentsPointsAndIsGreyedWithoutAny) {
    model.AddSpline({{5, 10, 0}, {5, 30, 0}});
    EXPECT_EQ(upper->GetDefaultCommand(), 32873);
    EXPECT_EQ(upper->HandleCommand(32873, 0), 1);
    EXPECT_EQ(host->Workspace().GroupsFromPoints(), std::vector<VeskObject*>{upper});
    MenuStateRecorder withPoints;
    upper->UpdateMenu(withPoints);
    EXPECT_EQ(withPoints.greyed, std::set<int>{33070});
    MenuStateRecorder without;
    side->UpdateMenu(without);
    EXPECT_EQ(without.greyed, (std::set<int>{32873, 33070}));
    EXPECT_EQ(side->HandleCommand(33069, 0), 1);
}

TEST_F(BoneWorkspace, DeletingASegmentMovesItsChildrenUpUnattachedAndKeepsTheOnlySegment) {
    const std::vector<ControlPoint*> points = model.AddSpline({{5, 50, 0}, {5, 60, 0}});
    for (ControlPoint* point : points)
        lower->AssignCP(point);
    host->ScriptMessageAnswer(kAnswerYes);
    EXPECT_EQ(lower->Delete(), 1);
    EXPECT_EQ(tip->GetParent(), upper);
    EXPECT_FALSE(tip->boneFlags & kBoneChained);
    for (ControlPoint* point : points)
        EXPECT_NE(point->segment, nullptr);
    EXPECT_NE(figure->FindByCache(tip), nullptr);

    // A model with one segment keeps it.
    TestModel lone;
    EXPECT_EQ(lone.segment->Delete(), 1);
    EXPECT_EQ(lone.Model().GetFirstChild(), lone.segment);
}

} // namespace

namespace {

TEST(BoneWorkspaceDefinitions, ACameraDefinitionsPositionPageMovesItsPivot) {
    FreshHost();
    HeadlessPropertyDialog().Clear();
    std::unique_ptr<CameraCache> camera(CameraCache::CameraCacheNamed("Camera1"));
    ASSERT_NE(camera, nullptr);
    HeadlessPropertyDialog().SetItemText(1036, "12.5");
    EXPECT_EQ(camera->HandleCommand(1036, kNotifyTextChange), 1);
    EXPECT_FLOAT_EQ(camera->pivot.y, 12.5f);
    EXPECT_TRUE(camera->IsModified());
    HeadlessPropertyDialog().SetShownPageId(191);
    camera->FillPropertyPanel(-1);
    EXPECT_EQ(HeadlessPropertyDialog().Find(1036)->text, "12.50");
    HeadlessPropertyDialog().Clear();
}

} // namespace

namespace {

TEST(BoneWorkspaceDefinitions, AModelPlacedNowhereKeepsItsJointsThroughItsDefinitions) {
    FreshHost();
    HeadlessPropertyDialog().Clear();
    TestModel unplaced;
    SegmentCache* parent = unplaced.segment;
    SegmentCache* child = unplaced.AddSegment("Child", parent);
    PlaceBoneDefinition(*parent, {0, 0, 0}, {0, 0, 10}, {0, 4, 0});
    PlaceBoneDefinition(*child, {0, 0, 10}, {0, 0, 20}, {0, 4, 10});
    child->boneFlags |= kBoneChained;
    HeadlessPropertyDialog().SetItemText(1043, "50");
    parent->HandleCommand(1043, kNotifyTextChange);
    ExpectNear(child->pivot, Vec3(0, 0, 50));
    HeadlessPropertyDialog().SetItemText(1036, "5");
    child->HandleCommand(1036, kNotifyTextChange);
    ExpectNear(parent->end, Vec3(0, 5, 50));
    HeadlessPropertyDialog().Clear();
}

} // namespace
