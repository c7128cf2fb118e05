// The scene-object manipulator's handles: which are shown and hit by the box size rule, the aim
// handle of cameras and aimed lights, the directing mode's box and pivot, and the standard mode
// that a bone manipulator of a scene object returns to.
#include "ManipulatorViewFixture.h"

#include "app/Project.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"
#include "foundation/ViewProjection.h"
#include "manipulators/SobManipulator.h"
#include "model/BoneCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/PathFigure.h"

#include <cmath>

namespace {

// Places null objects, lights, cameras and a path in a project's choreography, puts manipulators
// on them and asks which handle a window point hits. A handle's position goes through the
// manipulator's handle matrix and the view's projection to a pixel, and that pixel goes back in
// through HitTest. The view mode, the scale and the pass number decide whether corners, pivot or
// box answer. The project owns the placed objects and the view owns the manipulators. Positions
// are compared exactly, with no tolerance, because they are expected to be carried over or
// computed alike.
bool SameSobPoint(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

class SobManipulatorTest : public ManipulatorViewFixture {
protected:
    void SetUp() override {
        ManipulatorViewFixture::SetUp();
        project = CreateProject("Directing");
        ASSERT_TRUE(project);
        scene = new Chor;
        project->AppendChild(scene);
        objects = project->GetObjectsFolder();
        Context().viewMode.SetMode(kViewModeDirecting);
        Context().focalFactor = 0;
        // With identity matrices and a parallel projection, world x and y go straight to the
        // window and z is only depth.
        Context().worldToView = IdentityMatrix();
        Context().viewToWorld = IdentityMatrix();
    }
    void TearDown() override {
        // The view goes first: its manipulator points at objects that deleting the project frees.
        view.reset();
        delete project;
    }

    NullObject* PlaceNull() {
        return NullObject::NullObjectFromCache(
            NullObjectCache::NullObjectCacheInParent("Null1", objects), scene, true);
    }
    Light* PlaceLight(LightType type) {
        LightCache* cache = LightCache::LightCacheInParent("Light1", objects);
        cache->type = type;
        return Light::LightFromCache(cache, scene, false, true);
    }
    Camera* PlaceCamera() {
        return Camera::CameraFromCache(CameraCache::CameraCacheInParent("Camera1", objects), scene,
                                       false, true);
    }
    // The manipulator of the object, owned by the view.
    SobManipulator* ManipulatorOf(ScriptObject* sceneObject) {
        auto* made = new SobManipulator(sceneObject, view.get());
        view->SetManipulator(made);
        return made;
    }
    // Where the manipulator's handle lies in the window.
    Vec3 WindowOfHandle(SobManipulator& manipulator, int index) {
        // Handle positions are in the object's own space; the handle matrix takes them to view
        // space, and ProjectViewPoint then turns the point into window coordinates in place.
        Vec3 point =
            manipulator.GetHandleMatrix().TransformPoint(manipulator.handles[index].position);
        Context().ProjectViewPoint(point);
        return point;
    }
    int HitIndex(SobManipulator& manipulator, const Vec3& at, int pass = 0) {
        // Rounds to the nearest pixel, as a mouse position is whole; the point can so move by up
        // to half a pixel each way, which matters when the box is very small.
        HitBox* hit = manipulator.HitTest(int(std::lround(at.x)), int(std::lround(at.y)), pass);
        return hit ? int(hit - manipulator.handles.data()) : -1;
    }

    Project* project = nullptr;
    Chor* scene = nullptr;
    VeskObject* objects = nullptr;
};

TEST_F(SobManipulatorTest, OnlyCamerasAndKliegOrSunLightsHaveAnAimHandle) {
    EXPECT_TRUE(ManipulatorOf(PlaceCamera())->HasAimHandle());
    EXPECT_TRUE(ManipulatorOf(PlaceLight(kLightKlieg))->HasAimHandle());
    EXPECT_TRUE(ManipulatorOf(PlaceLight(kLightSun))->HasAimHandle());
    EXPECT_FALSE(ManipulatorOf(PlaceLight(kLightBulb))->HasAimHandle());
    EXPECT_FALSE(ManipulatorOf(PlaceNull())->HasAimHandle());
}

TEST_F(SobManipulatorTest, TheHandlesComeFromTheObjectsDefinitionAndKeepTheirPlaces) {
    // The variable null is the placed NullObject here, not a null pointer.
    NullObject* null = PlaceNull();
    SobManipulator* manipulator = ManipulatorOf(null);
    EXPECT_EQ(manipulator->object, null);
    EXPECT_EQ(manipulator->handleCount, 11);
    const BoneCache& definition = *null->definition;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(SameSobPoint(manipulator->handles[i].position, definition.bounds[i])) << i;
    EXPECT_EQ(manipulator->handles[SobManipulator::kEndHandle].part, kBonePartRotate);
    EXPECT_EQ(manipulator->handles[SobManipulator::kRollObjectHandle].part, kBonePartRoll);
    EXPECT_EQ(manipulator->handles[SobManipulator::kPivotHandle].part, kBonePartTranslate);
    EXPECT_EQ(manipulator->handles[0].part, kBonePartScale);
    const Vec3 before = manipulator->handles[3].position;
    // Changing the definition and laying out again must leave the handle at its old place: a
    // corner once laid out is not taken from the definition a second time.
    null->definition->bounds[3] = before * 2;
    manipulator->LayoutHandles();
    EXPECT_TRUE(SameSobPoint(manipulator->handles[3].position, before));
}

// A box far away: only the pivot, and the end of an aimed object, can be had; a corner's place
// still lies inside the box and so drags the object.
TEST_F(SobManipulatorTest, ASmallBoxHidesItsCornersButStillDragsTheObject) {
    Context().SetScale(0.01f);
    for (ScriptObject* placed :
         {static_cast<ScriptObject*>(PlaceNull()), static_cast<ScriptObject*>(PlaceCamera()),
          static_cast<ScriptObject*>(PlaceLight(kLightBulb))}) {
        SCOPED_TRACE(placed->GetTypeId());
        SobManipulator* manipulator = ManipulatorOf(placed);
        EXPECT_FALSE(manipulator->ShowsBoxHandles());
        EXPECT_EQ(
            HitIndex(*manipulator, WindowOfHandle(*manipulator, SobManipulator::kPivotHandle)),
            SobManipulator::kPivotHandle);
        // Corner 0 lies on the box's outline: a pixel towards the centre lies inside it.
        Vec3 corner = WindowOfHandle(*manipulator, 0);
        const Vec3 centre = WindowOfHandle(*manipulator, SobManipulator::kPivotHandle);
        corner = corner + (centre - corner) * 0.25f;
        const int hit = HitIndex(*manipulator, corner);
        // Both answers are allowed because rounding to a pixel can fall just outside so small a
        // box; what may not come back is a corner handle.
        EXPECT_TRUE(hit == -1 || hit == SobManipulator::kPivotHandle) << hit;
        const int atEnd =
            HitIndex(*manipulator, WindowOfHandle(*manipulator, SobManipulator::kEndHandle));
        // The end and the pivot may share a pixel here, so either may win for an aimed object;
        // without an aim handle the end must not answer at all.
        if (manipulator->HasAimHandle())
            EXPECT_TRUE(atEnd == SobManipulator::kEndHandle ||
                        atEnd == SobManipulator::kPivotHandle);
        else
            EXPECT_NE(atEnd, SobManipulator::kEndHandle);
    }
}

TEST_F(SobManipulatorTest, ALargeBoxOffersEveryHandleAndOutsideDirectingNoBoxOrPivot) {
    Context().SetScale(4);
    SobManipulator* manipulator = ManipulatorOf(PlaceLight(kLightBulb));
    ASSERT_TRUE(manipulator->ShowsBoxHandles());
    for (int i = 0; i < SobManipulator::kPivotHandle; ++i) {
        const int hit = HitIndex(*manipulator, WindowOfHandle(*manipulator, i));
        ASSERT_GE(hit, 0) << i;
        // Handles on one window point: the nearest wins, each is one of them.
        EXPECT_EQ(manipulator->handles[hit].position.x == manipulator->handles[i].position.x &&
                      manipulator->handles[hit].position.y == manipulator->handles[i].position.y,
                  true)
            << i;
    }
    const Vec3 pivot = WindowOfHandle(*manipulator, SobManipulator::kPivotHandle);
    EXPECT_EQ(HitIndex(*manipulator, pivot, 1), SobManipulator::kPivotHandle);
    // Three quarters of the way from the pivot out to corner 2: with the corner 40 pixels away
    // this lies 30 out, inside the box but off the corner itself.
    const Vec3 insideCorner = WindowOfHandle(*manipulator, 2) * 0.75f + pivot * 0.25f;
    EXPECT_EQ(HitIndex(*manipulator, insideCorner, 1), SobManipulator::kPivotHandle)
        << "with pass 1 only the box and the pivot count";

    // Outside directing mode the corners still answer, but the pivot and the inside of the box do
    // not. Another handle may lie on the pivot's pixel, so the check there rules out only the
    // pivot, not a hit.
    Context().viewMode.SetMode(kViewModeSkeletal);
    EXPECT_EQ(HitIndex(*manipulator, WindowOfHandle(*manipulator, 2)), 2);
    const int atPivot = HitIndex(*manipulator, pivot);
    EXPECT_NE(atPivot, SobManipulator::kPivotHandle);
    EXPECT_EQ(HitIndex(*manipulator, insideCorner, 1), -1);
}

// The box diagonal laid exactly on the boundary: equal is not larger.
TEST_F(SobManipulatorTest, TheSizeRuleAtItsBoundaryHidesTheCorners) {
    SobManipulator* manipulator = ManipulatorOf(PlaceNull());
    manipulator->handles[6].position = Vec3(0, 0, 0);
    // Handles 0 and 6 are opposite corners, so their distance is the diagonal. 8.66025 units make
    // about 25.98 pixels at scale 3 and about 26.07 at 3.01; the limit lies between, and at the
    // first the corners must still be hidden.
    manipulator->handles[0].position = Vec3(8.66025f, 0, 0);
    Context().SetScale(3);
    manipulator->HitTest(0, 0, 0);
    EXPECT_FALSE(manipulator->ShowsBoxHandles());
    Context().SetScale(3.01f);
    EXPECT_TRUE(manipulator->ShowsBoxHandles());
    manipulator->handles[0].position = Vec3(0, 0, 0);
    EXPECT_FALSE(manipulator->ShowsBoxHandles()) << "a collapsed box";
    // An infinite diagonal is larger than any limit yet must hide the corners, so the rule needs a
    // check for a finite size besides the comparison.
    manipulator->handles[0].position = Vec3(INFINITY, 0, 0);
    EXPECT_FALSE(manipulator->ShowsBoxHandles()) << "a box of no finite size";
    EXPECT_EQ(HitIndex(*manipulator, WindowOfHandle(*manipulator, SobManipulator::kPivotHandle)),
              SobManipulator::kPivotHandle);
}

TEST_F(SobManipulatorTest, TheStandardModeOfASceneObjectIsItsSobManipulator) {
    NullObject* null = PlaceNull();
    auto* bones = new BoneManipulator(null, view.get());
    view->SetManipulator(bones);
    // This replaces bones through the view, so from here on the manipulator has to be fetched
    // again with HeadManipulator.
    bones->SetStandardMode();
    auto* standard = dynamic_cast<SobManipulator*>(view->HeadManipulator());
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->bone, null);
    // This replaces standard in turn, which is why the next call goes through the view and not
    // through standard.
    standard->SetTranslateMode();
    view->HeadManipulator()->SetStandardMode();
    EXPECT_NE(dynamic_cast<SobManipulator*>(view->HeadManipulator()), nullptr);
}

// A new path's model is one empty segment: its box collapses onto its centre, which still drags
// the path in directing mode and is its pivot.
TEST_F(SobManipulatorTest, APathOffersItsBoxCentreAndIsItsOwnStandardMode) {
    PathFigure* path = PathFigure::CreateInChoreography(scene);
    ASSERT_NE(path, nullptr);
    auto* bones = new BoneManipulator(path, view.get());
    view->SetManipulator(bones);
    bones->SetStandardMode();
    auto* manipulator = dynamic_cast<PathManipulator*>(view->HeadManipulator());
    ASSERT_NE(manipulator, nullptr);
    EXPECT_EQ(manipulator->handleCount, 9);
    const Vec3* corners = path->definition->bounds;
    const Vec3 centre = (corners[0] + corners[6]) * 0.5f;
    EXPECT_TRUE(
        SameSobPoint(manipulator->handles[PathManipulator::kCentreHandle].position, centre));
    EXPECT_EQ(manipulator->handles[PathManipulator::kCentreHandle].part, kBonePartTranslate);
    Vec3 pivot;
    manipulator->GetPivot(pivot);
    // The handle's position is in the path's own space while the pivot is in the world, so the
    // path's matrix comes between.
    EXPECT_TRUE(SameSobPoint(pivot, path->matrix3.TransformPoint(centre)));

    manipulator->DrawHandles(kDrawHandles);
    const Vec3 atCentre = WindowOfHandle(*manipulator, PathManipulator::kCentreHandle);
    EXPECT_EQ(HitIndex(*manipulator, atCentre, 1), PathManipulator::kCentreHandle);
    Context().viewMode.SetMode(kViewModeSkeletal);
    EXPECT_EQ(HitIndex(*manipulator, atCentre), -1);
}

} // namespace
