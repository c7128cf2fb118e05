// The reads of a control point's place.
#include "render/interactive/PointReads.h"

#include "model/ControlPoint.h"

namespace {

// Bits of a control point that only say which of its caches hold, or that the marking passes
// set for the shaded patches: whatever reads points recomputes those caches on every bind.
constexpr std::uint32_t kPlaceIgnoredPointBits = CP_MOVING | CP_IN_TANGENT_VALID |
                                                 CP_OUT_TANGENT_VALID | CP_POSITION_VALID |
                                                 CP_SCREEN_CACHE_BITS;

} // namespace

void WriteControlPointPlace(ReadsWriter& out, const ControlPoint& point) {
    out.Pointer(&point);
    out.Word(point.flags & ~kPlaceIgnoredPointBits);
    out.Word(point.cpid);
    out.Word(point.serial);
    out.Point(point.position);
    out.Point(point.bias1);
    out.Point(point.bias2);
    for (const void* link :
         {static_cast<const void*>(point.prev), static_cast<const void*>(point.next),
          static_cast<const void*>(point.stackNext), static_cast<const void*>(point.stackPrev),
          static_cast<const void*>(point.positionOwner), static_cast<const void*>(point.segment)})
        out.Pointer(link);
    if (point.IsHook())
        out.Float(static_cast<const HookControlPoint&>(point).hookParameter);
}
