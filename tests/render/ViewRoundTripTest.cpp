// A window point taken into the world and projected again lands where it started, in every
// fixed view, the bird's eye, and through a camera in perspective and in parallel, at any zoom.
#include "SceneTestSupport.h"

#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "render/ViewKinds.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kViewSize = 200;

class ViewRoundTrip : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        scene_ = Chor::ChorWithFlag(false);
        ASSERT_TRUE(scene_);
        SetUpParallelView(view_, kViewSize, 1);
        view_.sceneRoot = scene_;
        view_.unitScale = 3;
        const float birdsEye[3] = {30, 20, 45};
        for (int axis = 0; axis < 3; ++axis)
            view_.userViewAngles[axis] = birdsEye[axis];
        definition_ = CameraCache::CameraCacheInParent("Camera1", folder_);
        ASSERT_TRUE(definition_);
        Camera* camera = Camera::CameraFromCache(definition_, scene_, false, true);
        ASSERT_TRUE(camera);
        // A turned camera away from the origin, so that no axis of the view is a world axis.
        camera->matrix3 = MultiplyMatrix(RotationX(0.4f), RotationY(-0.7f));
        camera->matrix3.row[0].w = 5;
        camera->matrix3.row[1].w = -8;
        camera->matrix3.row[2].w = 30;
        camera->focalLength = 35;
    }
    void TearDown() override {
        delete scene_;
        ModelFileTest::TearDown();
    }
    Chor* scene_ = nullptr;
    CameraCache* definition_ = nullptr;
    ModelRenderInfo view_;
};

TEST_F(ViewRoundTrip, AWindowPointThroughTheWorldComesBackToItsPixel) {
    const std::vector<float> parallelDepths = {-60, 0, 35};
    // A perspective view takes back only depths at or below the eye plane (-0.99).
    const std::vector<float> perspectiveDepths = {-4, -12, -900};
    struct Case {
        const char* name;
        int kind;
        bool perspective;
        // A perspective view undoes its projection exactly only without a pan.
        float panX, panY;
    } cases[] = {
        {"front", 0, false, 3, -2},
        {"back", 1, false, -4, 1},
        {"left", 2, false, 0.5f, 7},
        {"right", 3, false, -1, -1},
        {"top", 4, false, 2, 0},
        {"bottom", 5, false, 0, -6},
        {"bird's eye", kBirdsEyeViewIndex, false, 1.5f, 2.5f},
        {"camera", kFirstCameraViewIndex, true, 0, 0},
        {"parallel camera", kFirstCameraViewIndex, false, 2, -3},
    };
    const float zooms[] = {0.25f, 1, 8};
    const float windowPoints[][2] = {{0, 0}, {57, 140}, {199, 3}};
    for (const Case& c : cases) {
        definition_->type = c.perspective ? kCameraPerspective : kCameraOrthogonal;
        view_.viewKind = static_cast<std::int16_t>(c.kind);
        view_.ApplyViewAngle();
        ASSERT_EQ(view_.focalFactor != 0, c.perspective) << c.name;
        view_.panX = c.panX;
        view_.panY = c.panY;
        for (float zoom : zooms) {
            view_.SetZoom(zoom);
            for (float depth : c.perspective ? perspectiveDepths : parallelDepths) {
                for (const auto& window : windowPoints) {
                    SCOPED_TRACE(testing::Message()
                                 << c.name << " zoom " << zoom << " at (" << window[0] << ", "
                                 << window[1] << ", " << depth << ")");
                    Vec3 point(window[0], window[1], depth);
                    ASSERT_TRUE(view_.UnprojectToWorld(point));
                    Vec3 back = view_.worldToView.TransformPoint(point);
                    ASSERT_TRUE(view_.ProjectViewPointFinite(back));
                    // Within a hundredth of a pixel: the last bits of a world point tens of
                    // units out, seen close up.
                    EXPECT_NEAR(back.x, window[0], 0.01f);
                    EXPECT_NEAR(back.y, window[1], 0.01f);
                    EXPECT_NEAR(back.z, depth, 1e-3f + 1e-5f * std::fabs(depth));
                }
            }
        }
    }
}

TEST_F(ViewRoundTrip, ACameraRefusesADepthInFrontOfItsEyePlane) {
    view_.viewKind = kFirstCameraViewIndex;
    view_.ApplyViewAngle();
    ASSERT_NE(view_.focalFactor, 0);
    for (float depth : {-0.5f, 0.0f, 4.0f}) {
        SCOPED_TRACE(depth);
        Vec3 point(57, 140, depth);
        EXPECT_FALSE(view_.UnprojectViewPoint(point));
        EXPECT_EQ(point.x, 57);
        EXPECT_EQ(point.y, 140);
    }
}

} // namespace
