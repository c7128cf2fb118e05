// Moving pixels between buffers and to windows: rectangle copies, scaled and keyed blits, and
// presents.
#include "display/D3DGABuffer.h"
#include "display/DisplayWindow.h"
#include "display/GAObjectRef.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Copies pixels from one buffer to another and from a buffer to a window. The two buffer
// operations start drawing on this buffer, settle the source and only then test and read its
// picture; the two presents settle this buffer first. CopyRect keeps positions and carries depths
// along, while BlitImage scales, mirrors and leaves out a key colour. Unscaled presents go through
// ShowClipped, which hands the window the picture's own rows; scaled ones build a temporary image
// of the visible part.
constexpr std::uint32_t kColorBits = 0xFFFFFF;
// Pixels below which a copy is not worth waking the drawing threads for.
constexpr std::int64_t kLeastSharedCopy = 256 * 256;

// The source column or row of a destination one when `sourceSpan` pixels are scaled onto
// `destinationSpan`, counted from the start of each.
int SourceOffset(int destinationOffset, int sourceSpan, int destinationSpan) {
    // The product is taken in 64 bits so that large spans cannot overflow, and the division rounds
    // down. With 4 source pixels on 8, offset 5 gives 5 * 4 / 8 = 2 and the last offset, 7, gives
    // 3, still inside the source. The destination span must not be zero; callers reject empty
    // rectangles first.
    return static_cast<int>(static_cast<long long>(destinationOffset) * sourceSpan /
                            destinationSpan);
}

// Hands the window the rectangle of the picture at (x, y) of its client area, cut to both.
void ShowClipped(const SurfacePlane<std::uint32_t>& picture, GARect source, int x, int y,
                 DisplayWindow& window) {
    const GARect visible = Intersect(source, picture.Bounds());
    // What is cut off the source's left or top moves the target by the same amount, so the
    // remaining pixels stay in place: a source starting at -5 shown at x = 0 becomes one starting
    // at 0 shown at x = 5.
    x += visible.left - source.left;
    y += visible.top - source.top;
    source = visible;
    const GARect client{0, 0, window.ClientWidth(), window.ClientHeight()};
    const GARect target = Intersect({x, y, x + source.Width(), y + source.Height()}, client);
    if (source.IsEmpty() || target.IsEmpty())
        return;
    // The reverse correction: columns and rows lost at the client's edge are skipped in the
    // source. With x = -10 the target starts at 0 and reading starts 10 columns further right.
    const int sx = source.left + (target.left - x);
    const int sy = source.top + (target.top - y);
    // The pixels are passed in place, so the row pitch is the full width of the picture and not
    // that of the target.
    window.ShowPixels(target.left, target.top, target.Width(), target.Height(),
                      picture.Row(sy) + sx, picture.Width());
}

} // namespace

// Copies a rectangle between equal coordinates of two buffers, with depths when this buffer has
// them. A source that is null or of another class fails the cast and gives 0.
int D3DGABuffer::CopyRect(const GARect& rect, GABuffer* source) {
    BeginUnrecordedDrawing();
    auto* from = dynamic_cast<D3DGABuffer*>(source);
    if (from)
        from->Settle();
    if (!from || !from->picture_.Exists() || !picture_.Exists())
        return 0;
    // A target with depths needs a source with depths, or its depths would no longer belong to the
    // copied pixels. The opposite case is fine: the source's depths are then ignored.
    if (depth_.Exists() && !from->depth_.Exists())
        return 0;
    // The area is cut to each plane that is read or written, because the row copies below do no
    // checks of their own. Nothing left to copy counts as success.
    GARect area = Intersect(Intersect(rect, picture_.Bounds()), from->picture_.Bounds());
    if (depth_.Exists())
        area = Intersect(Intersect(area, depth_.Bounds()), from->depth_.Bounds());
    if (area.IsEmpty())
        return 1;
    const int height = area.bottom - area.top;
    auto copyPart = [&](std::size_t part, int parts) {
        // Each band ends where the next begins, as both use the same formula, so the threads write
        // separate rows and miss none. Ten rows in 4 parts split at 0, 2, 5, 7 and 10.
        const int top = area.top + height * static_cast<int>(part) / parts;
        const int bottom = area.top + height * (static_cast<int>(part) + 1) / parts;
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t* row = from->picture_.Row(y);
            std::copy(row + area.left, row + area.right, picture_.Row(y) + area.left);
            if (depth_.Exists()) {
                const float* depths = from->depth_.Row(y);
                std::copy(depths + area.left, depths + area.right, depth_.Row(y) + area.left);
            }
        }
    };
    // A whole view is megabytes to copy: its rows are shared by the drawing threads of either
    // buffer.
    SoftwareDevice* workers = device_ ? device_.get() : from->device_.get();
    const bool large = std::int64_t{area.right - area.left} * height >= kLeastSharedCopy;
    // There are no more parts than rows, so no band is empty. Without a device on either buffer,
    // or below the size limit, the calling thread copies everything.
    const int parts = workers && large ? std::min(workers->ThreadCount(), height) : 1;
    if (parts > 1)
        workers->RunParts(static_cast<std::size_t>(parts),
                          [&](std::size_t part) { copyPart(part, parts); });
    else
        copyPart(0, 1);
    return 1;
}

// Scales a source rectangle onto the destination by picking the nearest lower source pixel. The
// target may stick out of this picture, but the source rectangle must lie wholly inside its own,
// since the loops read it unchecked; otherwise the result is 0 and nothing is drawn.
int D3DGABuffer::BlitImage(const GARect& destination, GABuffer* source, const GARect& sourceRect,
                           const GAObjectRef* key, float opacity) {
    BeginUnrecordedDrawing();
    auto* from = dynamic_cast<D3DGABuffer*>(source);
    if (from)
        from->Settle();
    if (!from || !from->picture_.Exists() || !picture_.Exists())
        return 0;
    GARect target = destination;
    // Reversed edges ask for mirroring: left 20 and right 10 become the span 10 to 20 with mirrorX
    // set. The flags must be taken before the swaps, which erase the sign.
    const bool mirrorX = target.right < target.left;
    const bool mirrorY = target.bottom < target.top;
    if (mirrorX)
        std::swap(target.left, target.right);
    if (mirrorY)
        std::swap(target.top, target.bottom);
    if (target.IsEmpty() || sourceRect.IsEmpty() || !from->picture_.Bounds().Contains(sourceRect))
        return 0;
    const std::uint32_t keyColor = PackedColorOf(key) & kColorBits;
    const bool screened = opacity < 1.0f;
    const GARect visible = Intersect(target, picture_.Bounds());
    for (int y = visible.top; y < visible.bottom; ++y) {
        const int dy = y - target.top;
        // Mirrored offsets count back from the last row: in a target from 10 to 20, y = 10 gives
        // offset 9 and y = 19 gives 0.
        const int offsetY = mirrorY ? target.bottom - 1 - y : dy;
        const std::uint32_t* sourceRow = from->picture_.Row(
            sourceRect.top + SourceOffset(offsetY, sourceRect.Height(), target.Height()));
        std::uint32_t* row = picture_.Row(y);
        for (int x = visible.left; x < visible.right; ++x) {
            const int dx = x - target.left;
            // Any opacity below 1 draws the same checkerboard of every second pixel; there is no
            // blending. The pattern counts from the target's corner, not the visible part's, so
            // clipping does not shift it.
            if (screened && (dx + dy) % 2 == 0)
                continue;
            const int offsetX = mirrorX ? target.right - 1 - x : dx;
            const std::uint32_t pixel =
                sourceRow[sourceRect.left +
                          SourceOffset(offsetX, sourceRect.Width(), target.Width())];
            // The top byte is left out of both comparisons. In a screened blit black is
            // transparent as well as the key colour.
            if ((pixel & kColorBits) == keyColor || (screened && (pixel & kColorBits) == 0))
                continue;
            row[x] = pixel;
        }
    }
    return 1;
}

// Shows part of the picture in a window, stretched if the sizes differ. A buffer without a picture
// has nothing to show and reports 1; a missing window, an empty rectangle or a source reaching
// outside the picture reports 0.
int D3DGABuffer::PresentRect(const GARect& source, DisplayWindow* window,
                             const GARect& destination) {
    Settle();
    if (!picture_.Exists())
        return 1;
    if (!window || source.IsEmpty() || destination.IsEmpty() || !picture_.Bounds().Contains(source))
        return 0;
    if (source.Width() == destination.Width() && source.Height() == destination.Height()) {
        ShowClipped(picture_, source, destination.left, destination.top, *window);
        return 1;
    }
    const GARect client{0, 0, window->ClientWidth(), window->ClientHeight()};
    // Only the part inside the client area is scaled, but the offsets below still count from the
    // uncut destination, so a half-hidden image keeps its scale and position.
    const GARect target = Intersect(destination, client);
    if (target.IsEmpty())
        return 1;
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(target.Width()) * target.Height());
    for (int y = target.top; y < target.bottom; ++y) {
        const std::uint32_t* row = picture_.Row(
            source.top + SourceOffset(y - destination.top, source.Height(), destination.Height()));
        std::uint32_t* out =
            scaled.data() + static_cast<std::size_t>(y - target.top) * target.Width();
        for (int x = target.left; x < target.right; ++x)
            out[x - target.left] =
                row[source.left +
                    SourceOffset(x - destination.left, source.Width(), destination.Width())];
    }
    window->ShowPixels(target.left, target.top, target.Width(), target.Height(), scaled.data(),
                       target.Width());
    return 1;
}

int D3DGABuffer::Present(const GARect& rect, DisplayWindow* window, int xOffset, int yOffset) {
    Settle();
    if (!picture_.Exists())
        return 1;
    if (!window)
        return 0;
    // Only the low 16 bits of an offset count, read as unsigned: 65537 moves the picture by 1, and
    // -1 moves it right by 65535.
    const int x = rect.left + static_cast<std::uint16_t>(xOffset);
    const int y = rect.top + static_cast<std::uint16_t>(yOffset);
    ShowClipped(picture_, rect, x, y, *window);
    return 1;
}
