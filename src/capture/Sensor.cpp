#include "capture/Sensor.h"

#include "choreography/ScriptObject.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"

#include <cstdio>
#include <new>

namespace {

constexpr RGBColor kSensorColor = 0xffffff;

Bone* MakeSensorBone(Figure* figure, FigureCache* model, const String& name) {
    SegmentCache* cache = SegmentCache::SegmentCacheWithName(name);
    if (!cache)
        return nullptr;
    cache->owner = model;
    cache->SetColor(kSensorColor);
    cache->pivot = Vec3(0, 0, 0);
    cache->end = Vec3(0, -50, 0);
    // The frame the model file gives the bone when it is read back, so that its keys mean the
    // same before and after.
    Bone::ComputeBaseOrientation(*cache);
    cache->Recompute();
    Sensor* bone = new Sensor;
    if (!bone) {
        delete cache;
        return nullptr;
    }
    bone->SetName(name);
    bone->definition = cache;
    cache->boundInstance = bone;
    bone->owner = figure;
    bone->ComputeTransform();
    figure->InsertFirstChild(bone);
    model->InsertFirstChild(cache);
    model->AssignDepths();
    figure->SetModified();
    // The definitions belong to the model's file: marking only the figure would lose them.
    model->SetModified();
    bone->AddToProjectTree(false);
    return bone;
}

} // namespace

Bone** CreateSensorBones(Figure* figure, int n) {
    if (!figure || n <= 0)
        return nullptr;
    Bone** bones = new (std::nothrow) Bone*[static_cast<std::size_t>(n)];
    if (!bones)
        return nullptr;
    FigureCache* model = figure->GetModel();
    for (int i = 1; i <= n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Sensor%d", i);
        Bone* bone = FindScriptObjectByName(figure, String(name));
        if (!bone && model)
            bone = MakeSensorBone(figure, model, String(name));
        if (!bone) {
            delete[] bones;
            return nullptr;
        }
        bones[i - 1] = bone;
    }
    return bones;
}

void FreeSensorBoneArray(Figure* /*figure*/, Bone** bones) {
    delete[] bones;
}
