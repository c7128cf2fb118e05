// Fitting a model view to the selection: the box of the bone or control-point group that the
// view's manipulator edits.
#include "modeler/ui/CFigureView.h"

#include "model/Bone.h"
#include "model/BoneCache.h"
#include "modeler/ui/GroupManipulator.h"
#include "platform/HostServices.h"
#include "render/RenderInfo.h"

void CFigureView::OnZoom() {
    // Shift and Control must both be down; with one or neither the ordinary zoom runs.
    if (!Host().IsShiftDown() || !Host().IsControlDown()) {
        CVeskView::OnZoom();
        return;
    }
    ZoomToSelection();
    DrawNow();
    RefreshManipulators();
}

void CFigureView::ZoomToSelection() {
    Manipulator* head = HeadManipulator();
    if (!head || !renderInfo)
        return;
    constexpr float kOpen = 1e8f;
    // The box starts inside out, so the first corner sets both limits: x = 3 gives minimum 3 and
    // maximum 3.
    Vec3 minimum(kOpen, kOpen, kOpen), maximum(-kOpen, -kOpen, -kOpen);
    if (Bone* bone = GetManipulatedBone()) {
        if (!bone->definition || !PrepareFigureForView())
            return;
        // As with the group's corners below, the bounds are taken in view space through
        // worldToView, so x and y alone are enough for the fit.
        bone->definition->ExtendBoundsTransformed(
            MultiplyMatrix(renderInfo->worldToView, bone->matrix3), minimum, maximum);
    } else if (auto* group = dynamic_cast<GroupManipulator*>(head)) {
        ExtendBoundsByTransformedCorners(renderInfo->worldToView, minimum, maximum,
                                         group->GetCorners());
    } else {
        return;
    }
    FitViewToBounds(Vec2(minimum.x, minimum.y), Vec2(maximum.x, maximum.y));
}
