// The device's display buffer: a picture of 0xAARRGGBB words with an optional plane of
// normalised depths (cleared to 1.0), the software 3D device and viewport bound to it, drawn
// into by display lists and presented to a window. Every failure answers 0 and leaves the buffer
// usable for a later Create; copies, blits and presents never touch a pixel outside either
// buffer or the window.
#pragma once

#include "display/GABuffer.h"
#include "display/SoftwareDevice.h"
#include "display/SurfacePlane.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class D3DGADriver;
struct DeviceBitmap;

// The smallest side Create makes.
constexpr int kMinBufferSide = 50;

class D3DGABuffer : public GABuffer {
public:
    // The driver records the buffer's failures and must outlive it.
    explicit D3DGABuffer(D3DGADriver& driver) : driver_(driver) {}
    ~D3DGABuffer() override { Release(); }
    D3DGABuffer(const D3DGABuffer&) = delete;
    D3DGABuffer& operator=(const D3DGABuffer&) = delete;

    // Without a display (the driver not initialised) nothing can be made.
    int Create(int width, int height, bool plain, bool depth) override;
    // 0 without device and viewport.
    int SetBackground() override;
    int Release() override;
    // The view's clip rectangle intersected with its clear rectangle (the rectangle presented
    // last); when that does not start at the clip rectangle's left edge or does not reach its
    // bottom, the 60-pixel square at the clip rectangle's lower left as well.
    // The fill itself waits for the next use of the picture (see Settle).
    int Clear(RenderInfo* view) override;
    int SetClipperWindow(DisplayWindow* window) override;
    // Copies only the pixels that the frame's picture, its bitmap and this picture all have.
    int DrawDIB(const FrameBuffer* frame) override;
    // The rectangle, cut to both pictures; depth too when this buffer has depth (the source
    // must then have it as well).
    int CopyRect(const GARect& rect, GABuffer* source) override;
    // Scales nearest-neighbour. The source rectangle must lie inside the source picture; the
    // key colour (an empty handle counts as 0) and, below opacity 1, black are compared on red,
    // green and blue only. Below opacity 1 a pixel lands only where the distance from the
    // destination's top-left corner, x plus y, is odd.
    int BlitImage(const GARect& destination, GABuffer* source, const GARect& sourceRect,
                  const GAObjectRef* key, float opacity) override;
    // 1 without a picture. The source rectangle must lie inside the picture.
    int PresentRect(const GARect& source, DisplayWindow* window,
                    const GARect& destination) override;
    // 1 without a picture; the rectangle is cut to the picture and the client area.
    int Present(const GARect& rect, DisplayWindow* window, int xOffset, int yOffset) override;
    // Needs unpacked rows of at least red, green and blue; alpha, when the image has it, gets
    // 255. Copies only pixels both sides have.
    int ReadToChannels(ImageBuffer* image) override;
    // Rows follow the bitmap's own header (width, height, rows padded to 4 bytes); copies only
    // pixels both sides have.
    int ReadToDIB(DibBlock* bitmap) override;
    // The program's bitmap font; a null or empty text draws nothing and answers 1.
    int DrawText(int x, int y, const String* text, const GAObjectRef* color,
                 RenderInfo* view) override;
    // The stored depth × the view's depth span + its upper depth bound.
    float ReadDepth(RenderInfo* view, int x, int y) override;

    // A plain picture holding the bitmap; false, with no picture, when that cannot be had.
    bool CopyBitmap(const DeviceBitmap& bitmap);

    // ---- drawing inside a rectangle, and what was drawn where
    // Clears and runs draw only inside `clip` (cut to the picture), each pixel there as it
    // comes without a clip; texts are cut to it as well. Copies, blits and bitmaps are not.
    void SetClip(const GARect& clip);
    void ClearClip();
    // What the buffer was drawn with while it records: where, and a digest of what (the same
    // drawing in the same place gives the same digest). `opaque` when something was drawn
    // whose content the digest does not tell (a copy, a blit, a bitmap, a new picture, a plane
    // handed out): the bounds are then the whole picture.
    struct DrawnRecord {
        GARect bounds;
        std::uint64_t digest = 0;
        bool opaque = false;
        bool operator==(const DrawnRecord&) const = default;
    };
    // Forgets a clear not yet filled when it is the one `view` would ask for without a clip:
    // the redraw that follows clears what it needs. False, keeping it, for another clear.
    bool DropPendingClear(const RenderInfo& view);
    // Records from now on, from an empty record.
    void StartRecording();
    void StopRecording() { recording_ = false; }
    bool Recording() const { return recording_; }
    // What was recorded since the last take (or the start); the record starts empty again.
    DrawnRecord TakeRecord();

    // ---- what display lists and the desktop's view read
    // Fills a clear asked for and not yet filled: every use of the planes comes after it.
    void Settle() const;
    int Width() const { return picture_.Width(); }
    int Height() const { return picture_.Height(); }
    bool HasPicture() const { return picture_.Exists(); }
    bool HasDepth() const { return depth_.Exists(); }
    // Whoever holds a plane may write it: the next Clear fills again.
    SurfacePlane<std::uint32_t>& Picture() {
        BeginUnrecordedDrawing();
        return picture_;
    }
    const SurfacePlane<std::uint32_t>& Picture() const {
        Settle();
        return picture_;
    }
    SurfacePlane<float>& Depth() {
        BeginUnrecordedDrawing();
        return depth_;
    }
    const SurfacePlane<float>& Depth() const {
        Settle();
        return depth_;
    }
    SoftwareDevice* Device() { return device_.get(); }
    // Runs display-list buffers on the device into the picture (and depth); fails without a
    // device.
    DeviceResult ExecuteBatches(const std::vector<ExecuteData>& batches,
                                BufferPreparation* preparation = nullptr);
    // The device's threads start preparing a filling list's buffers for a run on this picture;
    // null without a device or picture, or with one drawing thread.
    std::shared_ptr<BufferPreparation> BeginPreparing() {
        return device_ && picture_.Exists() ? device_->BeginPreparing(picture_.Height()) : nullptr;
    }
    bool HasViewport() const { return hasViewport_; }
    std::uint32_t Background() const { return background_; }
    DisplayWindow* ClipperWindow() const { return clipper_; }

private:
    // What the last Clear filled, kept while nothing has been drawn since: a selection clears
    // the view and its redraw clears the same area again, megabytes written for nothing.
    struct ClearedArea {
        GARect rects[2];
        int count = 0;
        std::uint32_t background = 0;
        bool depth = false;
        bool operator==(const ClearedArea&) const = default;
    };
    void MarkDrawn() { cleared_.reset(); }
    // Before drawing on the planes: the clear still to fill comes first, and the area the last
    // clear filled is no longer clean.
    void BeginDrawing() {
        Settle();
        MarkDrawn();
    }
    // The same for a drawing whose content the record cannot tell.
    void BeginUnrecordedDrawing() {
        BeginDrawing();
        MarkOpaque();
    }
    // The planes are made anew or let go: nothing that was asked of the old ones holds.
    void ForgetPlanes() {
        MarkDrawn();
        MarkOpaque();
        pendingClear_.reset();
        clip_.reset();
    }
    // The area Clear fills for the view, cut to the clip or not.
    ClearedArea ClearAreaOf(const RenderInfo& view, bool clipped) const;
    // Something was drawn whose content is not recorded.
    void MarkOpaque();
    void RecordDrawn(const GARect& bounds, std::uint64_t digest);

    bool CreatePicture(int width, int height);
    bool CreateDepth(int width, int height);
    bool CreateDevice();
    bool ApplyDefaultStates();

    D3DGADriver& driver_;
    SurfacePlane<std::uint32_t> picture_;
    SurfacePlane<float> depth_;
    // Software pictures never lie in video memory.
    bool pictureInVideoMemory_ = false;
    bool depthInVideoMemory_ = false;
    DisplayWindow* clipper_ = nullptr; // not owned
    std::unique_ptr<SoftwareDevice> device_;
    bool hasViewport_ = false;
    std::uint32_t background_ = 0;
    std::optional<ClearedArea> cleared_;
    // A clear asked for and not filled yet.
    mutable std::optional<ClearedArea> pendingClear_;
    std::optional<GARect> clip_;
    bool recording_ = false;
    DrawnRecord record_;
};
