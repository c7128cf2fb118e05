// The arithmetic of a view's dirty rectangles.
#include "app/DirtyRects.h"

#include <algorithm>

// Turns the inclusive rectangles that drawing collects into exclusive client rectangles, and
// passes them along a chain: current goes into previous and presented, then is emptied. A full
// present shows current with presented, a drag step current with previous, so pixels of the
// earlier image are refreshed too. Both go through the clamp, where a right edge of 99 becomes 100
// and whatever lies beyond the client is cut off.
GARect ClampToClient(const WindowRect& rect, int clientWidth, int clientHeight) {
    GARect clamped{std::max(rect.left, 0), std::max(rect.top, 0),
                   std::min(rect.right + 1, clientWidth), std::min(rect.bottom + 1, clientHeight)};
    if (clamped.IsEmpty())
        return {};
    return clamped;
}

GARect PresentAndRollDirtyRects(RenderInfo& view, int clientWidth, int clientHeight) {
    // Taken before the roll, since the lines below overwrite presentedRect and empty dirtyRect.
    const GARect shown =
        ClampToClient(UnionOf(view.dirtyRect, view.presentedRect), clientWidth, clientHeight);
    // A union, not a replacement: regions of several full draws gather here until ResetDirtyRects.
    view.previousDirtyRect = UnionOf(view.previousDirtyRect, view.dirtyRect);
    view.presentedRect = view.dirtyRect;
    view.dirtyRect = kEmptyDirtyRect;
    return shown;
}

GARect DirtyStepRect(const RenderInfo& view, int clientWidth, int clientHeight) {
    return ClampToClient(UnionOf(view.dirtyRect, view.previousDirtyRect), clientWidth,
                         clientHeight);
}

void ResetDirtyRects(RenderInfo& view, bool emptyFirst) {
    if (emptyFirst)
        view.dirtyRect = kEmptyDirtyRect;
    view.previousDirtyRect = view.dirtyRect;
    view.dirtyRect = kEmptyDirtyRect;
}

GARect AxisCornerToPresent(const RenderInfo& view, int clientWidth, int clientHeight) {
    if (view.dirtyRect.left <= 0 && view.dirtyRect.bottom >= clientHeight)
        return {};
    return AxisCornerRect(clientWidth, clientHeight);
}

GARect AxisCornerRect(int clientWidth, int clientHeight) {
    GARect corner{0, clientHeight - kAxisCornerSize, std::min(kAxisCornerSize, clientWidth),
                  clientHeight};
    // A client 40 high gives a top of -20, raised to 0 here.
    corner.top = std::max(corner.top, 0);
    return corner.IsEmpty() ? GARect{} : corner;
}

void DirtyWholeClient(RenderInfo& view, int clientWidth, int clientHeight) {
    view.dirtyRect = {0, clientWidth, 0, clientHeight};
    view.presentedRect = {0, clientWidth, 0, clientHeight};
}
