// The renderer's image lookups: the frame check, the filtered point lookup and the area lookup
// over the frame buffer's sub-pixel coverage masks. Sampled images are kept unpacked, so that a
// fetch is an index and not a walk along a packed row.
#include "foundation/MemoryPool.h"
#include "images/ImageBuffer.h"
#include "images/ImageCache.h"
#include "images/ImageLoadCodes.h"
#include "images/ImageLoader.h"
#include "images/ImageReadLease.h"
#include "images/ImageSequence.h"
#include "images/PackedRow.h"
#include "render/Coverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Red, green, blue and alpha bytes summed over the pixels that count.
struct ChannelSums {
    std::int64_t sum[4] = {};
    int count = 0;

    void Add(std::uint32_t pixel) {
        for (int c = 0; c < 4; ++c)
            sum[c] += (pixel >> (8 * c)) & 0xFF;
        ++count;
    }
    // sum / count in integer division, per channel.
    std::int64_t Mean(int c) const { return sum[c] / count; }
};

// Adds the pixels of columns i0..i1 and lines j0..j1 that lie inside the image; background
// pixels count only in an image with alpha.
void AddBlock(const PixelView& pixels, int i0, int i1, int j0, int j1, ChannelSums& sums) {
    i0 = std::max(i0, 0);
    j0 = std::max(j0, 0);
    i1 = std::min(i1, pixels.width - 1);
    j1 = std::min(j1, pixels.height - 1);
    const bool skipBackground = pixels.channels < 4;
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            std::uint32_t pixel = pixels.GetPixel(i, j);
            if (!(skipBackground && pixels.IsBackground(pixel)))
                sums.Add(pixel);
        }
    }
}

// The four neighbours weighted by the position inside the pixel; neighbours past the right or
// bottom edge repeat the pixel itself. Background pixels keep their colour with alpha 0.
void SampleBilinear(const PixelView& pixels, float u, float v, float rgba[4]) {
    const int x = static_cast<int>(u);
    const int y = static_cast<int>(v);
    const float fx = u - float(x);
    const float fy = v - float(y);
    const bool right = x + 1 < pixels.width;
    const bool below = y + 1 < pixels.height;
    const std::uint32_t here = pixels.GetPixel(x, y);
    const std::uint32_t neighbours[4] = {
        here,
        right ? pixels.GetPixel(x + 1, y) : here,
        right && below ? pixels.GetPixel(x + 1, y + 1) : here,
        below ? pixels.GetPixel(x, y + 1) : here,
    };
    const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), fx * fy, (1 - fx) * fy};
    const bool withAlpha = pixels.channels >= 4;
    std::fill(rgba, rgba + 4, 0.0f);
    for (int n = 0; n < 4; ++n) {
        std::uint32_t pixel = neighbours[n];
        if (!withAlpha && pixels.IsBackground(pixel))
            pixel &= 0x00FFFFFFu;
        for (int c = 0; c < 4; ++c)
            rgba[c] += weights[n] * float((pixel >> (8 * c)) & 0xFF);
    }
}

// The 7 x 7 box around (u, v).
bool SampleWideBox(const PixelView& pixels, float u, float v, float rgba[4]) {
    ChannelSums sums;
    AddBlock(pixels, static_cast<int>(u - 3), static_cast<int>(std::floor(u + 3)),
             static_cast<int>(v - 3), static_cast<int>(std::floor(v + 3)), sums);
    if (sums.count == 0)
        return false;
    for (int c = 0; c < 4; ++c)
        rgba[c] = float(sums.Mean(c));
    return true;
}

// A box that grows with the radius, the fraction of the radius blending in the rim of the next
// larger box.
bool SampleGrowingBox(const PixelView& pixels, float u, float v, float radius, float rgba[4]) {
    const int h = static_cast<int>(radius / 2);
    const int w = std::max(1, (h + 1) & ~1);
    const float f = radius - float(static_cast<int>(radius));
    const int i0 = static_cast<int>(u - float(h));
    const int j0 = static_cast<int>(v - float(h));
    const int i1 = static_cast<int>(u) + w - 1;
    const int j1 = static_cast<int>(v) + w - 1;

    ChannelSums sums;
    AddBlock(pixels, i0, i1, j0, j1, sums);
    std::fill(rgba, rgba + 4, 0.0f);
    if (sums.count != 0)
        for (int c = 0; c < 4; ++c)
            rgba[c] = (1 - f) * float(sums.Mean(c));

    const float rimColumn = u + float(w);
    const float rimRow = v + float(w);
    if (rimColumn >= 0 && rimColumn < float(pixels.width)) {
        const int i = static_cast<int>(rimColumn);
        AddBlock(pixels, i, i, j0, j1, sums);
    }
    if (rimRow >= 0 && rimRow < float(pixels.height)) {
        const int j = static_cast<int>(rimRow);
        AddBlock(pixels, i0, static_cast<int>(u) + w, j, j, sums);
    }
    if (sums.count == 0)
        return false;
    for (int c = 0; c < 4; ++c)
        rgba[c] += f * float(sums.Mean(c));
    return true;
}

void StoreColour(const float rgba[4], float total, Vec3& colour, float& alpha) {
    colour = Vec3(rgba[2] / total, rgba[1] / total, rgba[0] / total);
    alpha = rgba[3] / total;
}

// The rows of a packed image unpacked into a new row table, or null when memory runs out.
std::uint8_t** UnpackedRows(const ImageBuffer& image) {
    const int count = image.RowCount();
    auto** table = static_cast<std::uint8_t**>(ImageAlloc(sizeof(std::uint8_t*) * count));
    if (!table)
        return nullptr;
    const std::ptrdiff_t longestPacked = image.width + (image.width + 127) / 128;
    for (int i = 0; i < count; ++i) {
        table[i] = static_cast<std::uint8_t*>(ImageAlloc(image.width));
        if (!table[i] || !image.rows[i]) {
            for (int k = 0; k <= i; ++k)
                ImageFree(table[k]);
            ImageFree(table);
            return nullptr;
        }
        const std::uint8_t* source = image.rows[i];
        std::uint8_t* destination = table[i];
        UnpackRow(source, destination, longestPacked, image.width);
    }
    return table;
}

// One side of the footprint, walked corner by corner downwards, in eighths of a pixel across
// and quarters of a pixel down.
class FootprintChain {
public:
    FootprintChain(const float corners[4][2], int start, int step)
        : corners_(corners), index_(start), step_(step) {
        x1_ = X(start);
        y1_ = Y(start);
    }

    // Moves on to the edge that crosses sub-row boundary `y`; false when the chain would have to
    // go upward first or has passed all four corners.
    bool AdvanceTo(float y) {
        while (y1_ < y) {
            if (edges_ == 4)
                return false;
            const int next = (index_ + step_ + 4) % 4;
            if (Y(next) < y1_)
                return false;
            x0_ = x1_;
            y0_ = y1_;
            index_ = next;
            x1_ = X(next);
            y1_ = Y(next);
            ++edges_;
        }
        return true;
    }

    // The chain's x at boundary `y`, which the present edge crosses (AdvanceTo has always
    // passed the first corner, which lies above every boundary).
    float XAt(float y) const {
        const float t = (y - y0_) / (y1_ - y0_);
        return x0_ + t * (x1_ - x0_);
    }

private:
    float X(int i) const { return corners_[i][0] * 8; }
    float Y(int i) const { return corners_[i][1] * 4; }

    const float (*corners_)[2];
    int index_;
    int step_;
    int edges_ = 0;
    float x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
};

constexpr SubRowSpan kEmptySpan = {1e9f, -1e9f};

// Weighted sums of the pixels under the footprint.
struct AreaSums {
    double weight = 0;
    double rgba[4] = {};
};

// Closes pixel row `y`: every pixel that its four sub-row spans reach adds its coverage to the
// weight, and its colour, unless it is the background colour, to the sums.
void AccumulateSpan(const PixelView& pixels, int y, const SubRowSpan spans[4], AreaSums& sums) {
    if (y < 0 || y >= pixels.height)
        return;
    float left = kEmptySpan.left;
    float right = kEmptySpan.right;
    for (int i = 0; i < 4; ++i) {
        left = std::min(left, spans[i].left);
        right = std::max(right, spans[i].right);
    }
    const float first = std::max(std::floor(left / 8), 0.0f);
    const float last = std::min(std::ceil(right / 8) - 1, float(pixels.width - 1));
    if (!(first <= last))
        return;
    for (int x = static_cast<int>(first); x <= static_cast<int>(last); ++x) {
        const float coverage = CoverageFraction(RowCoverage(float(x * 8), spans));
        if (coverage == 0)
            continue;
        sums.weight += coverage;
        const std::uint32_t pixel = pixels.GetPixel(x, y);
        if (pixels.IsBackground(pixel))
            continue;
        for (int c = 0; c < 4; ++c)
            sums.rgba[c] += coverage * double((pixel >> (8 * c)) & 0xFF);
    }
}

void ScanFootprint(const PixelView& pixels, const float corners[4][2], AreaSums& sums) {
    int top = 0;
    for (int i = 1; i < 4; ++i)
        if (corners[i][1] < corners[top][1])
            top = i;
    FootprintChain leftChain(corners, top, 1);
    FootprintChain rightChain(corners, top, -1);

    // Sub-rows above the image add nothing; the walk starts at the first one inside.
    const float firstSubRow = std::max(std::floor(corners[top][1] * 4), 0.0f);
    const int subRows = 4 * pixels.height;
    if (firstSubRow >= float(subRows))
        return;
    SubRowSpan spans[4] = {kEmptySpan, kEmptySpan, kEmptySpan, kEmptySpan};
    bool open = false;
    int k = static_cast<int>(firstSubRow);
    for (; k < subRows; ++k) {
        const float boundary = float(k + 1);
        if (!leftChain.AdvanceTo(boundary) || !rightChain.AdvanceTo(boundary))
            break;
        spans[k % 4] = {leftChain.XAt(boundary), rightChain.XAt(boundary)};
        open = true;
        if (k % 4 == 3) {
            AccumulateSpan(pixels, k / 4, spans, sums);
            std::fill(spans, spans + 4, kEmptySpan);
            open = false;
        }
    }
    if (open)
        AccumulateSpan(pixels, k / 4, spans, sums);
}

} // namespace

bool ImageBuffer::CheckFrame(int animationFrame, const ImageSequence& sequence) {
    const int wanted = MapSequenceFrame(sequence, animationFrame);
    if (wanted == -1)
        return false;
    const bool otherFrame = frame != -1 && frame != wanted;
    const bool noPixels = !rows && !(flags & kImageMissing);
    if ((otherFrame || noPixels) && ReadImageFile(*this, wanted, kLoadUnpacked) != kImageLoadOk)
        return false;
    if (!rows)
        return false;
    // An image the image maps loaded packed is unpacked once; without the memory for it, it is
    // sampled packed.
    if (flags & kImagePacked) {
        if (std::uint8_t** unpacked = UnpackedRows(*this)) {
            ReplaceRows(unpacked);
            flags &= ~kImagePacked;
        }
    }
    return true;
}

bool ImageBuffer::Sample(float u, float v, Vec3& colour, float& alpha, float radius,
                         int animationFrame, const ImageSequence& sequence) {
    colour = Vec3(0, 0, 0);
    alpha = 0;
    std::unique_lock lock(ImageListLock());
    if (!(u >= 0 && u < float(width) && v >= 0 && v < float(height)))
        return false;
    if (!CheckFrame(animationFrame, sequence))
        return false;
    ImageReadLease lease(*this);
    lock.unlock();
    const PixelView& pixels = lease.Pixels();
    // A reload may have brought another size.
    if (!(u < float(pixels.width) && v < float(pixels.height)))
        return false;

    float rgba[4] = {};
    if (!(radius >= 1))
        SampleBilinear(pixels, u, v, rgba);
    else if (radius >= 7 ? !SampleWideBox(pixels, u, v, rgba)
                         : !SampleGrowingBox(pixels, u, v, radius, rgba))
        return false;
    StoreColour(rgba, 255.0f, colour, alpha);
    return true;
}

bool ImageBuffer::SampleArea(const float corners[4][2], Vec3& colour, float& alpha,
                             int animationFrame, const ImageSequence& sequence) {
    // Far beyond any image, eighths of the coordinates would no longer be finite.
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(corners[i][0]) <= 1e30f && std::fabs(corners[i][1]) <= 1e30f))
            return false;
    std::unique_lock lock(ImageListLock());
    if (!CheckFrame(animationFrame, sequence))
        return false;
    ImageReadLease lease(*this);
    lock.unlock();

    AreaSums sums;
    ScanFootprint(lease.Pixels(), corners, sums);
    if (sums.weight == 0)
        return false;
    const float rgba[4] = {float(sums.rgba[0]), float(sums.rgba[1]), float(sums.rgba[2]),
                           float(sums.rgba[3])};
    StoreColour(rgba, float(255 * sums.weight), colour, alpha);
    return alpha != 0;
}
