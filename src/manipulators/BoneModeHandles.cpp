// What the translate, scale and rotate forms of the bone manipulator share: their display
// list, the hit test of a group of handles and the handles on a box's edges.
#include "manipulators/BoneModeManipulators.h"

#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/DisplayList.h"
#include "display/GADriver.h"
#include "display/GAObjectRef.h"
#include "render/RenderInfo.h"

#include <cstring>

// Opens, runs and shows the display lists that handles are drawn with, and places, picks and
// colours the handles of a box. DrawHandleList gets its list from OpenHandleList, lends it to the
// manipulator while the callback draws, then ends and executes it. Placing and colouring share one
// handle order, so a change to the position tables needs the same change in the colour tables.
std::unique_ptr<DisplayList> OpenHandleList(RenderInfo& view, std::uint32_t drawFlags) {
    GADriver* driver = GetApp().Driver;
    if (!driver)
        return nullptr;
    std::unique_ptr<DisplayList> list(driver->NewDisplayList(&view, 0));
    if (!list)
        return nullptr;
    list->BeginLines();
    std::uint8_t bytes[4];
    const int item = (drawFlags & kDrawErase) ? kSchemeBackground : kSchemeManipulators;
    std::memcpy(bytes, &SchemeItemTable()[item].colour, sizeof bytes);
    GAObjectRef colour;
    colour.SetColorBytes(bytes);
    list->SetColor(&colour);
    return list;
}

void DrawHandleList(Manipulator& manipulator, RenderInfo& view, std::uint32_t drawFlags,
                    const std::function<void(DisplayList&)>& draw) {
    std::unique_ptr<DisplayList> list = OpenHandleList(view, drawFlags);
    if (!list)
        return;
    // A borrowed pointer: the list is freed on return, so the manipulator's copy is cleared before
    // that.
    manipulator.displayList = list.get();
    const Matrix34* drawing = view.viewTransform;
    draw(*list);
    view.viewTransform = drawing;
    list->End();
    list->Execute();
    manipulator.displayList = nullptr;
}

void PlaceBoxHandlePositions(const Vec3 box[8], Vec3 planes[12], Vec3 axisHandles[6]) {
    auto middle = [box](int i, int j) { return (box[i] + box[j]) * 0.5f; };
    static constexpr int kPlaneEdges[12][2] = {{1, 0}, {3, 2}, {6, 7}, {5, 4}, {7, 4}, {6, 5},
                                               {2, 1}, {3, 0}, {4, 0}, {7, 3}, {6, 2}, {5, 1}};
    // Each pair is a face diagonal of the box, so its middle is the centre of that face.
    // Neighbouring entries are opposite faces, such as 6-4 and 2-0, which gives each axis its two
    // handles.
    static constexpr int kAxisEdges[6][2] = {{6, 4}, {2, 0}, {5, 0}, {6, 3}, {7, 0}, {6, 1}};
    for (int i = 0; i < 12; ++i)
        planes[i] = middle(kPlaneEdges[i][0], kPlaneEdges[i][1]);
    for (int i = 0; i < 6; ++i)
        axisHandles[i] = middle(kAxisEdges[i][0], kAxisEdges[i][1]);
}

HitBox* HitTestHandleRange(std::vector<HitBox>& handles, int first, int last,
                           const RenderInfo& view, int x, int y, float& bestDepth) {
    HitBox* found = nullptr;
    float best = -1e8f;
    // The size check lets a caller pass a last index beyond the records.
    for (int i = first; i <= last && i < int(handles.size()); ++i) {
        float depth = 0;
        // Larger depths are nearer, so -5 beats -20.
        if (handles[std::size_t(i)].HitTest(view, x, y, depth) && depth > best) {
            best = depth;
            found = &handles[std::size_t(i)];
        }
    }
    // On a miss the caller's depth is left as it was.
    if (found)
        bestDepth = best;
    return found;
}

void DrawBoxEdgeHandles(const std::vector<HitBox>& handles, int firstPlane, int firstAxis,
                        DisplayList& list, std::uint32_t drawFlags) {
    static constexpr int kPlaneSchemes[3][2] = {
        {kSchemeXAxis, kSchemeYAxis}, {kSchemeXAxis, kSchemeZAxis}, {kSchemeYAxis, kSchemeZAxis}};
    static constexpr int kAxisSchemes[3] = {kSchemeXAxis, kSchemeYAxis, kSchemeZAxis};
    // Four handles share a colour pair: handle 5 gives 5 / 4 = 1, the X and Z colours.
    for (int i = 0; i < 12; ++i)
        handles[std::size_t(firstPlane + i)].DrawAxisHandle(
            list, drawFlags, kPlaneSchemes[i / 4][0], kPlaneSchemes[i / 4][1]);
    // Two handles share an axis: handle 3 gives 3 / 2 = 1, the Y colour.
    for (int i = 0; i < 6; ++i)
        handles[std::size_t(firstAxis + i)].DrawColoredBox(list, drawFlags, kAxisSchemes[i / 2]);
}
