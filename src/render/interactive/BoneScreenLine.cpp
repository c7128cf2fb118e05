// Picking a bone by its line on the screen: the manipulators' line handle and the bone picking
// of the views share it.
#include "foundation/ViewProjection.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// A point too near or behind a perspective eye keeps its view coordinates: the line test
// then measures against them as they are.
Vec3 BoneLineWindowPoint(const RenderInfo& view, const Matrix34& boneToView, const Vec3& point) {
    Vec3 window = boneToView.TransformPoint(point);
    view.ProjectViewPoint(window);
    return window;
}

} // namespace

int Bone::HitTestScreenLine(const RenderInfo& view, int x, int y, float& depth) const {
    if (!definition || (definition->boneFlags & kBoneHidden))
        return 0;
    const Vec3 start = BoneLineWindowPoint(view, matrix5, definition->pivot);
    const Vec3 end = BoneLineWindowPoint(view, matrix5, definition->end);
    const float dx = end.x - start.x, dy = end.y - start.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0) || !std::isfinite(length))
        return 0;
    const float ux = dx / length, uy = dy / length;
    const float mx = float(x) - start.x, my = float(y) - start.y;
    const float along = ux * mx + uy * my;
    if (!(along > 0 && along < length))
        return 0;
    const float tolerance =
        std::max(0.06f * length, float(std::max(0, GetRenderHost().ManipulatorSize())));
    const float offX = mx - along * ux, offY = my - along * uy;
    if (!(std::sqrt(offX * offX + offY * offY) < tolerance))
        return 0;
    depth = start.z + (end.z - start.z) * along / length;
    return 1;
}

int Bone::HitTestHandles(const RenderInfo& view, int x, int y, float& depth) const {
    if (!definition || (definition->boneFlags & kBoneHidden))
        return 0;
    const Vec3 start = BoneLineWindowPoint(view, matrix5, definition->pivot);
    const Vec3 end = BoneLineWindowPoint(view, matrix5, definition->end);
    const float tolerance = float(std::max(0, GetRenderHost().ManipulatorSize()));
    const float mx = float(x), my = float(y);
    auto within = [&](const Vec3& handle) {
        return std::fabs(mx - handle.x) <= tolerance && std::fabs(my - handle.y) <= tolerance;
    };
    // Positive when the mouse lies on the side of `joint` that the bone runs toward `other`.
    auto towardBone = [&](const Vec3& joint, const Vec3& other) {
        return (other.x - joint.x) * (mx - joint.x) + (other.y - joint.y) * (my - joint.y) > 0;
    };
    if (within(start)) {
        if ((definition->boneFlags & kBoneChained) && towardBone(start, end))
            depth = start.z;
        return kBoneHandlePivot;
    }
    if (within(end)) {
        if (HasChainedChild() && towardBone(end, start))
            depth = end.z;
        return kBoneHandleEnd;
    }
    return 0;
}

float Bone::HandleDepth(const RenderInfo& view, int handle) const {
    if (!definition)
        return 0;
    return BoneLineWindowPoint(view, matrix5,
                               handle == kBoneHandlePivot ? definition->pivot : definition->end)
        .z;
}
