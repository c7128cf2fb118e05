// Decals and rotoscopes in views: projecting their corners, the keyed blit of their display
// bitmaps into a view's render buffer, the rotoscopes' screen rectangles and picking.
#include "render/interactive/ImageMapDrawing.h"
#include "choreography/Camera.h"
#include "display/DeviceBitmap.h"
#include "display/DriverSeam.h"
#include "display/GABuffer.h"
#include "display/GADriver.h"
#include "display/GAObjectRef.h"
#include "foundation/ViewProjection.h"
#include "images/BitPlanes.h"
#include "images/BitmapViews.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoader.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"
#include "platform/HostServices.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>

// Places images by projecting two opposite corners into the window, and copies their display
// bitmaps into a view's render buffer. A decal is bound to one view; a rotoscope appears in views
// of its kind, or is framed by the lens when a camera owns it. Both read missing rows, make a
// display bitmap if there is none, project, and end in BlitDisplayBitmap, which also widens the
// view's dirty rectangle. Refresh in either class renders with the image's shown bit or flag
// cleared, then requests a present. A rotoscope has a single screenRect, which ComputeScreenRect
// rewrites for whichever view asks.
Vec3 ProjectCorner(const RenderInfo& view, const Vec3& corner) {
    Vec3 point = corner;
    view.ProjectViewPoint(point);
    return point;
}

namespace {

// Both edges enter each minimum and maximum because a decal's corners may project in swapped
// order: with left 200 and right 50, the dirty rectangle still reaches from 50 or less to 200 or
// more.
void GrowDirtyRect(RenderInfo& view, const GARect& destination) {
    WindowRect& dirty = view.dirtyRect;
    dirty.left = std::min({dirty.left, destination.left, destination.right});
    dirty.right = std::max({dirty.right, destination.left, destination.right});
    dirty.top = std::min({dirty.top, destination.top, destination.bottom});
    dirty.bottom = std::max({dirty.bottom, destination.top, destination.bottom});
}

// The object's display bitmap blitted into the view's render buffer, the pixels of the image's
// background colour left out.
void BlitDisplayBitmap(RenderInfo& view, const Bitmap& object, const GARect& destination,
                       float opacity) {
    GrowDirtyRect(view, destination);
    GADriver* driver = GetGADriver();
    if (!driver || !view.renderBuffer || !object.displayBitmap)
        return;
    std::unique_ptr<GABuffer> source(driver->NewBitmapBuffer(object.displayBitmap.get()));
    unsigned char bytes[4];
    // The key takes the colour's bytes as they lie in memory, without reordering. The image is
    // read untested here, so callers check it first, as Update and DrawInView do.
    std::memcpy(bytes, &object.image->backgroundColor, sizeof bytes);
    GAObjectRef key(driver->NewColorBytes(bytes));
    if (!source || !key.Get())
        return;
    GARect sourceRect{0, 0, object.image->width, object.image->height};
    view.renderBuffer->BlitImage(destination, source.get(), sourceRect, &key, opacity);
}

// ComputeScreenRect needs the lens this fills; DrawRotoscopes and PickRotoscope use only the
// answer.
bool OwnerIsCamera(const VeskObject& owner, CameraLens& lens) {
    return GetCameraLens(owner, lens);
}

} // namespace

// Gives one of two values, not a graded distance. The comparisons are strict, so with edges at 10
// and 50 the columns 11 to 49 hit, and cornerA must project above and to the left of cornerB.
float Bitmap::PickDistance(const RenderInfo& view, int mouseX, int mouseY) const {
    Vec3 a = ProjectCorner(view, cornerA);
    Vec3 b = ProjectCorner(view, cornerB);
    float x = float(mouseX), y = float(mouseY);
    return a.x < x && x < b.x && a.y < y && y < b.y ? kPickHit : kPickMissed;
}

void Surface::Update() {
    // A decal whose image is missing shows nothing over its view.
    if (!IsImageUsable(image) || !view)
        return;
    if (!image->rows)
        ReadImageFile(*image, MapSequenceFrame(sequence, 1), 0);
    // Made from the image's rows, so it has to follow the read above.
    if (!displayBitmap)
        displayBitmap.reset(image->MakeDisplayBitmap(false));
    if (!displayBitmap)
        return;
    if (!mask)
        BuildTransparencyMask();
    Vec3 a = ProjectCorner(*view, cornerA);
    Vec3 b = ProjectCorner(*view, cornerB);
    float opacity = (mapFlags & kSurfaceSeeThrough) ? 0.5f : 1.0f;
    GARect destination{int(a.x), int(a.y), int(b.x), int(b.y)};
    BlitDisplayBitmap(*view, *this, destination, opacity);
}

bool Surface::IsShownIn(const RenderInfo* other) const {
    return other && other == view && (shownFlags & 1);
}

void Surface::Refresh(RenderInfo*) {
    // Only the render: a redraw of the views would refresh their manipulators, which refresh
    // the decal again.
    shownFlags &= ~1u;
    if (view)
        view->Render(nullptr, 1, RenderKind::kWhole);
    // Until this bit is back, IsShownIn is false even for the decal's own view.
    shownFlags |= 1u;
    Host().Workspace().RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::Present);
}

// Matches by kind rather than by one particular view, so several views can show the same
// rotoscope.
bool Rotoscope::IsShownIn(const RenderInfo* view) const {
    return view && view->viewKind == viewKind;
}

void Rotoscope::Update() {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::Present);
    for (RenderInfo* context : ViewContextsShowing(*this))
        if (IsShownIn(context))
            context->DrawRotoscopes(GetParent());
    // The clean copy's scene goes back over the image, which so lies behind it.
    OverlayDirtyViews(*this);
}

void Rotoscope::Refresh(RenderInfo*) {
    WorkspaceHost& workspace = Host().Workspace();
    for (RenderInfo* context : ViewContextsShowing(*this)) {
        if (!IsShownIn(context))
            continue;
        context->ClearBuffer();
        // The flag is off only for this render and must be set again before the next view is
        // handled.
        context->ClearFlags(kRenderRotoscopes);
        context->Render(nullptr, 1, RenderKind::kWhole);
        context->SetFlags(kRenderRotoscopes);
    }
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::Present);
}

// Returns whether there is a rectangle worth drawing. The old one is reset first, so a refusal
// leaves no rectangle from another view behind.
bool Rotoscope::ComputeScreenRect(const RenderInfo& view) {
    screenRect = ScreenRect();
    VeskObject* owner = GetParent();
    CameraLens lens;
    if (owner && OwnerIsCamera(*owner, lens)) {
        if (lens.focalLength == 0)
            return false;
        // Half the width of the camera's picture at the focus distance. With focusDistance 120 and
        // focalLength 40 this is 320 * 120 / 480 = 80, and halfY is 60 by the 4:3 shape. The zero
        // test above guards this division.
        float halfX = 320.0f * lens.focusDistance / (12.0f * lens.focalLength);
        float halfY = halfX / (4.0f / 3.0f);
        Vec3 corner = ProjectCorner(view, Vec3(-halfX, halfY, -lens.focusDistance));
        screenRect.left = int(corner.x);
        screenRect.top = int(corner.y);
        // The size is twice the way from the corner to the panned window centre, which keeps the
        // image centred there: a centre at 400 and a corner at 320 give a width of 160.
        screenRect.width =
            int((view.panX * view.HorizontalScale() + view.windowCenterX - corner.x) * 2);
        screenRect.height =
            int((view.windowCenterY - view.panY * view.VerticalScale() - corner.y) * 2);
    } else {
        if (view.viewKind != viewKind)
            return false;
        Vec3 a = ProjectCorner(view, cornerA);
        Vec3 b = ProjectCorner(view, cornerB);
        screenRect.left = int(a.x);
        screenRect.top = int(a.y);
        // The difference is taken before truncation: corners at 10.6 and 20.4 give left 10 and
        // width 9, not 10.
        screenRect.width = int(b.x - a.x);
        screenRect.height = int(b.y - a.y);
    }
    // Swapped corners, or an extent under one pixel, count as nothing to draw.
    return screenRect.width > 0 && screenRect.height > 0;
}

void Rotoscope::DrawInView(RenderInfo& view) {
    if (!image || !ComputeScreenRect(view))
        return;
    const ScreenRect& r = screenRect;
    BlitDisplayBitmap(view, *this, GARect{r.left, r.top, r.left + r.width, r.top + r.height}, 1.0f);
}

void RenderInfo::DrawRotoscopes(VeskObject* owner) {
    if (!owner)
        return;
    CameraLens lens;
    const bool camera = OwnerIsCamera(*owner, lens);
    for (VeskObject* child = owner->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() != kTypeRotoscope)
            continue;
        Rotoscope& rotoscope = static_cast<Rotoscope&>(*child);
        // One whose image is missing shows nothing and lets the others be drawn.
        if (!(rotoscope.rotoscopeFlags & kRotoscopeVisible) || !IsImageUsable(rotoscope.image) ||
            (!camera && rotoscope.viewKind != viewKind))
            continue;
        ImageBuffer& image = *rotoscope.image;
        // The view's time is truncated, so 7.9 asks for the frame of 7.
        int wanted = MapSequenceFrame(rotoscope.sequence, int(time));
        // Rows already loaded under frame -1 are kept whatever frame is wanted; otherwise a
        // different frame is read anew.
        if ((image.frame != -1 && image.frame != wanted) || !image.rows) {
            ReadImageFile(image, wanted, 0);
            // The bitmap still shows the previous rows; dropping it makes the next step build a
            // new one.
            rotoscope.DeleteDisplayBitmap();
        }
        if (!rotoscope.displayBitmap)
            rotoscope.displayBitmap.reset(image.MakeDisplayBitmap(false));
        if (!rotoscope.displayBitmap)
            return;
        rotoscope.DrawInView(*this);
    }
}

// Only computes rectangles and reads no image. The camera's rotoscope is placed separately unless
// it is a child of the root, where the loop has already met it.
void RenderInfo::PlaceRotoscopes() {
    auto place = [&](VeskObject* object) {
        if (!object || object->GetTypeId() != kTypeRotoscope)
            return;
        auto& rotoscope = static_cast<Rotoscope&>(*object);
        if (rotoscope.rotoscopeFlags & kRotoscopeVisible)
            rotoscope.ComputeScreenRect(*this);
    };
    VeskObject* root = GetRenderRoot();
    for (VeskObject* child = root ? root->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling())
        place(child);
    // The camera's image is front-projected where it lies in this render, which need not be
    // the size of the view that drew it last (a render to file has never drawn it).
    if (camera && camera->rotoscope && camera->rotoscope->GetParent() != root)
        place(camera->rotoscope);
}

Rotoscope* PickRotoscope(const RenderInfo& view, VeskObject& owner, int mouseX, int mouseY) {
    CameraLens lens;
    if (OwnerIsCamera(owner, lens))
        return nullptr;
    float best = kPickMissed;
    Rotoscope* picked = nullptr;
    for (VeskObject* child = owner.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() != kTypeRotoscope)
            continue;
        Rotoscope& rotoscope = static_cast<Rotoscope&>(*child);
        if (rotoscope.viewKind != view.viewKind || !(rotoscope.rotoscopeFlags & kRotoscopePickable))
            continue;
        float value = rotoscope.PickDistance(view, mouseX, mouseY);
        // PickDistance gives equal values for hits, and an equal value replaces the earlier one.
        // The last sibling under the mouse therefore wins, which is also the one DrawRotoscopes
        // draws on top.
        if (value != kPickMissed && !(value < best)) {
            best = value;
            picked = &rotoscope;
        }
    }
    if (picked)
        picked->SelectTreeItem();
    return picked;
}
