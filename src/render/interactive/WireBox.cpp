// Box outlines in window coordinates.
#include "render/interactive/WireBox.h"

#include "display/DisplayList.h"
#include "foundation/ViewProjection.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Segment.h"
#include "render/RenderInfo.h"

#include <cmath>

namespace {

// Projects the eight corners of a box to the window and draws its twelve edges as lines.
// Segment::DrawBounds combines the bone's matrix with the view's, leaves the view pointing at the
// product and passes the bone's bounds to DrawWireBox, which reads the matrix through that
// pointer.
constexpr int kBoxEdges[12][2] = {{0, 1}, {0, 4}, {0, 3}, {2, 6}, {1, 2}, {2, 3},
                                  {4, 5}, {5, 6}, {6, 7}, {4, 7}, {1, 5}, {3, 7}};

} // namespace

void DrawWireBox(DisplayList& list, const Vec3 corners[8]) {
    const RenderInfo* view = list.renderInfo;
    if (!view || !view->viewTransform)
        return;
    Vec3 window[8];
    bool placed[8];
    for (int i = 0; i < 8; ++i) {
        window[i] = view->viewTransform->TransformPoint(corners[i]);
        placed[i] = view->ProjectViewPointFinite(window[i]);
    }
    for (const auto& edge : kBoxEdges) {
        if (placed[edge[0]] && placed[edge[1]])
            list.DrawLine(window[edge[0]], window[edge[1]]);
    }
}

int Segment::DrawBounds(Bone& bone, DisplayList& list) {
    if (!bone.definition || !list.renderInfo)
        return 0;
    RenderInfo& view = *list.renderInfo;
    // The product is stored in the bone rather than in a local, because the view still points to
    // it after this function returns.
    bone.matrix5 = MultiplyMatrix(view.worldToView, bone.matrix3);
    view.viewTransform = &bone.matrix5;
    DrawWireBox(list, bone.definition->bounds);
    return 0;
}
