// The reference scene of the render benchmarks (bench/scenes/README.md): its models placed as
// written, its spot and sun, and its camera's view.
#pragma once

#include "BenchScenes.h"
#include "SceneSetup.h"
#include "animation/FigureUpdate.h"
#include "app/Project.h"
#include "choreography/LightCache.h"
#include "choreography/ScriptObject.h"
#include "platform/HeadlessHost.h"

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
            FigureCache* model = LoadScenePatchedModel(String(BenchScenePath(name).c_str()),
                                                       project_->GetObjectsFolder(), scene_);
            if (!model) {
                unusable_ = name;
                return;
            }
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
    Light* AddLight(const char* name, std::uint8_t type, const Vec3& at, const Vec3& along) {
        LightCache* cache = LightCache::LightCacheInParent(name, project_->GetObjectsFolder());
        cache->type = type;
        cache->coneAngle = 20;
        if (type == kLightKlieg)
            cache->flags |= kLightUseShadowMaps;
        Light* light = Light::LightFromCache(cache, scene_, false, true);
        light->shadowMapSize = type == kLightKlieg ? 1024 : 256;
        light->EvaluateChannels();
        AimLight(*light, at, along);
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
    SetLookAtView(view, Vec3(0, -24, 10), Vec3(0, 0, 1), 45, width, height);
}
