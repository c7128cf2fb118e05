// Composition of a channel view list's lines into the pixels that show.
#include "editors/ChannelLineComposer.h"

#include "display/DisplayList.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// One colour index per pixel of the clip rectangle, column by column. Kept from draw to draw and
// cleared where it was painted, so that a draw does not fault in a fresh picture-sized block for
// each item; one for each thread that composes.
std::vector<std::uint8_t>& ComposerCanvas(std::size_t pixels) {
    thread_local std::vector<std::uint8_t> canvas;
    if (canvas.size() < pixels)
        canvas.resize(pixels);
    return canvas;
}

constexpr std::size_t kMostComposedColours = 255;

// Most spans cover one to three rows, for which a call to memset costs more than the stores (a
// loop would be turned into that call).
void PaintCanvasRows(std::uint8_t* rows, std::uint8_t colour, std::size_t count) {
    switch (count) {
    case 4:
        rows[3] = colour;
        [[fallthrough]];
    case 3:
        rows[2] = colour;
        [[fallthrough]];
    case 2:
        rows[1] = colour;
        [[fallthrough]];
    case 1:
        rows[0] = colour;
        return;
    default:
        std::memset(rows, colour, count);
    }
}

} // namespace

ChannelLineComposer::ChannelLineComposer(const RenderInfo& context, int nodeCapacity)
    : context_(context), left_(context.clipLeft), top_(context.clipTop),
      width_(std::max(context.clipRight - context.clipLeft + 1, 0)),
      height_(std::max(context.clipBottom - context.clipTop + 1, 0)),
      linesPerNode_(std::max(nodeCapacity / 2, 1)) {}

bool ChannelLineComposer::InsideClip(float x, float y) const {
    return x >= context_.clipLeft && x <= context_.clipRight && y >= context_.clipTop &&
           y <= context_.clipBottom;
}

void ChannelLineComposer::StartLine() {
    if (linesInNode_ == linesPerNode_) {
        nodeStarts_.push_back(spans_.size());
        linesInNode_ = 0;
    }
    ++linesInNode_;
}

std::uint32_t ChannelLineComposer::ColourIndex(const GAObjectRef& colour) {
    for (std::size_t index = colours_.size(); index > 0; --index)
        if (colours_[index - 1] == &colour)
            return static_cast<std::uint32_t>(index);
    if (colours_.size() == kMostComposedColours) {
        lost_ = true;
        return 0;
    }
    colours_.push_back(&colour);
    return static_cast<std::uint32_t>(colours_.size());
}

void ChannelLineComposer::AddSpan(std::int64_t column, std::int64_t top, std::int64_t bottom,
                                  std::uint32_t colour) {
    if (top > bottom)
        std::swap(top, bottom);
    if (column < left_ || column >= left_ + width_ || top < top_ || bottom >= top_ + height_) {
        lost_ = true;
        return;
    }
    spans_.push_back({static_cast<std::int32_t>(column), static_cast<std::int32_t>(top),
                      static_cast<std::int32_t>(bottom), colour});
}

void ChannelLineComposer::AddLine(float x0, float y0, float x1, float y1,
                                  const GAObjectRef& colour) {
    // A line inside the rectangle comes out of the clipping as it went in.
    if (!InsideClip(x0, y0) || !InsideClip(x1, y1)) {
        Vec3 a(x0, y0, 0), b(x1, y1, 0);
        if (!context_.ClipLine(a, b))
            return;
        x0 = a.x;
        y0 = a.y;
        x1 = b.x;
        y1 = b.y;
    }
    StartLine();
    const std::uint32_t index = ColourIndex(colour);
    const std::int64_t column0 = DevicePixel(x0), row0 = DevicePixel(y0);
    const std::int64_t dx = DevicePixel(x1) - column0, dy = DevicePixel(y1) - row0;
    const std::int64_t steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) {
        AddSpan(column0, row0, row0, index);
        return;
    }
    // The device's stepping: the minor coordinate moves by one at the half steps, counted from
    // the first end (an even rise puts its middle step with the second end).
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const std::int64_t majorStep = (alongX ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t minorDelta = alongX ? dy : dx;
    const std::int64_t minorStep = minorDelta >= 0 ? 1 : -1;
    const std::int64_t rise = 2 * std::abs(minorDelta);
    std::int64_t remainder = steps;
    std::int64_t minorOffset = 0;
    std::int64_t runStart = 0; // the first step of the run in the current column (along y)
    for (std::int64_t i = 0; i <= steps; ++i) {
        const std::int64_t major = i * majorStep;
        const std::int64_t minor = minorOffset * minorStep;
        if (alongX) {
            AddSpan(column0 + major, row0 + minor, row0 + minor, index);
        } else {
            const bool last = i == steps;
            const bool columnChanges = !last && remainder + rise >= 2 * steps;
            if (last || columnChanges) {
                AddSpan(column0 + minor, row0 + runStart * majorStep, row0 + major, index);
                runStart = i + 1;
            }
        }
        remainder += rise;
        if (remainder >= 2 * steps) {
            remainder -= 2 * steps;
            ++minorOffset;
        }
    }
}

bool ChannelLineComposer::ReserveLines(int lines) {
    if (linesInNode_ == linesPerNode_) {
        nodeStarts_.push_back(spans_.size());
        linesInNode_ = 0;
    }
    if (linesInNode_ + lines > linesPerNode_)
        return false;
    linesInNode_ += lines;
    return true;
}

bool ChannelLineComposer::AddColumnChain(int column, int top, int bottom, int lines,
                                         const GAObjectRef& colour) {
    if (!ReserveLines(lines))
        return false;
    AddSpan(column, top, bottom, ColourIndex(colour));
    return true;
}

void ChannelLineComposer::AddMarker(float x, float y, int size, const GAObjectRef& colour) {
    const float reach = static_cast<float>(size);
    const float top = y - reach, bottom = y + reach;
    if (InsideClip(x - reach, top) && InsideClip(x + reach, bottom) && ReserveLines(2 * size + 1)) {
        const std::uint32_t index = ColourIndex(colour);
        const int topRow = DevicePixel(top), bottomRow = DevicePixel(bottom);
        for (int i = -size; i <= size; ++i)
            AddSpan(DevicePixel(x + static_cast<float>(i)), topRow, bottomRow, index);
        return;
    }
    for (int i = -size; i <= size; ++i)
        AddLine(x + static_cast<float>(i), top, x + static_cast<float>(i), bottom, colour);
}

bool ChannelLineComposer::Compose() {
    underLines_.clear();
    overLines_.clear();
    if (lost_)
        return false;
    const std::size_t rows = static_cast<std::size_t>(height_);
    std::vector<std::uint8_t>& canvas = ComposerCanvas(static_cast<std::size_t>(width_) * rows);
    struct Touched {
        int top, bottom;
    };
    std::vector<Touched> touched(static_cast<std::size_t>(width_), Touched{height_, -1});
    // The newest node runs first: painting the nodes from the last to the first leaves each
    // pixel as the device leaves it.
    std::size_t end = spans_.size();
    for (std::size_t node = nodeStarts_.size(); node > 0; --node) {
        const std::size_t begin = nodeStarts_[node - 1];
        for (std::size_t k = begin; k < end; ++k) {
            const Span& span = spans_[k];
            const std::size_t slot = static_cast<std::size_t>(span.column - left_);
            const int top = span.top - top_, bottom = span.bottom - top_;
            PaintCanvasRows(canvas.data() + slot * rows + static_cast<std::size_t>(top),
                            static_cast<std::uint8_t>(span.colour),
                            static_cast<std::size_t>(bottom - top + 1));
            Touched& column = touched[slot];
            column.top = std::min(column.top, top);
            column.bottom = std::max(column.bottom, bottom);
        }
        end = begin;
    }
    for (std::size_t slot = 0; slot < touched.size(); ++slot) {
        const Touched column = touched[slot];
        if (column.top > column.bottom)
            continue;
        ComposeColumn(static_cast<int>(slot), canvas.data() + slot * rows, column.top,
                      column.bottom);
        std::memset(canvas.data() + slot * rows + column.top, 0,
                    static_cast<std::size_t>(column.bottom - column.top + 1));
    }
    spans_.clear();
    nodeStarts_.assign(1, 0);
    linesInNode_ = 0;
    return true;
}

void ChannelLineComposer::ComposeColumn(int slot, const std::uint8_t* pixels, int top, int bottom) {
    for (int row = top; row <= bottom;) {
        if (pixels[row] == 0) {
            ++row;
            continue;
        }
        // A stretch of painted rows: one line of its commonest colour under it, and the runs of
        // the other colours over that.
        runs_.clear();
        while (row <= bottom && pixels[row] != 0) {
            const std::uint8_t index = pixels[row];
            int next = row + 1;
            while (next <= bottom && pixels[next] == index)
                ++next;
            runs_.push_back({row, next - 1, index});
            row = next;
        }
        std::uint8_t commonest = runs_.front().colour;
        if (runs_.size() > 2) {
            runCounts_.assign(colours_.size() + 1, 0);
            for (const Run& run : runs_)
                if (++runCounts_[run.colour] > runCounts_[commonest])
                    commonest = run.colour;
        }
        underLines_.push_back({left_ + slot, runs_.front().top, runs_.back().bottom, commonest});
        for (const Run& run : runs_)
            if (run.colour != commonest)
                overLines_.push_back({left_ + slot, run.top, run.bottom, run.colour});
    }
}

void ChannelLineComposer::DrawUnderInto(DisplayList& under, float depth) {
    for (const Span& line : underLines_)
        DrawColumnLine(under, static_cast<float>(line.column), line.top, line.bottom,
                       static_cast<std::uint8_t>(line.colour), depth);
    underLines_.clear();
}

void ChannelLineComposer::DrawOverInto(DisplayList& over, float depth) {
    for (const Span& line : overLines_)
        DrawColumnLine(over, static_cast<float>(line.column), line.top, line.bottom,
                       static_cast<std::uint8_t>(line.colour), depth);
    overLines_.clear();
}

void ChannelLineComposer::DrawColumnLine(DisplayList& list, float x, int top, int bottom,
                                         std::uint8_t colour, float depth) {
    // The steps of the list's own line drawing but the clipping, which leaves a line inside the
    // clip rectangle as it is.
    if (list.EnsureRoom(2))
        list.BeginLines();
    const GAObjectRef* handle = colours_[colour - 1u];
    const int second = list.AddColoredVertex({x, static_cast<float>(top_ + bottom), depth}, handle);
    const int first = list.AddColoredVertex({x, static_cast<float>(top_ + top), depth}, handle);
    list.AddLine(first, second);
}
