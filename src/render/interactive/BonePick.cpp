/*
 * Finds the bone under a window point by running hit tests over a bone tree, or over the trees of
 * a chain of objects, and keeping the hit with the greatest depth, since larger values lie nearer
 * the eye. Handle and line picks share one two-pass routine that differs only in how the bones are
 * walked. Its first pass also refreshes the view matrix that both tests project with. Box picking
 * makes a single pass of its own.
 */
#include "render/interactive/BonePick.h"

#include "model/Bone.h"
#include "model/BoneCache.h"
#include "render/RenderInfo.h"
#include "render/interactive/ViewRays.h"

#include <cmath>
#include <limits>

namespace {

// Starting value that loses to any hit in front of it; a hit at or beyond this depth is never
// taken.
constexpr float kNoBoneDepth = -1e8f;

struct BoneCandidate {
    Bone* bone = nullptr;
    float depth = kNoBoneDepth;
};

// Both comparisons are strict: of two hits at equal depth the first visited stays, and a hit
// exactly at the limit is refused, so the bone picked last is not returned again. A NaN depth
// fails the first test and never wins.
void OfferBoneHit(BoneCandidate& best, Bone* bone, float depth, const float* depthLimit) {
    if (depth > best.depth && (!depthLimit || depth < *depthLimit)) {
        best.bone = bone;
        best.depth = depth;
    }
}

// Handles of every bone that `forEachBone` visits before the line of any.
template <class ForEachBone>
Bone* PickBoneAmong(const RenderInfo& view, ForEachBone forEachBone, int x, int y,
                    const float* depthLimit, float& depth) {
    BoneCandidate best;
    forEachBone([&](Bone* bone) {
        bone->matrix5 = MultiplyMatrix(view.worldToView, bone->matrix3);
        // A handle that leaves the depth unwritten (no shared joint, or the mouse on the far
        // side of it) competes with the handle's own depth.
        float hitDepth = std::numeric_limits<float>::quiet_NaN();
        if (const int handle = bone->HitTestHandles(view, x, y, hitDepth)) {
            if (std::isnan(hitDepth))
                hitDepth = bone->HandleDepth(view, handle);
            OfferBoneHit(best, bone, hitDepth, depthLimit);
        }
    });
    // Also reached when handles were hit but the depth limit refused them all, so a line can still
    // be picked then.
    if (!best.bone) {
        forEachBone([&](Bone* bone) {
            float hitDepth = 0;
            if (bone->HitTestScreenLine(view, x, y, hitDepth))
                OfferBoneHit(best, bone, hitDepth, depthLimit);
        });
    }
    // On a miss the caller's depth keeps its old value.
    if (best.bone)
        depth = best.depth;
    return best.bone;
}

} // namespace

Bone* PickBoneInTree(const RenderInfo& view, Bone* first, int x, int y, const float* depthLimit,
                     float& depth) {
    return PickBoneAmong(
        view, [first](auto visit) { ForEachBoneInTree(first, visit); }, x, y, depthLimit, depth);
}

Bone* PickBoneInScene(const RenderInfo& view, Bone* firstObject, int x, int y, float& depth) {
    const auto forEachBone = [firstObject](auto visit) {
        for (Bone* object = firstObject; object; object = object->NextSiblingBone())
            ForEachBoneInTree(object->FirstChildBone(), visit);
    };
    return PickBoneAmong(view, forEachBone, x, y, nullptr, depth);
}

Bone* PickBoneBoxInScene(RenderInfo& view, Bone* firstObject, int x, int y, float& depth) {
    const Matrix34* drawing = view.viewTransform;
    BoneCandidate best;
    for (Bone* object = firstObject; object; object = object->NextSiblingBone())
        ForEachBoneInTree(object->FirstChildBone(), [&](Bone* bone) {
            float hitDepth = 0;
            if (bone->definition && !(bone->definition->boneFlags & kBoneHidden) &&
                HitTestBoneBounds(*bone, view, x, y, hitDepth))
                OfferBoneHit(best, bone, hitDepth, nullptr);
        });
    view.viewTransform = drawing;
    if (best.bone)
        depth = best.depth;
    return best.bone;
}
