// The fold scene (bench/scenes/make_fold_scene.py): a wavy checkered sheet whose far rows fold
// behind the near ones, a reflective dome on it, a bulb whose shadows are traced and a spot with
// a shadow depth map, seen from a camera looking down at about 17 degrees.
#pragma once

#include "SceneSetup.h"
#include "animation/FigureUpdate.h"
#include "app/Project.h"
#include "choreography/LightCache.h"
#include "choreography/ScriptObject.h"
#include "foundation/LocateFile.h"
#include "platform/HeadlessHost.h"

#include <string>
#include <vector>

// Model units to one unit of the scene's description (UNIT in the generator).
constexpr float kFoldUnit = 100.0f;

// Where the bulb and the spot stand; the spot is aimed at the origin.
inline Vec3 FoldBulbPosition() {
    return Vec3(7, -3, 9) * kFoldUnit;
}
inline Vec3 FoldSpotPosition() {
    return Vec3(-6, -6, 10) * kFoldUnit;
}

// Which of the scene's models and lights are placed (both models are loaded).
struct FoldSceneParts {
    bool sheet = true;
    bool dome = true;
    bool bulb = true;
    bool spot = true;
};

class FoldScene {
public:
    // The models are read from `folder` (FoldSheet.mdl, FoldDome.mdl, FoldChecker.mat).
    explicit FoldScene(const std::string& folder, FoldSceneParts parts = {}) {
        InstallHostServices(&host_);
        project_ = CreateProject("Fold Scene");
        scene_ = Chor::ChorWithFlag(false);
        // The sheet names its material without a folder.
        AddFileReplacement(String("FoldChecker.mat"),
                           String((folder + "/FoldChecker.mat").c_str()));
        FigureCache** models[2] = {&sheet_, &dome_};
        const char* names[2] = {"FoldSheet.mdl", "FoldDome.mdl"};
        const bool wanted[2] = {parts.sheet, parts.dome};
        for (int i = 0; i < 2; ++i) {
            FigureCache* model =
                LoadScenePatchedModel(String((folder + "/" + names[i]).c_str()),
                                      project_->GetObjectsFolder(), scene_, wanted[i]);
            if (!model) {
                unusable_ = names[i];
                return;
            }
            *models[i] = model;
        }
        if (parts.bulb)
            AddLight("Bulb", kLightBulb, FoldBulbPosition(), Vec3(0, 0, -1), false);
        if (parts.spot)
            AddLight("Spot", kLightKlieg, FoldSpotPosition(), -FoldSpotPosition(), true);
        ApplyConstraintsIteratively(ScriptObject::FirstChildObject(scene_), true);
    }
    ~FoldScene() {
        for (Chor* alone : alone_)
            delete alone;
        delete scene_;
        delete project_;
        InstallHostServices(nullptr);
    }
    FoldScene(const FoldScene&) = delete;
    FoldScene& operator=(const FoldScene&) = delete;

    Chor* Scene() const { return scene_; }
    FigureCache* Sheet() const { return sheet_; }
    FigureCache* Dome() const { return dome_; }
    // A scene of its own holding only `model`'s figure, its rays ready to be traced (what
    // exact answers about that model alone are asked of); null when memory ran out.
    Chor* Alone(FigureCache* model) {
        Chor* alone = Chor::ChorWithFlag(false);
        if (!alone)
            return nullptr;
        alone_.push_back(alone);
        Figure* figure = Figure::FigureFromCache(model, alone, true);
        if (!figure)
            return nullptr;
        ApplyConstraintsIteratively(ScriptObject::FirstChildObject(alone), true);
        if (figure->BuildRayHierarchy() != 0 || alone->BuildRayScene() != 0)
            return nullptr;
        return alone;
    }
    // The model that could not be loaded, or empty.
    const std::string& Unusable() const { return unusable_; }
    // What loading the scene told the user.
    std::vector<HeadlessHost::MessageRecord> Messages() const { return host_.Messages(); }

private:
    void AddLight(const char* name, std::uint8_t type, const Vec3& at, const Vec3& along,
                  bool mapped) {
        LightCache* cache = LightCache::LightCacheInParent(name, project_->GetObjectsFolder());
        cache->type = type;
        cache->coneAngle = 20;
        cache->intensity = 0.7f;
        // Full strength over the whole scene.
        cache->falloff = 100 * kFoldUnit;
        cache->flags |= kLightCastShadows;
        if (mapped)
            cache->flags |= kLightUseShadowMaps;
        Light* light = Light::LightFromCache(cache, scene_, false, true);
        light->shadowMapSize = 1024;
        light->EvaluateChannels();
        AimLight(*light, at, along);
    }

    HeadlessHost host_;
    Project* project_ = nullptr;
    Chor* scene_ = nullptr;
    FigureCache* sheet_ = nullptr;
    FigureCache* dome_ = nullptr;
    std::vector<Chor*> alone_;
    std::string unusable_;
};

// The scene's camera: at (0, -14, 4.5) aimed at (0, 1, 0) in scene units, z up, 40 degrees across
// the frame.
inline void SetFoldCameraView(RenderInfo& view, int width, int height) {
    SetLookAtView(view, Vec3(0, -14, 4.5f) * kFoldUnit, Vec3(0, 1, 0) * kFoldUnit, 40, width,
                  height);
}
