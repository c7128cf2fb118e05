// Segment instances: construction, and the invalidation of their border points after a bind.
#include "model/Segment.h"

#include "display/DisplayList.h"
#include "foundation/MemoryPool.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/SegmentCache.h"

Segment::Segment() {
    renderKind = 1;
    renderFlags = kInitialRenderFlags;
}

Segment* Segment::SegmentWithName(const String& name) {
    Segment* segment = new Segment;
    if (segment)
        segment->SetName(name);
    return segment;
}

Segment::~Segment() {
    if (definition && definition->boundInstance == this)
        definition->boundInstance = nullptr;
    // A segment deleted from a live figure (its bone tree rebuilt) takes the figure's
    // hierarchy with it, which chains this segment. While the figure itself is destroyed its
    // hierarchy is already gone and the cast finds no figure.
    if (auto* figure = dynamic_cast<Figure*>(owner))
        figure->ReleaseRayObjects();
    DeleteRayChildren(firstNode);
    delete drawRecord;
}

void* Segment::operator new(std::size_t size) noexcept {
    return ObjectAlloc(size);
}

void Segment::operator delete(void* address) noexcept {
    ObjectFree(address);
}

SegmentCache* Segment::GetSegmentCache() const {
    return definition ? definition->AsSegmentCache() : nullptr;
}

void Segment::InvalidateBorderCPs() {
    SegmentCache* cache = GetSegmentCache();
    if (!cache || cache->GetDrawMode() != kDrawModeCurved)
        return;
    for (ListNode* node = cache->borderPoints; node; node = node->next) {
        ControlPoint* border = node->item;
        border->Invalidate(0);
        if ((border->flags & CP_BORDER_AFTER) && border->prev)
            border->prev->Invalidate(0);
        if ((border->flags & CP_BORDER_BEFORE) && border->next)
            border->next->Invalidate(0);
    }
}
