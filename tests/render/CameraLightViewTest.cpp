// Views through a camera or a light: where the eye is and where it looks, the perspective of a
// camera and of a spot's cone, and a cone too narrow to look through.
#include "SceneTestSupport.h"

#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"

#include <cmath>

namespace {

// A translation with no turn.
Matrix34 PlacedAt(float x, float y, float z) {
    return Matrix34(Vec4(1, 0, 0, x), Vec4(0, 1, 0, y), Vec4(0, 0, 1, z));
}

void ExpectNearPoint(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class CameraLightView : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        scene_ = Chor::ChorWithFlag(false);
        ASSERT_TRUE(scene_);
        SetUpParallelView(view_, 200, 1);
        view_.sceneRoot = scene_;
    }
    void TearDown() override {
        delete scene_;
        ModelFileTest::TearDown();
    }
    Chor* scene_ = nullptr;
    ModelRenderInfo view_;
};

TEST_F(CameraLightView, ACameraViewLooksAlongTheCameraWithItsFocalLength) {
    CameraCache* definition = CameraCache::CameraCacheInParent("Camera1", folder_);
    ASSERT_TRUE(definition);
    Camera* camera = Camera::CameraFromCache(definition, scene_, false, true);
    ASSERT_TRUE(camera);
    camera->matrix3 = PlacedAt(5, 6, 7);
    camera->focalLength = 35;
    view_.viewKind = 100;
    view_.ClearFlags(kRenderViewChanged);
    view_.ApplyViewAngle();
    ASSERT_EQ(view_.camera, camera);
    EXPECT_TRUE(view_.HasFlag(kRenderCameraOrLightView | kRenderViewChanged));
    // Ten units in front of the camera lie ten units down the view's -z.
    ExpectNearPoint(view_.worldToView.TransformPoint({5, 6, 17}), {0, 0, -10});
    ExpectNearPoint(view_.viewToWorld.TransformPoint({0, 0, 0}), {5, 6, 7});
    EXPECT_FLOAT_EQ(view_.focalFactor, -12 * 35.0f);
    EXPECT_FLOAT_EQ(view_.depthUpperBound, -12 * 35.0f / 20);

    definition->type = kCameraOrthogonal;
    view_.ApplyViewAngle();
    EXPECT_EQ(view_.focalFactor, 0);
}

TEST_F(CameraLightView, ASpotIsSeenFromItsConesApexAndANarrowConeInParallel) {
    LightCache* definition = LightCache::LightCacheInParent("Spot", folder_);
    ASSERT_TRUE(definition);
    definition->type = kLightKlieg;
    Light* light = Light::LightFromCache(definition, scene_, false, true);
    ASSERT_TRUE(light);
    light->EvaluateChannels();
    light->matrix3 = PlacedAt(0, 0, 50);
    light->coneAngle = 15; // half of a 30-degree cone
    light->width = 6;
    view_.viewKind = 200;
    view_.ApplyViewAngle();
    ASSERT_EQ(view_.light, light);
    const float t = std::tan(15 / kDegreesPerRadian);
    const float offset = 3 / t;
    EXPECT_FLOAT_EQ(view_.focalFactor, -100 / t);
    EXPECT_FLOAT_EQ(view_.depthUpperBound, -100 / t / 20 - offset);
    // The eye sits behind the light's disc, on its axis.
    ExpectNearPoint(view_.viewToWorld.TransformPoint({0, 0, 0}), {0, 0, 50 - offset});
    ExpectNearPoint(view_.worldToView.TransformPoint({0, 0, 60}), {0, 0, -10 - offset});

    // A cone of no width has no apex: seen in parallel from the light itself.
    light->coneAngle = 0;
    view_.ApplyViewAngle();
    EXPECT_EQ(view_.focalFactor, 0);
    EXPECT_TRUE(std::isfinite(view_.depthUpperBound));
    ExpectNearPoint(view_.viewToWorld.TransformPoint({0, 0, 0}), {0, 0, 50});
}

} // namespace
