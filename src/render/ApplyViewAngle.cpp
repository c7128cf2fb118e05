// The viewpoint of a render context from its view kind: the six fixed angles and the bird's
// eye view, each a parallel projection.
#include "render/RenderInfo.h"

namespace {

// A (about x), B (about z), C (about y) of the front, back, left, right, top and bottom views.
constexpr float kFixedAngles[6][3] = {{0, 0, 0},   {0, 0, 180}, {0, 0, 90},
                                      {0, 0, -90}, {90, 0, 0},  {-90, 0, 0}};
constexpr int kBirdsEyeView = 6;

} // namespace

void RenderInfo::ApplyViewAngle() {
    // Cameras and lights place their views themselves.
    if (viewKind >= 100 || viewKind < 0)
        return;
    camera = nullptr;
    light = nullptr;
    ClearFlags(kRenderCameraOrLightView);
    const float* angles = viewKind < kBirdsEyeView ? kFixedAngles[viewKind] : userViewAngles;
    for (int i = 0; i < 3; ++i)
        viewAngles[i] = angles[i];
    worldToView = EulerRotationXZY(angles[0], angles[1], angles[2]);
    viewToWorld = worldToView.InverseRigid();
    focalFactor = 0;
    depthUpperBound = 10000;
    SetFlags(kRenderViewChanged);
}
