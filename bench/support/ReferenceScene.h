// The reference scene of the render benchmarks (bench/scenes/README.md): its models placed as
// written, its spot and sun, and its camera's view.
#pragma once

#include "BenchScenes.h"
#include "animation/FigureUpdate.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/ScriptObject.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessHost.h"
#include "render/RenderInfo.h"

#include <cmath>
#include <string>

// The scene's models placed, as written, in a scene of their own.
class ReferenceScene {
public:
    ReferenceScene() {
        InstallHostServices(&host_);
        project_ = CreateProject("Reference Scene");
        scene_ = Chor::ChorWithFlag(false);
        for (const char* name : {"Floor.mdl", "MirrorBall.mdl", "GlassBall.mdl", "DecalBall.mdl",
                                 "RippledSheet.mdl"}) {
            String path(BenchScenePath(name).c_str());
            FigureCache* model = FindOrLoadModelFile(path, project_->GetObjectsFolder(), false);
            if (!model || !Figure::FigureFromCache(model, scene_, true)) {
                unusable_ = name;
                return;
            }
            model->modelFlags |= kModelPatchesStale;
            model->FindPatches();
            patches_ += model->patches.count;
        }
        // The spot at (8, -12, 14) aimed at (0, -2, 0), 40 degrees across, with a 1024-pixel
        // map; the sun along (0.4, 0.3, -0.866) without one.
        spot_ = AddLight("Spot", kLightKlieg, Vec3(8, -12, 14), Vec3(0, -2, 0) - Vec3(8, -12, 14));
        AddLight("Sun", kLightSun, Vec3(0, 0, 30), Vec3(0.4f, 0.3f, -0.866f));
        ApplyConstraintsIteratively(ScriptObject::FirstChildObject(scene_), true);
    }
    ~ReferenceScene() {
        delete scene_;
        delete project_;
        InstallHostServices(nullptr);
    }
    ReferenceScene(const ReferenceScene&) = delete;
    ReferenceScene& operator=(const ReferenceScene&) = delete;

    Chor* Scene() const { return scene_; }
    Light* Spot() const { return spot_; }
    int Patches() const { return patches_; }
    const std::string& Unusable() const { return unusable_; }

private:
    Light* AddLight(const char* name, std::uint8_t type, const Vec3& at, Vec3 along) {
        LightCache* cache = LightCache::LightCacheInParent(name, project_->GetObjectsFolder());
        cache->type = type;
        cache->coneAngle = 20;
        if (type == kLightKlieg)
            cache->flags |= kLightUseShadowMaps;
        Light* light = Light::LightFromCache(cache, scene_, false, true);
        light->shadowMapSize = type == kLightKlieg ? 1024 : 256;
        light->EvaluateChannels();
        along.Normalize();
        light->restMatrix = RotationBetween(Vec3(0, 0, 1), along);
        light->restMatrix.row[0].w = at.x;
        light->restMatrix.row[1].w = at.y;
        light->restMatrix.row[2].w = at.z;
        return light;
    }

    HeadlessHost host_;
    Light* spot_ = nullptr;
    Project* project_ = nullptr;
    Chor* scene_ = nullptr;
    int patches_ = 0;
    std::string unusable_;
};

// The scene's camera: at (0, -24, 10) aimed at (0, 0, 1), z up, 45 degrees across the frame's
// width (1920 pixels unless given).
inline void SetCameraView(RenderInfo& view, int width = 1920, int height = 1080) {
    const Vec3 eye(0, -24, 10), target(0, 0, 1), up(0, 0, 1);
    Vec3 forward = target - eye;
    forward.Normalize();
    Vec3 right = forward.Cross(up);
    right.Normalize();
    const Vec3 upward = right.Cross(forward);
    const Vec3 back = -forward;
    view.worldToView = Matrix34(Vec4(right.x, right.y, right.z, -right.Dot(eye)),
                                Vec4(upward.x, upward.y, upward.z, -upward.Dot(eye)),
                                Vec4(back.x, back.y, back.z, -back.Dot(eye)));
    view.viewToWorld = view.worldToView.InverseRigid();
    view.clipLeft = view.clipTop = 0;
    view.clipRight = static_cast<std::int16_t>(width - 1);
    view.clipBottom = static_cast<std::int16_t>(height - 1);
    view.width = width;
    view.height = height;
    view.windowCenterX = static_cast<std::int16_t>(width / 2);
    view.windowCenterY = static_cast<std::int16_t>(height / 2);
    view.focalFactor = -1;
    view.horizontalScale = view.verticalScale =
        static_cast<float>(width / 2) / std::tan(22.5f / kDegreesPerRadian);
    view.depthUpperBound = -1;
}
