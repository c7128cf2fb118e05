// The manipulator base: finding the handle under a press, drawing the handles, and the mode
// switch.
#include "shell/core/Manipulator.h"

#include "app/DirtyRects.h"
#include "display/DisplayList.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskView.h"
#include "shell/core/ViewBroadcasts.h"

#include <cstdint>

// Picks the handle under a press, draws the handles and exchanges a view's manipulator for
// another. Picking and drawing walk the same leading handles, limited by both the count and the
// vector's size. Picking needs the view's render context and drawing a display list; without them
// both do nothing. The pick stays in currentHandle with its depth in bestDepth.
RenderInfo* Manipulator::ViewContext() const {
    return view ? view->renderInfo : nullptr;
}

HitBox* Manipulator::HitTest(int x, int y, int) {
    bestDepth = -1e8f;
    currentHandle = nullptr;
    const RenderInfo* context = ViewContext();
    if (!context)
        return nullptr;
    for (int i = 0; i < handleCount && i < int(handles.size()); ++i) {
        float depth = 0;
        // A larger depth is nearer the eye: of hits at -50 and -20 the second wins. The strict
        // comparison keeps the earlier handle when depths are equal.
        if (handles[i].HitTest(*context, x, y, depth) && depth > bestDepth) {
            bestDepth = depth;
            currentHandle = &handles[i];
        }
    }
    return currentHandle;
}

void Manipulator::DrawHandles(std::uint32_t drawFlags) {
    if (!displayList)
        return;
    for (int i = 0; i < handleCount && i < int(handles.size()); ++i)
        handles[i].DrawBox(*displayList, drawFlags);
}

void Manipulator::SwitchTo(Manipulator* replacement, VeskObject* rendered) {
    // The view and the edited object are copied to locals, so that the steps after the exchange do
    // not read members of this manipulator.
    CVeskView* owningView = view;
    if (!owningView)
        return;
    owningView->PresentDirtyRect();
    if (RenderInfo* context = owningView->renderInfo)
        ResetDirtyRects(*context, false);
    VeskObject* edited = rendered ? rendered : object;
    // From here on this manipulator may be gone at any moment after the call returns.
    owningView->SetManipulator(replacement);
    if (edited)
        NotifyViewsOfObjectChange(edited, RenderKind::kMoving);
    owningView->RedrawAxisCorner();
    // A null replacement leaves the view without handles, yet the object is still rendered again
    // and the result presented.
    if (replacement)
        replacement->DrawHandles(kDrawHandles);
    owningView->RenderDirtyRect();
}

Vec3 NudgeDirection(int commandId) {
    switch (commandId) {
    case kCommandMoveUp:
        return {0, 1, 0};
    case kCommandMoveDown:
        return {0, -1, 0};
    case kCommandMoveLeft:
        return {-1, 0, 0};
    case kCommandMoveRight:
        return {1, 0, 0};
    default:
        return {0, 0, 0};
    }
}
