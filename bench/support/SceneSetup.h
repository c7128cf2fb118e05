// What the benchmark scenes share in setting themselves up: models loaded with their patches
// found, lights aimed, and a camera's view looking at a point.
#pragma once

#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "foundation/Matrix.h"
#include "foundation/String.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "render/RenderInfo.h"

#include <cmath>

// Loads the model at `path` into `folder`, places a figure of it in `scene` when `placed`, and
// finds its patches afresh; null when the file could not be used.
inline FigureCache* LoadScenePatchedModel(String path, VeskObject* folder, Chor* scene,
                                          bool placed = true) {
    FigureCache* model = FindOrLoadModelFile(path, folder, false);
    if (!model || (placed && !Figure::FigureFromCache(model, scene, true)))
        return nullptr;
    model->modelFlags |= kModelPatchesStale;
    model->FindPatches();
    return model;
}

// Stands `light` at `at`, its z axis turned along `along`.
inline void AimLight(Light& light, const Vec3& at, Vec3 along) {
    along.Normalize();
    light.restMatrix = RotationBetween(Vec3(0, 0, 1), along);
    light.restMatrix.row[0].w = at.x;
    light.restMatrix.row[1].w = at.y;
    light.restMatrix.row[2].w = at.z;
}

// A perspective view of `width` x `height` pixels from `eye` towards `target`, z up,
// `degreesAcross` degrees across the frame's width.
inline void SetLookAtView(RenderInfo& view, const Vec3& eye, const Vec3& target,
                          float degreesAcross, int width, int height) {
    const Vec3 up(0, 0, 1);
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
    view.SetScale(static_cast<float>(width / 2) / std::tan(degreesAcross / 2 / kDegreesPerRadian));
    view.depthUpperBound = -1;
}
