// A manipulator's handle: where it lies in a view's window, whether a press hits it, and its
// square drawn in the list's or a scheme item's colours.
#include "app/SchemeItems.h"
#include "display/DisplayList.h"
#include "display/GAObjectRef.h"
#include "display/ScreenTriangle.h"
#include "foundation/ViewProjection.h"
#include "render/RenderInfo.h"
#include "shell/core/Manipulator.h"
#include "shell/core/WindowCoordinates.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A scheme item's colour as the graphics layer takes it.
void SetHandleSchemeColour(GAObjectRef& colour, int item) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &SchemeItemTable()[item].colour, sizeof bytes);
    colour.SetColorBytes(bytes);
}

} // namespace

bool ProjectHandlePoint(const ViewGeometry& view, const Matrix34& handleMatrix,
                        const Vec3& position, Vec3& window) {
    // The same vector carries the view-space point in and the window position out, so callers may
    // use it only after a true result.
    window = handleMatrix.TransformPoint(position);
    return view.ProjectViewPointFinite(window);
}

void HitBox::Set(Manipulator* newOwner, int newCursorId, int newPart, int newPromptId,
                 const Vec3& newPosition, bool passive) {
    owner = newOwner;
    cursorId = newCursorId;
    part = newPart;
    promptId = newPromptId;
    position = newPosition;
    // Only the passive bit is rewritten; the other flag bits outlive a refill of the record.
    flags = passive ? flags | kHitBoxPassive : flags & ~kHitBoxPassive;
}

bool HitBox::HitTest(const ViewGeometry& view, int x, int y, float& depth) const {
    if (IsPassive() || !owner)
        return false;
    Vec3 window;
    if (!ProjectHandlePoint(view, owner->GetHandleMatrix(), position, window))
        return false;
    // The depth is written before the tolerance test, so it may change on a miss as well; callers
    // must look at the result first.
    depth = window.z;
    // The tolerance is the half-width of the drawn square. With a size of 3 and a handle at x
    // 100.5, presses from x 98 to 103 hit, while 97 and 104 are 3.5 away and miss.
    const float tolerance = ManipulatorHandleSize();
    return std::fabs(window.x - float(x)) <= tolerance &&
           std::fabs(window.y - float(y)) <= tolerance;
}

bool HitBox::WindowSquare(const ViewGeometry& view, int& left, int& top, int& right, int& bottom,
                          float& depth) const {
    Vec3 window;
    if (!owner || !ProjectHandlePoint(view, owner->GetHandleMatrix(), position, window))
        return false;
    const float size = ManipulatorHandleSize();
    // The extra 1 on the right and bottom puts those edges one past the last pixel: a centre of
    // 100 and a size of 3 give left 97 and right 104, seven columns around the centre.
    left = WindowCoordinate(window.x - size);
    top = WindowCoordinate(window.y - size);
    right = WindowCoordinate(window.x + size + 1);
    bottom = WindowCoordinate(window.y + size + 1);
    depth = window.z;
    return true;
}

void HitBox::DrawBox(DisplayList& list, std::uint32_t) const {
    int left, top, right, bottom;
    float depth;
    // A list without a render context has no view to project with, so nothing is drawn.
    if (!list.renderInfo || !WindowSquare(*list.renderInfo, left, top, right, bottom, depth))
        return;
    if (IsPassive()) {
        list.DrawRect(left, top, right, bottom, depth);
        return;
    }
    // Filled squares need the list in triangle mode. It is put back to lines afterwards, since the
    // outlined branch draws without choosing a mode itself.
    list.BeginTriangles();
    list.DrawFilledRect(left, top, right, bottom, depth);
    list.BeginLines();
}

void HitBox::DrawColoredBox(DisplayList& list, std::uint32_t drawFlags, int schemeIndex) const {
    // Erasing must use the list's own colour, which the caller has set, so the scheme colour is
    // bypassed.
    if (drawFlags & kDrawErase) {
        DrawBox(list, drawFlags);
        return;
    }
    int left, top, right, bottom;
    float depth;
    if (!list.renderInfo || !WindowSquare(*list.renderInfo, left, top, right, bottom, depth))
        return;
    GAObjectRef colour;
    SetHandleSchemeColour(colour, schemeIndex);
    if (IsPassive()) {
        list.DrawRectColored(left, top, right, bottom, depth, &colour);
        return;
    }
    list.BeginTriangles();
    list.DrawFilledRectColored(left, top, right, bottom, depth, &colour);
    list.BeginLines();
}

void HitBox::DrawAxisHandle(DisplayList& list, std::uint32_t drawFlags, int schemeA,
                            int schemeB) const {
    if (drawFlags & kDrawErase) {
        DrawBox(list, drawFlags);
        return;
    }
    int left, top, right, bottom;
    float depth;
    const RenderInfo* view = list.renderInfo;
    if (!view || !WindowSquare(*view, left, top, right, bottom, depth))
        return;
    // The handle is dropped whole rather than cut at the border. The far edges may equal the clip
    // bounds: with clipRight 640, a right edge of 640 is drawn and 641 is not.
    if (left < view->clipLeft || right > view->clipRight || top < view->clipTop ||
        bottom > view->clipBottom)
        return;
    GAObjectRef colourA, colourB;
    SetHandleSchemeColour(colourA, schemeA);
    SetHandleSchemeColour(colourB, schemeB);
    const float l = float(left), t = float(top), r = float(right), b = float(bottom);
    const Vec3 upperLeft(l, t, depth), upperRight(r, t, depth), lowerRight(r, b, depth),
        lowerLeft(l, b, depth);
    // The outline is shared out like the filled form: the top and right edges take the first
    // colour, the bottom and left edges the second.
    if (IsPassive()) {
        list.DrawLineColored(upperLeft, upperRight, &colourA);
        list.DrawLineColored(upperRight, lowerRight, &colourA);
        list.DrawLineColored(lowerRight, lowerLeft, &colourB);
        list.DrawLineColored(lowerLeft, upperLeft, &colourB);
        return;
    }
    list.BeginTriangles();
    // Both triangles share the diagonal from upper left to lower right. The first covers the upper
    // right corner, the second the lower left one.
    const Vec3 halves[2][3] = {{upperLeft, upperRight, lowerRight},
                               {lowerRight, lowerLeft, upperLeft}};
    const int items[2] = {schemeA, schemeB};
    for (int half = 0; half < 2; ++half) {
        ScreenTriangle triangle;
        for (int i = 0; i < 3; ++i) {
            triangle.vertices[i] = halves[half][i];
            // Each corner of a triangle gets the same colour, so the half is filled evenly,
            // without a blend across the diagonal.
            SetHandleSchemeColour(triangle.colors[i], items[half]);
        }
        list.DrawTriangle(&triangle);
    }
    list.BeginLines();
}

// The three mouse calls forward to the owner unchanged and do nothing for a handle that has none;
// the handle keeps no drag state.
void HitBox::OnLButtonDown(std::uint32_t mouseFlags, int x, int y) {
    if (owner)
        owner->OnLButtonDown(mouseFlags, x, y);
}

void HitBox::OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) {
    if (owner)
        owner->OnMouseMove(mouseFlags, x, y, chorKeys);
}

void HitBox::OnLButtonUp(std::uint32_t mouseFlags, int x, int y) {
    if (owner)
        owner->OnLButtonUp(mouseFlags, x, y);
}
