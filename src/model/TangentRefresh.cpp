// The tangent refresh of a whole model or of one segment, in three passes that each finish
// before the next: plain points, then the hooks on their host segments, then the points at
// hooks, whose tangents read the hooks' places.
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"

namespace {

bool IsHookPoint(const ControlPoint* point) {
    return point && point->IsHook();
}

void RefreshPlainPoint(ControlPoint* point) {
    if (!point->IsHook() && !IsHookPoint(point->next) && !IsHookPoint(point->prev))
        point->ComputeTangents();
}

void RefreshHookChain(ControlPoint* point) {
    if (IsHookPoint(point->stackNext) && point->next)
        ComputeHookTangents(point);
}

void RefreshPointAtHook(ControlPoint* point) {
    if (point->IsHook() || IsHookPoint(point->next) || IsHookPoint(point->prev))
        point->ComputeTangents();
}

using PointPass = void (*)(ControlPoint*);
constexpr PointPass kPasses[] = {RefreshPlainPoint, RefreshHookChain, RefreshPointAtHook};

void RunOverList(ListNode* list, PointPass pass) {
    for (ListNode* node = list; node; node = node->next)
        pass(node->item);
}

} // namespace

void FigureCache::RecomputeTangents() {
    for (PointPass pass : kPasses)
        ForEachModelPoint(splines, pass);
}

void Segment::RecomputeTangents() {
    SegmentCache* cache = GetSegmentCache();
    if (!cache)
        return;
    for (PointPass pass : kPasses) {
        RunOverList(cache->controlPoints, pass);
        RunOverList(cache->borderPoints, pass);
    }
}
