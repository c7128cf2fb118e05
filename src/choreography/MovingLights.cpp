// The step of marking moving objects that belongs to the lights: a light that moves changes
// the shading of every figure of the scene.
#include "choreography/Chor.h"

#include "choreography/Light.h"
#include "model/BoneCache.h"
#include "model/Figure.h"

namespace {

// Whether the bone is drawn shaded: its figure's setting when the figure overrides its bones,
// else the bone's own.
bool IsDrawnShaded(const Figure& figure, const Bone& bone) {
    if (figure.scriptFlags & kScriptOverridesDrawing)
        return (figure.scriptFlags & kScriptShaded) != 0;
    return bone.definition && (bone.definition->boneFlags & kBoneShaded);
}

} // namespace

bool Chor::MarkBonesLitByMovingLights() {
    bool lightMoves = false;
    for (Light* light = firstLight; light && !lightMoves; light = light->nextLight)
        lightMoves = (light->state & kBoneStateMoving) != 0;
    if (!lightMoves)
        return false;
    for (Figure* figure = firstFigure; figure; figure = figure->nextFigure) {
        ForEachBoneOfObject(*figure, [&](Bone* bone) {
            bone->state |= kBoneStateLit;
            if (IsDrawnShaded(*figure, *bone))
                bone->state |= kBoneStateMoving;
        });
    }
    return true;
}
