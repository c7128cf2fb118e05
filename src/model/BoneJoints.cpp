// Attached bones stay joined: a parent's end and its attached child's pivot are one point, and
// moving either end of a bone carries its neighbour's along, turning the neighbour's roll
// handle with it.
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/CacheInstances.h"
#include "model/FigureCache.h"

namespace {

// The roll direction as PlaceRollHandle wants it: unit, or the zero difference as it is.
Vec3 UnitRollDirection(const BoneCache& cache) {
    Vec3 roll = cache.rollHandle - cache.pivot;
    float length = roll.Length();
    return length > 0 ? roll * (1 / length) : roll;
}

// Moves one end of `cache` to `point` and turns its roll handle with the bone.
void MoveJoint(BoneCache& cache, Vec3 BoneCache::*joint, const Vec3& point) {
    Vec3 oldDirection = cache.end - cache.pivot;
    Vec3 rollDirection = UnitRollDirection(cache);
    cache.*joint = point;
    cache.PlaceRollHandle(oldDirection, rollDirection);
}

} // namespace

void BoneCache::PlaceRollHandle(const Vec3& oldDirection, const Vec3& rollDirection) {
    Vec3 newDirection = end - pivot;
    Vec3 turned = rollDirection;
    RotationBetween(oldDirection, newDirection).RotateVector(turned);
    // A bone turned exactly around has no single axis to turn about.
    if (!IsFinite(turned))
        turned = rollDirection;
    rollHandle = pivot + turned * (0.4f * newDirection.Length());
}

void BoneCache::AfterJointsMoved() {
    // The posed bones turn about the origin of the frame: a frame left where the pivot was
    // would turn the bone about its old pivot.
    auto rebuild = [](BoneCache& cache) {
        Bone::ComputeBaseOrientation(cache);
        cache.Recompute();
    };
    if (auto* parent = dynamic_cast<BoneCache*>(GetParent()))
        rebuild(*parent);
    rebuild(*this);
    for (BoneCache* child = GetFirstChildCache(); child; child = child->GetNextSiblingCache())
        rebuild(*child);
    MarkCacheInstancesChanged(dynamic_cast<FigureCache*>(owner));
}

void Bone::UpdateChainedJoints(int mode) {
    if (!definition)
        return;
    if ((mode == 0 || mode == 3) && (definition->boneFlags & kBoneChained)) {
        // Only a bone instance has a definition whose end can follow.
        Bone* parent = dynamic_cast<Bone*>(GetParent());
        if (parent && parent->definition)
            MoveJoint(*parent->definition, &BoneCache::end, definition->pivot);
    }
    if (mode == 1 || mode == 3) {
        for (Bone* child = FirstChildBone(); child; child = child->NextSiblingBone())
            if (child->definition && (child->definition->boneFlags & kBoneChained))
                MoveJoint(*child->definition, &BoneCache::pivot, definition->end);
    }
}
