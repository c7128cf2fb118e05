// The piece of the spline that the modeler is drawing: from its current control point to the
// neighbour on the side where new points are added.
#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GADriver.h"
#include "model/ControlPoint.h"
#include "model/EditSplineSeam.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"

#include <memory>

namespace {

// The current point when the view draws the edit spline at all.
ControlPoint* EditPointFor(const RenderInfo& view) {
    return view.HasFlag(kRenderShaded) ? nullptr : CurrentEditSplinePoint();
}

void DrawEditPiece(DisplayList& list, ControlPoint& point) {
    const SegmentCache* segment = point.segment;
    const FigureCache* model = segment ? segment->GetModel() : nullptr;
    // The model's add-direction bit: new points go after the current one.
    const bool forward = model && (model->modelFlags & kModelSplinePicking);
    ControlPoint* neighbour = forward ? point.next : point.prev;
    if (!neighbour || (neighbour->flags & CP_HIDDEN))
        return;
    ControlPoint* from = forward ? &point : neighbour;
    list.DrawSplineSegment(from, segment && (segment->boneFlags & kBoneShaded));
}

} // namespace

int RenderInfo::DrawEditSpline(SchemeColor item, std::uint32_t flags) {
    ControlPoint* point = EditPointFor(*this);
    GADriver* driver = GetGADriver();
    if (!point || !driver)
        return 1;
    std::unique_ptr<DisplayList> list(driver->NewDisplayList(this, 0));
    if (!list)
        return 1;
    const RenderHost& host = GetRenderHost();
    GAObjectRef color;
    color.SetColorBytes(host.Scheme((flags & 0x2) ? SchemeColor::Background : item).data());
    list->SetColor(&color);
    list->BeginLines();
    DrawEditPiece(*list, *point);
    list->End();
    list->Execute();
    return 1;
}

int RenderInfo::DrawEditSplineInto(DisplayList& list) {
    ControlPoint* point = EditPointFor(*this);
    if (!point)
        return 1;
    GAObjectRef color;
    color.SetColorBytes(GetRenderHost().Scheme(SchemeColor::SelectedControlPoints).data());
    list.SetColor(&color);
    list.BeginLines();
    DrawEditPiece(list, *point);
    return 1;
}
