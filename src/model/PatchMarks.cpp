// Marks that other parts of the program put on a model's patches: nearness to the control
// points being edited, the display modes of the owning segments, and the renderer's caches.
#include "model/ControlPoint.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"

namespace {

// Whether a member of the stack that `point` belongs to, walked from its position owner, is in
// the list being edited.
bool StackInList(ControlPoint* point) {
    ControlPoint* from = point->positionOwner ? point->positionOwner : point;
    for (ControlPoint* member = from; member; member = member->stackNext) {
        if (member->flags & CP_IN_LIST)
            return true;
    }
    return false;
}

bool NearList(ControlPoint* corner) {
    ControlPoint* from = corner->positionOwner ? corner->positionOwner : corner;
    for (ControlPoint* member = from; member; member = member->stackNext) {
        if ((member->flags & CP_IN_LIST) || (member->prev && StackInList(member->prev)) ||
            (member->next && StackInList(member->next)))
            return true;
    }
    return false;
}

// The segment that draws the patch: the deepest owner of its corners, the earliest corner's
// among equal depths.
SegmentCache* DrawingSegment(const Patch& patch) {
    SegmentCache* deepest = nullptr;
    for (ControlPoint* corner : patch.corners) {
        SegmentCache* owner = corner->segment;
        if (owner && (!deepest || owner->depth > deepest->depth))
            deepest = owner;
    }
    return deepest;
}

} // namespace

void FigureCache::MarkPatchesNearSelection() {
    // Records a failed search left may name points that are gone.
    if (!FindPatches())
        return;
    ForEachPatch(patches.head, patches.count, [](Patch& patch) {
        bool near = false;
        for (ControlPoint* corner : patch.corners)
            near = near || NearList(corner);
        if (near)
            patch.flags |= kPatchNearSelection;
        else
            patch.flags &= ~kPatchNearSelection;
    });
}

void FigureCache::ReleasePatchRenderCaches() {
    ReleaseRenderCaches(patches.head, patches.count);
}

void SegmentCache::SetPatchDrawMode(int code) {
    std::uint32_t set = 0, clear = 0;
    switch (code) {
    case 1:
        set = kPatchVectorMode;
        clear = kPatchBoundMode;
        break;
    case 2:
        set = kPatchBoundMode;
        clear = kPatchVectorMode;
        break;
    case 3:
        clear = kPatchBoundMode | kPatchVectorMode;
        break;
    case 5:
        set = kPatchShaded;
        break;
    case 7:
        clear = kPatchShaded;
        break;
    default:
        return;
    }
    FigureCache* model = GetModel();
    // Stale records may name points that are gone; the next finding replaces them whole.
    if (!model || (model->modelFlags & kModelPatchesStale))
        return;
    ForEachPatch(model->patches.head, model->patches.count, [&](Patch& patch) {
        if (DrawingSegment(patch) == this)
            patch.flags = (patch.flags & ~clear) | set;
    });
}
