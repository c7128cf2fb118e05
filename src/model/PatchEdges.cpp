// The twelve boundary points of a patch that the tessellator builds its surface from: the four
// corners and the two handles of each edge, in screen space and in the segment frame, with the
// handles of edges that run along a piece of a segment split by a hook.
#include "model/ControlPoint.h"
#include "model/Patch.h"
#include "model/PointFrames.h"
#include "render/RenderInfo.h"

namespace {

constexpr float kEdgeThird = 0.33333334f;

bool AlongNext(const Patch& patch, int edge) {
    return (patch.flags & (kPatchEdgeAlongNext << edge)) != 0;
}
bool HasComputedHandles(const Patch& patch, int edge) {
    return (patch.flags & (kPatchComputedEdge << edge)) != 0;
}
bool IsHookCorner(const Patch& patch, int corner) {
    return (patch.flags & (kPatchHookCorner << corner)) != 0;
}
bool IsHookQuadCorner(const Patch& patch, int corner) {
    return (patch.flags & (kPatchHookQuadCorner << corner)) != 0;
}

// The neighbour of the edge's near corner along that corner's own spline, which sits on the far
// corner's spot (it need not be the point recorded as the far corner), and whether it is the
// near corner's next point. A hook takes its next point when it has one, whatever the
// direction bit says.
struct FarEnd {
    ControlPoint* point;
    bool isNext;
};

FarEnd FarNeighbour(const Patch& patch, int edge) {
    ControlPoint* near = patch.corners[edge];
    bool toNext = near->IsHook() ? near->next != nullptr : AlongNext(patch, edge);
    return {toNext ? near->next : near->prev, toNext};
}

// The handle of `point` toward its next point, and toward its previous point, in the segment
// frame.
Vec3 HandleTowardNext(ControlPoint* point) {
    Vec3 offset = *point->GetInTangent() * -kEdgeThird;
    return offset + *point->GetWorldPosition();
}
Vec3 HandleTowardPrevious(ControlPoint* point) {
    Vec3 offset = *point->GetOutTangent() * kEdgeThird;
    return offset + *point->GetWorldPosition();
}

// A stored handle of a hook and the hook it belongs to; both null when the corner the patch's
// bits name is no hook.
struct HookedHandle {
    HookControlPoint* hook = nullptr;
    const Vec3* handle = nullptr;
};

HookedHandle TailOrPiece(ControlPoint* corner, bool tail, bool startSide) {
    HookControlPoint* hook = AsHook(corner);
    if (!hook)
        return {};
    if (tail)
        return {hook, startSide ? &hook->tailStartHandle : &hook->tailEndHandle};
    return {hook, startSide ? &hook->pieceStartHandle : &hook->pieceEndHandle};
}

// Which hook handle lies at each end of an edge with computed handles: that of the far corner
// when it is the hook corner, else of the corner before the near one, else of the near corner;
// the hook-quad bit picks between the piece beyond the hook and the piece that reaches it.
HookedHandle ChooseNear(const Patch& patch, int edge) {
    int near = edge, far = (edge + 1) % 4, before = (edge + 3) % 4;
    if (IsHookCorner(patch, far)) {
        bool quad = IsHookQuadCorner(patch, far);
        return TailOrPiece(patch.corners[far], quad, !quad);
    }
    int corner = IsHookCorner(patch, before) ? before : near;
    bool quad = IsHookQuadCorner(patch, corner);
    return TailOrPiece(patch.corners[corner], quad, quad);
}

HookedHandle ChooseFar(const Patch& patch, int edge) {
    int near = edge, far = (edge + 1) % 4, before = (edge + 3) % 4;
    if (IsHookCorner(patch, far)) {
        bool quad = IsHookQuadCorner(patch, far);
        return TailOrPiece(patch.corners[far], quad, quad);
    }
    if (IsHookCorner(patch, before)) {
        bool quad = IsHookQuadCorner(patch, before);
        // On edge 0 the handle is corner 0's, chosen by corner 3's quad bit.
        return TailOrPiece(patch.corners[edge == 0 ? near : before], quad, !quad);
    }
    bool quad = IsHookQuadCorner(patch, near);
    return TailOrPiece(patch.corners[near], quad, !quad);
}

// The chosen handle in the hook's segment frame taken to the view and projected into the
// hook's scratch slot.
const Vec3* ProjectHooked(const HookedHandle& chosen, const RenderInfo& context) {
    if (!chosen.hook)
        return nullptr;
    Vec3 point = ViewFromSegment(*chosen.hook).TransformPoint(*chosen.handle);
    context.ProjectViewPoint(point);
    chosen.hook->handleScratch = point;
    return &chosen.hook->handleScratch;
}

bool CopyHooked(const HookedHandle& chosen, Vec3& output) {
    if (!chosen.hook)
        return false;
    output = *chosen.handle;
    return true;
}

} // namespace

const Vec3* Patch::GetCornerScreenPosition(int corner, const RenderInfo& context) const {
    return corners[corner]->GetScreenPosition(context);
}

const Vec3* Patch::GetEdgeNearHandle(int edge, const RenderInfo& context) const {
    if (HasComputedHandles(*this, edge)) {
        if (const Vec3* hooked = GetHookedEdgeNearHandle(edge, context))
            return hooked;
    }
    ControlPoint* near = corners[edge];
    bool inHandle = AlongNext(*this, edge) && (!near->IsHook() || near->next);
    return inHandle ? near->GetInHandleScreenPosition(context)
                    : near->GetOutHandleScreenPosition(context);
}

const Vec3* Patch::GetEdgeFarHandle(int edge, const RenderInfo& context) const {
    if (HasComputedHandles(*this, edge)) {
        if (const Vec3* hooked = GetHookedEdgeFarHandle(edge, context))
            return hooked;
    }
    FarEnd end = FarNeighbour(*this, edge);
    if (!end.point)
        return corners[(edge + 1) % 4]->GetScreenPosition(context);
    return end.isNext ? end.point->GetOutHandleScreenPosition(context)
                      : end.point->GetInHandleScreenPosition(context);
}

Vec3 Patch::GetEdgeNearHandleModel(int edge) const {
    Vec3 handle;
    if (HasComputedHandles(*this, edge) && GetStoredHookedEdgeNearHandle(edge, handle))
        return handle;
    ControlPoint* near = corners[edge];
    bool towardNext = AlongNext(*this, edge);
    // A hook at the end of its spline has only the one side.
    if (near->IsHook() && !near->next)
        towardNext = !towardNext;
    return towardNext ? HandleTowardNext(near) : HandleTowardPrevious(near);
}

Vec3 Patch::GetEdgeFarHandleModel(int edge) const {
    Vec3 handle;
    if (HasComputedHandles(*this, edge) && GetStoredHookedEdgeFarHandle(edge, handle))
        return handle;
    FarEnd end = FarNeighbour(*this, edge);
    if (!end.point)
        return *corners[(edge + 1) % 4]->GetWorldPosition();
    return end.isNext ? HandleTowardPrevious(end.point) : HandleTowardNext(end.point);
}

bool Patch::GetStoredHookedEdgeNearHandle(int edge, Vec3& output) const {
    return CopyHooked(ChooseNear(*this, edge), output);
}

bool Patch::GetStoredHookedEdgeFarHandle(int edge, Vec3& output) const {
    return CopyHooked(ChooseFar(*this, edge), output);
}

const Vec3* Patch::GetHookedEdgeNearHandle(int edge, const RenderInfo& context) const {
    return ProjectHooked(ChooseNear(*this, edge), context);
}

const Vec3* Patch::GetHookedEdgeFarHandle(int edge, const RenderInfo& context) const {
    return ProjectHooked(ChooseFar(*this, edge), context);
}
