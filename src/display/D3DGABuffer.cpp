// Making, releasing and clearing display buffers.
#include "display/D3DGABuffer.h"

#include "display/D3DGADriver.h"
#include "display/DeviceBitmap.h"
#include "render/RenderInfo.h"
#include "render/SchemeBackground.h"

#include <algorithm>
#include <cstdint>

namespace {

// Builds a display buffer in steps, picture, then depth plane, then device, background and default
// states, and takes it down again. Clearing is split in two: Clear works out an area and stores
// it, and Settle fills it when the planes are next used. Between the two, DropPendingClear can
// take the request back, so a redraw need not pay for a fill it will repeat. The remembered
// cleared area lets a repeated Clear return at once, which holds only while drawing goes through
// BeginDrawing, where that memory is dropped.
constexpr int kAxisCornerSide = 60;
// Pixels below which a clear is not worth waking the drawing threads for.
constexpr std::int64_t kLeastSharedClear = 256 * 256;

// The deepest of the device's depth-buffer depths.
int DeepestDepthBits(std::uint32_t depths) {
    // Tested from deepest to shallowest, so the first hit is the answer: a mask with the 16 and 24
    // bit flags gives 24. With none of the four flags the result is 0, which CreateDepth treats as
    // unsupported.
    if (depths & kDepthBits32)
        return 32;
    if (depths & kDepthBits24)
        return 24;
    if (depths & kDepthBits16)
        return 16;
    if (depths & kDepthBits8)
        return 8;
    return 0;
}

} // namespace

// The first step that fails ends the call with 0 and leaves what earlier steps made; the next
// Create or Release lets go of it. A plain buffer stops before the device, so it may have depth
// but has no viewport, and Clear fails on it.
int D3DGABuffer::Create(int width, int height, bool plain, bool depth) {
    // Small sizes are raised, not refused: 20 by 300 becomes 50 by 300, so callers must read the
    // real size from Width and Height.
    width = std::max(width, kMinBufferSide);
    height = std::max(height, kMinBufferSide);
    // A depth plane or device left from another size would not match the new picture.
    ForgetPlanes();
    depth_.Release();
    device_.reset();
    hasViewport_ = false;
    if (!CreatePicture(width, height))
        return 0;
    if (depth && !CreateDepth(width, height))
        return 0;
    if (plain)
        return 1;
    if (!CreateDevice())
        return 0;
    // Must be set before SetBackground, which answers 0 without a viewport.
    hasViewport_ = true;
    if (!SetBackground())
        return 0;
    return ApplyDefaultStates() ? 1 : 0;
}

bool D3DGABuffer::CreatePicture(int width, int height) {
    // The old picture goes before the checks, so a failure leaves no picture and not one of the
    // wrong size.
    picture_.Release();
    if (!driver_.IsInitialized()) {
        driver_.RecordFailure("CreateSurface for window back buffer failed.\n%s", kDeviceNo3D);
        clipper_ = nullptr;
        return false;
    }
    if (!picture_.Allocate(width, height, 0)) {
        driver_.RecordFailure(
            "There was not enough video memory to create the rendering surface.\nTo run this "
            "program in a window of this size, please adjust your display settings for a smaller "
            "desktop area or a lower palette size and restart the program.",
            kDeviceOutOfMemory);
        clipper_ = nullptr;
        return false;
    }
    pictureInVideoMemory_ = false;
    return true;
}

bool D3DGABuffer::CreateDepth(int width, int height) {
    const D3DDeviceInfo& device = driver_.CurrentDevice();
    // A device without a depth buffer is no failure: the buffer is made without a plane, and later
    // code asks depth_.Exists().
    if (!device.hasDepthBuffer)
        return true;
    if (DeepestDepthBits(device.device.depthBufferDepths) == 0) {
        driver_.RecordMessage("Unsupported Z-buffer depth requested by device.\n");
        return false;
    }
    if (!depth_.Allocate(width, height, 1.0f)) {
        driver_.RecordFailure(
            "There was not enough video memory to create the Z-buffer surface.\nTo run this "
            "program in a window of this size, please adjust your display settings for a smaller "
            "desktop area or a lower palette size and restart the program.",
            kDeviceOutOfMemory);
        return false;
    }
    depthInVideoMemory_ = false;
    if (device.hardware && !depthInVideoMemory_) {
        driver_.RecordMessage("Could not fit the Z-buffer in video memory for this hardware "
                              "device.\n");
        depth_.Release();
        return false;
    }
    return true;
}

bool D3DGABuffer::CreateDevice() {
    const D3DDeviceInfo& device = driver_.TakeCurrentDeviceCopy();
    if (device.hardware && !pictureInVideoMemory_) {
        driver_.RecordMessage("Could not fit the rendering surfaces in video memory for this "
                              "hardware device.\n");
        return false;
    }
    device_.reset(new (std::nothrow) SoftwareDevice);
    if (!device_) {
        driver_.RecordFailure("Create D3D device failed.\n%s", kDeviceOutOfMemory);
        return false;
    }
    return true;
}

// Runs one block of default states through the device by itself, before any display list. It needs
// the device that CreateDevice made and does not test for it.
bool D3DGABuffer::ApplyDefaultStates() {
    std::uint8_t block[kRenderStateBlockBytes];
    WriteRenderStateBlock(driver_.RenderStateDefaults(), driver_.CurrentDevice().hasDepthBuffer,
                          block);
    const DeviceResult result = device_->Execute(block, sizeof block);
    if (result != kDeviceOk) {
        driver_.RecordFailure("Execute failed in SetRenderState.\n%s", result);
        return false;
    }
    return true;
}

int D3DGABuffer::SetBackground() {
    if (!device_ || !hasViewport_)
        return 0;
    const ColorBytes scheme = SchemeBackgroundColor();
    // The viewport's material has alpha 0.
    background_ = std::uint32_t{scheme[0]} << 16 | std::uint32_t{scheme[1]} << 8 | scheme[2];
    return 1;
}

// ForgetPlanes comes first because a running record takes the bounds of the picture being let go;
// after picture_.Release those would be lost. The recording itself stays on.
int D3DGABuffer::Release() {
    ForgetPlanes();
    hasViewport_ = false;
    device_.reset();
    depth_.Release();
    picture_.Release();
    clipper_ = nullptr;
    return 1;
}

D3DGABuffer::ClearedArea D3DGABuffer::ClearAreaOf(const RenderInfo& view, bool clipped) const {
    const WindowRect& clear = view.presentedRect;
    // The view's right and bottom edges are inclusive and GARect's are exclusive, hence the + 1: a
    // clip and presented rectangle of 0 to 639 give 0 and 640.
    const GARect first{std::max<int>(view.clipLeft, clear.left),
                       std::max<int>(view.clipTop, clear.top),
                       std::min(view.clipRight + 1, clear.right + 1),
                       std::min(view.clipBottom + 1, clear.bottom + 1)};
    GARect rects[2] = {first, {}};
    int count = 1;
    // With clipLeft 0 and clipBottom 479 the extra square is 0, 419, 60, 479. It may overlap the
    // first rectangle, which only fills some pixels twice.
    if (first.left != view.clipLeft || first.bottom != view.clipBottom + 1) {
        rects[count++] = {view.clipLeft, view.clipBottom - kAxisCornerSide,
                          view.clipLeft + kAxisCornerSide, view.clipBottom};
    }
    if (clipped && clip_) {
        for (int i = 0; i < count; ++i)
            rects[i] = Intersect(rects[i], *clip_);
    }
    const bool clearDepth = driver_.RenderStateDefaults().depthBuffering && depth_.Exists();
    // A camera's picture has its camera's background, not the editor's.
    const ColorBytes& own = view.backgroundColor;
    const std::uint32_t background =
        view.IsCameraPicture()
            ? std::uint32_t{own[0]} << 16 | std::uint32_t{own[1]} << 8 | std::uint32_t{own[2]}
            : background_;
    // With a count of 1 the second rectangle stays empty, so comparing two areas member by member
    // is not upset by leftovers.
    return {{rects[0], rects[1]}, count, background, clearDepth};
}

int D3DGABuffer::Clear(RenderInfo* view) {
    if (!view)
        return 0;
    if (!hasViewport_ || !picture_.Exists()) {
        driver_.RecordFailure("Viewport clear failed.\n%s", kDeviceFailed);
        return 0;
    }
    const ClearedArea area = ClearAreaOf(*view, true);
    // Equal area, background and depth flag mean the same clear is already filled or still
    // waiting, with nothing drawn since.
    if (cleared_ == area)
        return 1;
    // The fill waits for the next use of the picture: a redraw that follows may find that only
    // a part of it needs clearing.
    Settle();
    // Settle has just filled an earlier waiting clear of another area; replacing it unfilled would
    // lose the pixels that only it covers.
    pendingClear_ = area;
    cleared_ = area;
    return 1;
}

bool D3DGABuffer::DropPendingClear(const RenderInfo& view) {
    if (!pendingClear_)
        return true;
    // Compared with the unclipped area, so a clear that was cut by a clip is kept unless the cut
    // changed nothing.
    if (*pendingClear_ != ClearAreaOf(view, false))
        return false;
    pendingClear_.reset();
    // The remembered area must go too, or the next equal Clear would return early for a fill that
    // never happened.
    cleared_.reset();
    return true;
}

// Const so that readers can call it too; that is why the request is mutable and the planes are
// reached through a cast. It leaves cleared_ set, so after a mere read an equal Clear is still
// skipped.
void D3DGABuffer::Settle() const {
    if (!pendingClear_)
        return;
    const ClearedArea area = *pendingClear_;
    pendingClear_.reset();
    auto& self = const_cast<D3DGABuffer&>(*this);
    for (int i = 0; i < area.count; ++i) {
        const GARect rect = Intersect(area.rects[i], picture_.Bounds());
        if (rect.IsEmpty())
            continue;
        // The digest word holds the background above one bit for depth: 0x00C0C0C0 with depth
        // gives 0x1818181.
        self.RecordDrawn(rect, std::uint64_t{area.background} << 1 | (area.depth ? 1 : 0));
        // A whole view is megabytes to write: its rows are shared by the drawing threads.
        const int height = rect.bottom - rect.top;
        const bool large = std::int64_t{rect.right - rect.left} * height >= kLeastSharedClear;
        // A 640 by 480 area is 307200 pixels and is shared, 200 by 200 is not. Capping the parts
        // at the height gives each part at least one row.
        const int parts = device_ && large ? std::min(device_->ThreadCount(), height) : 1;
        auto fillPart = [&](std::size_t part) {
            GARect rows = rect;
            // Multiplying before dividing makes each part start where the last ended: 10 rows in 3
            // parts split as 0 to 3, 3 to 6 and 6 to 10.
            rows.top = rect.top + height * static_cast<int>(part) / parts;
            rows.bottom = rect.top + height * (static_cast<int>(part) + 1) / parts;
            self.picture_.Fill(rows, area.background);
            if (area.depth)
                self.depth_.Fill(rows, 1.0f);
        };
        if (parts > 1)
            device_->RunParts(static_cast<std::size_t>(parts), fillPart);
        else
            fillPart(0);
    }
}

int D3DGABuffer::SetClipperWindow(DisplayWindow* window) {
    clipper_ = window;
    return 1;
}

bool D3DGABuffer::CopyBitmap(const DeviceBitmap& bitmap) {
    Release();
    // Checked before the copy because the loop reads width times height pixels. The old contents
    // are gone by now, even when this answers false.
    if (!driver_.IsInitialized() || bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < static_cast<std::size_t>(bitmap.width) * bitmap.height)
        return false;
    if (!picture_.Allocate(bitmap.width, bitmap.height, 0))
        return false;
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint32_t* row =
            bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width;
        std::copy(row, row + bitmap.width, picture_.Row(y));
    }
    return true;
}
