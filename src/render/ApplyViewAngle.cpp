// The viewpoint of a render context from its view kind: the six fixed angles and the bird's
// eye view in a parallel projection, or the view through a camera or a light of the scene.
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "render/RenderInfo.h"
#include "render/ViewKinds.h"

#include <algorithm>
#include <cmath>

namespace {

// A (about x), B (about z), C (about y) of the front, back, left, right, top and bottom views.
constexpr float kFixedAngles[6][3] = {{0, 0, 0},   {0, 0, 180}, {0, 0, 90},
                                      {0, 0, -90}, {90, 0, 0},  {-90, 0, 0}};

// A camera or light looks along its bone's +z; a view looks down -z.
const Matrix34 kAxisFlip(Vec4(-1, 0, 0, 0), Vec4(0, 1, 0, 0), Vec4(0, 0, -1, 0));

template <class Object> Object* Nth(Object* first, int index, Object* Object::*next) {
    for (; first && index > 0; --index)
        first = first->*next;
    return index == 0 ? first : nullptr;
}

} // namespace

void RenderInfo::ApplyViewAngle() {
    camera = nullptr;
    light = nullptr;
    shownTitle.clear();
    if (viewKind < kFirstCameraViewIndex) {
        ClearFlags(kRenderCameraOrLightView);
        const float* angles = viewKind >= 0 && viewKind < kBirdsEyeViewIndex
                                  ? kFixedAngles[viewKind]
                                  : userViewAngles;
        for (int i = 0; i < 3; ++i)
            viewAngles[i] = angles[i];
        worldToView = EulerRotationXZY(angles[0], angles[1], angles[2]);
        viewToWorld = worldToView.InverseRigid();
        focalFactor = 0;
        depthUpperBound = 10000;
        SetFlags(kRenderViewChanged);
        return;
    }
    SetFlags(kRenderCameraOrLightView);
    if (!sceneRoot)
        return;
    Matrix34 inverseView;
    if (viewKind < kFirstLightViewIndex) {
        camera = Nth(sceneRoot->firstCamera, viewKind - kFirstCameraViewIndex, &Camera::nextCamera);
        // A view of a camera that is gone keeps its viewpoint.
        if (!camera)
            return;
        shownTitle = camera->GetName().GetTitle().CStr();
        inverseView = MultiplyMatrix(camera->matrix3, kAxisFlip);
        const CameraCache* definition = camera->GetCameraCache();
        if (definition && definition->type == kCameraPerspective) {
            focalFactor = -12 * camera->focalLength;
            depthUpperBound = focalFactor / 20;
        } else {
            focalFactor = 0;
        }
    } else {
        light = Nth(sceneRoot->GetFirstLightOrDefault(), viewKind - kFirstLightViewIndex,
                    &Light::nextLight);
        if (!light)
            return;
        shownTitle = light->GetName().GetTitle().CStr();
        inverseView = MultiplyMatrix(light->matrix3, kAxisFlip);
        const LightCache* definition = light->GetLightCache();
        // A cone of no width has no apex to look from: such a spot is seen in parallel.
        const float t = std::tan(light->coneAngle / kDegreesPerRadian);
        if (definition && definition->type == kLightKlieg && t != 0 && std::isfinite(t)) {
            // The cone's apex lies behind the light's disc of its width.
            const float offset = (light->width / 2) / t;
            focalFactor = -(std::min(width, height) / 2.0f) / t;
            depthUpperBound = focalFactor / 20 - offset;
            Vec3 back(0, 0, offset);
            inverseView.RotateVector(back);
            inverseView.row[0].w += back.x;
            inverseView.row[1].w += back.y;
            inverseView.row[2].w += back.z;
        } else {
            focalFactor = 0;
        }
    }
    viewToWorld = inverseView;
    worldToView = inverseView.InverseRigid();
    SetFlags(kRenderViewChanged);
}
