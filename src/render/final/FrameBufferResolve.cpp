// The resolve: fragment lists to coverage, crack repair, streak blur, blending over the
// background and the dithered or plain 24-bit image with its alpha plane.
#include "render/FrameBuffer.h"

#include "foundation/MemoryPool.h"
#include "images/DibBlock.h"
#include "images/ImageBuffer.h"
#include "materials/RandomTable.h"
#include "render/RowWorkers.h"
#include "render/TileWavefront.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

// The resolve's rounding: halves go up.
int RoundHalfUp(float value) {
    return static_cast<int>(value + 0.5f);
}

struct Channels {
    int red, green, blueField;
};

Channels Unpack(std::uint32_t color) {
    return {static_cast<int>(PackedRed(color)), static_cast<int>(PackedGreen(color)),
            static_cast<int>(PackedBlueField(color))};
}

std::uint32_t Pack(const Channels& c) {
    return PackColor(static_cast<std::uint32_t>(c.red), static_cast<std::uint32_t>(c.green),
                     static_cast<std::uint32_t>(c.blueField));
}

Channels SaturatedSum(const Channels& a, const Channels& b) {
    return {std::min(a.red + b.red, 2047), std::min(a.green + b.green, 2047),
            std::min(a.blueField + b.blueField, 1023)};
}

Channels FromBytes(const ColorBytes& bytes) {
    return {bytes[0] * 8, bytes[1] * 8, bytes[2] * 4};
}

// The rows of `image` that the resolve's row `y` goes to, one per channel, and how many columns
// they take; none where the image takes no pixels.
struct OutputRows {
    std::uint8_t* channel[4] = {};
    int channels = 0;
    int width = 0;

    OutputRows(ImageBuffer* image, int y) {
        if (!image || !image->rows || (image->flags & kImagePacked) || y >= image->height)
            return;
        if (image->channels != 3 && image->channels != 4)
            return;
        channels = image->channels;
        width = image->width;
        for (int c = 0; c < channels; ++c)
            channel[c] = image->Row(y, c);
    }
    void Store(int x, const ColorBytes& bytes) const {
        if (x >= width)
            return;
        for (int c = 0; c < channels; ++c)
            channel[c][x] = bytes[static_cast<std::size_t>(c)];
    }
};

// The colour, opacity and coverage that a pixel record gives the image; false where the
// background shows.
bool DrawnColor(const PixelRecord* pixel, bool streakRecords, std::uint32_t& color, int& opacity,
                float& coverage) {
    if (!pixel)
        return false;
    auto* streak = streakRecords ? static_cast<const LongPixelRecord*>(pixel) : nullptr;
    if (streak && streak->streakOpacity != 0) {
        color = streak->streakColor;
        opacity = streak->streakOpacity;
        coverage = streak->streakColor != pixel->color ? 1.0f : pixel->coverage;
        return true;
    }
    if ((pixel->opacity & 0xFF) != 0 && pixel->coverage > 0.0f) {
        color = pixel->color;
        opacity = static_cast<int>(pixel->opacity & 0xFF);
        coverage = pixel->coverage;
        return true;
    }
    return false;
}

// Rows of packed pixels in one chunk of memory: a chunk of a 1920-pixel frame fits a slot of
// the pages that the frame's fragments gave back.
constexpr int kPackedBandRows = 16;

// The dithering rows of errors carried down the columns: each on a cache line, a row of
// `ErrorRowStride` ints apart, so that the strips, whose columns start at blocks, share no line
// of them while each carries its errors from row to row.
constexpr std::size_t kCacheLine = 64;
std::size_t ErrorRowStride(int width) {
    constexpr std::size_t perLine = kCacheLine / sizeof(int);
    return (static_cast<std::size_t>(std::max(width, 1)) + perLine - 1) / perLine * perLine;
}
int* LineAligned(int* errors) {
    const auto address = reinterpret_cast<std::uintptr_t>(errors);
    return reinterpret_cast<int*>((address + kCacheLine - 1) / kCacheLine * kCacheLine);
}

// Rows a resolve worker takes at a time.
constexpr int kResolveChunkRows = 8;

// Columns of a block, the unit in which drawn pixels are counted and strips are cut.
constexpr int kDitherBlockColumns = 64;
// The relative cost of dithering a drawn pixel and of writing the background.
constexpr long long kDrawnPixelCost = 4;
constexpr long long kBackgroundPixelCost = 1;

// A strip of columns carries its errors down its own columns and hands each row's carry to the
// strip on its right. Up to `wanted` strips are cut at blocks into equal shares of the cost,
// which counts drawn pixels, since they crowd into parts of the frame. `blockCosts`: the cost of
// each block's columns over all rows.
std::vector<int> DitherStripStarts(int width, int wanted,
                                   const std::vector<long long>& blockCosts) {
    const int blocks = static_cast<int>(blockCosts.size());
    const int strips = std::clamp(std::min(wanted, blocks), 1, std::max(blocks, 1));
    long long total = 0;
    for (long long cost : blockCosts)
        total += cost;
    std::vector<int> starts(static_cast<std::size_t>(strips) + 1, width);
    starts[0] = 0;
    long long costBefore = 0;
    int block = 0;
    for (int k = 1; k < strips; ++k) {
        const long long target = total * k / strips;
        // At least one block for the strip before and for this one and each after it.
        const int least = block + 1, most = blocks - (strips - k);
        while (block < most) {
            const long long cost = blockCosts[static_cast<std::size_t>(block)];
            if (block >= least && costBefore + cost > target)
                break;
            costBefore += cost;
            ++block;
        }
        starts[static_cast<std::size_t>(k)] = block * kDitherBlockColumns;
    }
    return starts;
}

// Strips per worker: the workers take the strips' tiles as they become ready, and with more
// strips than workers none waits long for the strip on its left.
constexpr int kDitherStripsPerWorker = 3;
// Rows of a tile of a strip.
constexpr int kDitherBandRows = 16;

// Output byte of each 11-bit dithered value under the gamma.
struct GammaTable {
    std::uint8_t byteOf[2048];
    explicit GammaTable(float gamma) {
        for (int s = 0; s < 2048; ++s) {
            const int corrected =
                static_cast<int>(std::pow(static_cast<double>(s) / 2047.0, gamma) * 2047.0 + 0.5);
            byteOf[s] = static_cast<std::uint8_t>(std::clamp(corrected, 0, 2047) >> 3);
        }
    }
};

} // namespace

bool FrameBuffer::AllocImage() {
    FreeImage();
    image_ = AllocDib24(width_, height_);
    if (!image_)
        return false;
    imageStride_ = static_cast<std::uint32_t>(image_->RowBytes());
    alpha_ = static_cast<std::uint8_t*>(
        GeneralAlloc(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)));
    return alpha_ != nullptr;
}

const std::uint32_t* const* FrameBuffer::TakePackedRows(int workers) {
    if (packedRows_ || width_ <= 0 || height_ <= 0)
        return packedRows_;
    packedRows_ = static_cast<std::uint32_t**>(
        GeneralAlloc(static_cast<std::size_t>(height_) * sizeof(std::uint32_t*)));
    if (!packedRows_)
        return nullptr;
    // Reused pages are cleared as they are taken: the workers share the clearing.
    const std::size_t width = static_cast<std::size_t>(width_);
    std::atomic<bool> failed{false};
    ForEachRowChunk(height_, workers, kPackedBandRows, [&](int first, int end) {
        auto* band = static_cast<std::uint32_t*>(SystemAllocChunk(
            static_cast<std::size_t>(end - first) * width * sizeof(std::uint32_t)));
        if (!band) {
            failed = true;
            return;
        }
        for (int row = first; row < end; ++row)
            packedRows_[row] = band + static_cast<std::size_t>(row - first) * width;
    });
    if (failed)
        FreePackedRows();
    return packedRows_;
}

void FrameBuffer::FreePackedRows() {
    if (!packedRows_)
        return;
    // A band's rows lie in one chunk; a band that could not be had has none.
    for (int first = 0; first < height_; first += kPackedBandRows)
        SystemFreeChunk(packedRows_[first]);
    GeneralFree(packedRows_);
    packedRows_ = nullptr;
}

void FrameBuffer::FreeImage() {
    FreeDib(image_);
    image_ = nullptr;
    GeneralFree(alpha_);
    alpha_ = nullptr;
}

void FrameBuffer::PutImagePixel(int x, int y, const ColorBytes& bytes) {
    if (x < 0 || x >= width_ || y < 0 || y >= height_)
        return;
    if (image_) {
        std::uint8_t* pixel = image_->TopDownRow(y) + 3 * x;
        pixel[0] = bytes[2];
        pixel[1] = bytes[1];
        pixel[2] = bytes[0];
    }
    if (alpha_)
        alpha_[static_cast<std::size_t>(y) * width_ + x] = bytes[3];
}

ColorBytes FrameBuffer::GetImagePixel(int x, int y) const {
    ColorBytes bytes{};
    if (x < 0 || x >= width_ || y < 0 || y >= height_)
        return bytes;
    if (image_) {
        const std::uint8_t* pixel = image_->TopDownRow(y) + 3 * x;
        bytes = {pixel[2], pixel[1], pixel[0], 0};
    }
    if (alpha_)
        bytes[3] = alpha_[static_cast<std::size_t>(y) * width_ + x];
    return bytes;
}

namespace {

// Surfaces nearer each other than this share of their nearness are one surface to the resolve,
// and the list's order stands between them: neighbouring triangles of a patch, or patches along
// a seam, cross within the sub-pixels that both touch.
constexpr float kSameSurface = 0.005f;

// Whether a fragment later in the list takes sub-pixel `bit` from the one that holds it: its
// triangle holds the sub-pixel's centre, and it lies nearer there; or, where the holder only
// touches the sub-pixel and may lie anywhere in it, its plane lies nearer at one of the
// sub-pixel's corners (the plane as far as it reaches: where tessellation leaves a sliver between
// its triangles, the triangles beside the sliver tell what lies in it).
bool TakesSubPixel(const FragmentPlane& challenger, const FragmentPlane& holder, int bit) {
    const CoverageMask at = CoverageMask(1) << bit;
    if (!(challenger.inside & at))
        return false;
    auto nearer = [&](float challenging, float holding) {
        return challenging > holding + kSameSurface * std::fabs(holding);
    };
    const float left = SubPixelLeft(bit), top = SubPixelTop(bit);
    const float right = left + 1.0f / 8, bottom = top + 1.0f / 4;
    const float across = (left + right) / 2, down = (top + bottom) / 2;
    if (nearer(NearnessAt(challenger, across, down), NearnessAt(holder, across, down)))
        return true;
    if (holder.inside & at)
        return false;
    for (const float x : {left, right})
        for (const float y : {top, bottom})
            if (nearer(PlaneAt(challenger, x, y), NearnessAt(holder, x, y)))
                return true;
    return false;
}

} // namespace

float FrameBuffer::ResolveFragments(PixelRecord& pixel) {
    // The fragments that hold sub-pixels, in list order, each with those it holds; one that
    // loses all of them stays until its place is needed. Held sub-pixels are apart, so no more
    // than 32 hold any at once.
    struct Holder {
        const Fragment* fragment;
        CoverageMask held;
    };
    Holder holders[32];
    int count = 0;
    CoverageMask covered = 0;
    // The least nearness of the fragments that ever held a sub-pixel: one that reaches no
    // nearer anywhere takes nothing from them.
    float floor = std::numeric_limits<float>::infinity();
    for (const Fragment* fragment = pixel.fragments; fragment; fragment = fragment->next) {
        const FragmentPlane& plane = fragment->plane;
        CoverageMask taken = fragment->mask & ~covered;
        const CoverageMask contested = fragment->mask & covered & plane.inside;
        const float reach = contested ? NearestReach(plane) : 0;
        if (contested && reach > floor) {
            for (int i = 0; i < count; ++i) {
                Holder& holder = holders[i];
                CoverageMask shared = holder.held & contested;
                if (!shared || reach <= holder.fragment->plane.least)
                    continue;
                for (; shared; shared &= shared - 1) {
                    const int bit = std::countr_zero(shared);
                    if (TakesSubPixel(plane, holder.fragment->plane, bit)) {
                        holder.held &= ~(CoverageMask(1) << bit);
                        taken |= CoverageMask(1) << bit;
                    }
                }
            }
        }
        covered |= fragment->mask;
        if (!taken)
            continue;
        if (count == 32)
            count = static_cast<int>(
                std::remove_if(holders, holders + count, [](const Holder& h) { return !h.held; }) -
                holders);
        holders[count++] = {fragment, taken};
        floor = std::min(floor, plane.least);
    }
    int red = 0, green = 0, blue = 0;
    int opacity = static_cast<int>(pixel.opacity & 0xFF);
    for (int i = 0; i < count; ++i) {
        if (!holders[i].held)
            continue;
        const Fragment& fragment = *holders[i].fragment;
        const float weight = static_cast<float>(std::popcount(holders[i].held)) / 32.0f;
        red = std::min(red + RoundHalfUp(fragment.red * weight), 255);
        green = std::min(green + RoundHalfUp(fragment.green * weight), 255);
        blue = std::min(blue + RoundHalfUp(fragment.blue * weight), 255);
        opacity = std::min(static_cast<int>(fragment.opacity * weight + opacity + 0.5f), 255);
    }
    pixel.color = Pack({red * 8, green * 8, blue * 4});
    pixel.opacity = (pixel.opacity & ~0xFFu) | static_cast<std::uint32_t>(opacity);
    pixel.fragments = nullptr;
    return static_cast<float>(std::popcount(covered)) / 32.0f;
}

void FrameBuffer::NormalizeRow(int row) {
    const int y = top_ + row;
    const std::size_t recordSize = RecordSize();
    for (int column = 0; column < width_; ++column) {
        auto* records = reinterpret_cast<std::uint8_t*>(TileRowRecords(row, column / kTileSide));
        if (!records) {
            column += kTileSide - 1 - column % kTileSide;
            continue;
        }
        const int x = left_ + column;
        auto* pixel = reinterpret_cast<PixelRecord*>(records + (column % kTileSide) * recordSize);
        if (!(pixel->flags & kPixelEdge)) {
            pixel->coverage = 1.0f;
            continue;
        }
        const float coverage = ResolveFragments(*pixel);
        pixel->coverage = coverage;
        // Nothing covered: the pixel stays as if nothing had reached it.
        if (coverage <= 0.0f || coverage >= 1.0f)
            continue;
        const float scale = 1.0f / coverage;
        const float opacity = static_cast<float>(pixel->opacity & 0xFF) * scale;
        const std::uint32_t newOpacity =
            opacity + 0.5f > 255.0f ? 255u : static_cast<std::uint32_t>(RoundHalfUp(opacity));
        pixel->opacity = (pixel->opacity & ~0xFFu) | newOpacity;
        Channels c = Unpack(pixel->color);
        c.red = std::min(static_cast<int>(c.red * scale), 2047);
        c.green = std::min(static_cast<int>(c.green * scale), 2047);
        const int doubledBlue = static_cast<int>(2 * c.blueField * scale);
        c.blueField = doubledBlue > 2047 ? 1023 : doubledBlue / 2;
        pixel->color = Pack(c);
        // Inside a surface only the cracks between its micro-triangles left it short.
        auto patchOrOutside = [&](int nx, int ny) {
            if (nx < left_ || nx > right_ || ny < top_ || ny > bottom_)
                return true;
            const PixelRecord* neighbour = PixelAt(nx, ny);
            return neighbour && (neighbour->flags & kPixelPatchMask) != 0;
        };
        if (patchOrOutside(x - 1, y) && patchOrOutside(x + 1, y) && patchOrOutside(x, y - 1) &&
            patchOrOutside(x, y + 1))
            pixel->coverage = 1.0f;
    }
}

int FrameBuffer::CountDrawnPixels(int row, int first, int end, bool accumulate) const {
    const bool streakRecords = accumulate && longRecords_;
    const std::size_t recordSize = RecordSize();
    int drawn = 0;
    for (int column = first; column < end;) {
        const int tileEnd = std::min(end, (column / kTileSide + 1) * kTileSide);
        // Where no tile was made nothing was drawn.
        if (const auto* records =
                reinterpret_cast<const std::uint8_t*>(TileRowRecords(row, column / kTileSide))) {
            for (; column < tileEnd; ++column) {
                std::uint32_t color;
                int opacity;
                float coverage;
                const auto* pixel = reinterpret_cast<const PixelRecord*>(
                    records + (column % kTileSide) * recordSize);
                if (DrawnColor(pixel, streakRecords, color, opacity, coverage))
                    ++drawn;
            }
        }
        column = tileEnd;
    }
    return drawn;
}

void FrameBuffer::CountDrawnBlocks(int row, bool accumulate, std::uint8_t* counts) const {
    for (int first = 0, b = 0; first < width_; first += kDitherBlockColumns, ++b)
        counts[b] = static_cast<std::uint8_t>(CountDrawnPixels(
            row, first, std::min(first + kDitherBlockColumns, width_), accumulate));
}

void FrameBuffer::WriteSpan(int row, int first, int end, const SpanTarget& target, int carry[3],
                            std::uint32_t& noisePosition) {
    static constexpr float kDitherWeights[3] = {0.67f, 0.2f, 0.13f};
    const Channels background = FromBytes(backgroundColor);
    std::uint8_t* imageRow = image_ ? image_->TopDownRow(row) : nullptr;
    std::uint8_t* alphaRow = alpha_ ? alpha_ + static_cast<std::size_t>(row) * width_ : nullptr;
    const bool streakRecords = target.accumulate && longRecords_;
    const OutputRows output(target.output, row);
    const std::size_t recordSize = RecordSize();
    const std::uint8_t* records = nullptr;
    for (int column = first; column < end; ++column) {
        // A tile's records of the row lie together: its tile is looked up once.
        if (column == first || column % kTileSide == 0)
            records =
                reinterpret_cast<const std::uint8_t*>(TileRowRecords(row, column / kTileSide));
        const auto* pixel =
            records
                ? reinterpret_cast<const PixelRecord*>(records + (column % kTileSide) * recordSize)
                : nullptr;
        ColorBytes out = backgroundColor;
        std::uint32_t color = 0;
        int opacity = 0;
        float coverage = 0;
        if (DrawnColor(pixel, streakRecords, color, opacity, coverage)) {
            const int alpha = static_cast<int>(static_cast<float>(opacity) * coverage);
            Channels c = Unpack(color);
            if (alpha != 255) {
                const float t = static_cast<float>(alpha) / 255.0f;
                const Channels under =
                    target.accumulate ? FromBytes(GetImagePixel(column, row)) : background;
                c = SaturatedSum({RoundHalfUp(c.red * t), RoundHalfUp(c.green * t),
                                  RoundHalfUp(c.blueField * t)},
                                 {RoundHalfUp(under.red * (1 - t)),
                                  RoundHalfUp(under.green * (1 - t)),
                                  RoundHalfUp(under.blueField * (1 - t))});
            }
            if (!target.gammaBytes) {
                out = {static_cast<std::uint8_t>(c.red >> 3),
                       static_cast<std::uint8_t>(c.green >> 3),
                       static_cast<std::uint8_t>(c.blueField >> 2), 0};
            } else {
                noisePosition = (noisePosition + 1) % kRandomTableSize;
                const int noise = static_cast<int>((0.5f - RandomTable[noisePosition]) * 64.0f);
                const int values[3] = {c.red, c.green, c.blueField * 2};
                for (int channel = 0; channel < 3; ++channel) {
                    int& error =
                        target.errors[static_cast<std::size_t>(channel) * ErrorRowStride(width_) +
                                      static_cast<std::size_t>(column)];
                    const int v = values[channel];
                    const int s = std::clamp(
                        static_cast<int>(static_cast<float>(noise) * kDitherWeights[channel] +
                                         static_cast<float>(error + v + carry[channel])),
                        0, 2047);
                    const int e = (s - (v & ~7)) % 8;
                    error = e - (e >> 1);
                    carry[channel] = e >> 1;
                    out[static_cast<std::size_t>(channel)] = target.gammaBytes[s];
                }
            }
            out[3] = static_cast<std::uint8_t>(alpha);
        }
        if (target.makeImage && imageRow) {
            std::uint8_t* bytes = imageRow + 3 * column;
            bytes[0] = out[2];
            bytes[1] = out[1];
            bytes[2] = out[0];
            if (alphaRow)
                alphaRow[column] = out[3];
        }
        output.Store(column, out);
        if (target.packedRows)
            target.packedRows[row][column] = std::uint32_t{out[0]} | std::uint32_t{out[1]} << 8 |
                                             std::uint32_t{out[2]} << 16 |
                                             std::uint32_t{out[3]} << 24;
    }
}

void FrameBuffer::WriteDitheredRows(const SpanTarget& target, int workers,
                                    const std::function<void(int)>& rowsFinal) {
    // Each drawn pixel takes the next table value in row order: a strip's first value in a row
    // follows from the drawn pixels before it, counted first, block by block.
    const int blocks = (width_ + kDitherBlockColumns - 1) / kDitherBlockColumns;
    auto block = [blocks](int row, int b) {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(blocks) +
               static_cast<std::size_t>(b);
    };
    auto blockEnd = [this](int b) { return std::min((b + 1) * kDitherBlockColumns, width_); };
    // Counted while the fragments were reduced, unless streaks were smeared over the records
    // since.
    std::vector<std::uint8_t> drawnInBlock;
    if (!(target.accumulate && longRecords_) && drawnInBlock_.size() == block(height_, 0))
        drawnInBlock.swap(drawnInBlock_);
    else {
        drawnInBlock.resize(block(height_, 0));
        ForEachRowChunk(height_, workers, kResolveChunkRows, [&](int first, int end) {
            for (int row = first; row < end; ++row)
                CountDrawnBlocks(row, target.accumulate, &drawnInBlock[block(row, 0)]);
        });
    }
    std::vector<long long> blockCosts(static_cast<std::size_t>(blocks), 0);
    for (int b = 0; b < blocks; ++b) {
        const int columns = blockEnd(b) - b * kDitherBlockColumns;
        long long drawn = 0;
        for (int row = 0; row < height_; ++row)
            drawn += drawnInBlock[block(row, b)];
        blockCosts[static_cast<std::size_t>(b)] =
            drawn * kDrawnPixelCost +
            (static_cast<long long>(columns) * height_ - drawn) * kBackgroundPixelCost;
    }
    const std::vector<int> starts =
        DitherStripStarts(width_, workers > 1 ? workers * kDitherStripsPerWorker : 1, blockCosts);
    const std::size_t strips = starts.size() - 1;
    auto at = [strips](int row, std::size_t strip) {
        return static_cast<std::size_t>(row) * strips + strip;
    };
    std::vector<std::uint32_t> drawnBefore(static_cast<std::size_t>(height_) * strips + 1, 0);
    for (int row = 0; row < height_; ++row)
        for (std::size_t strip = 0; strip < strips; ++strip) {
            std::uint32_t drawn = 0;
            for (int b = starts[strip] / kDitherBlockColumns;
                 b < (starts[strip + 1] + kDitherBlockColumns - 1) / kDitherBlockColumns; ++b)
                drawn += drawnInBlock[block(row, b)];
            drawnBefore[at(row, strip) + 1] = drawn;
        }
    for (std::size_t i = 1; i < drawnBefore.size(); ++i)
        drawnBefore[i] = (drawnBefore[i] + drawnBefore[i - 1]) % kRandomTableSize;
    const std::uint32_t position = TakeTableRandoms(drawnBefore.back());

    // Each strip's carry out of every row, for the strip on its right: half an error below 8,
    // held in bytes so that a frame's carries stay small enough for memory already in use.
    std::vector<std::array<std::int8_t, 3>> carries(static_cast<std::size_t>(height_) * strips);
    auto tile = [&](int band, int strip) {
        const int end = std::min(height_, (band + 1) * kDitherBandRows);
        const auto s = static_cast<std::size_t>(strip);
        for (int row = band * kDitherBandRows; row < end; ++row) {
            int carry[3] = {0, 0, 0};
            if (s > 0)
                std::copy_n(carries[at(row, s - 1)].begin(), 3, carry);
            std::uint32_t noisePosition = (position + drawnBefore[at(row, s)]) % kRandomTableSize;
            WriteSpan(row, starts[s], starts[s + 1], target, carry, noisePosition);
            for (int channel = 0; channel < 3; ++channel)
                carries[at(row, s)][static_cast<std::size_t>(channel)] =
                    static_cast<std::int8_t>(carry[channel]);
        }
    };
    std::function<void(int)> bandFinished;
    if (rowsFinal)
        bandFinished = [&](int band) {
            rowsFinal(std::min(height_, (band + 1) * kDitherBandRows));
        };
    ForEachWavefrontTile((height_ + kDitherBandRows - 1) / kDitherBandRows,
                         static_cast<int>(strips), workers, tile, bandFinished);
}

bool FrameBuffer::TakeWriteMemory(bool makeImage, bool accumulate, int*& errors) {
    // The dithering rows come first, so that failing for want of them takes no image.
    errors = static_cast<int*>(GeneralAlloc(3 * ErrorRowStride(width_) * sizeof(int) + kCacheLine));
    if (!errors)
        return false;
    // The streak blur blends each frame over the image the frames before it left.
    const bool imageReady = accumulate ? image_ != nullptr : !makeImage || AllocImage();
    if (!imageReady) {
        GeneralFree(errors);
        errors = nullptr;
        return false;
    }
    return true;
}

void FrameBuffer::ReduceFragments(int workers, bool forDither) {
    // The dithering counts the drawn pixels of every row first: counted here, each row's records
    // are read once more while they are still at hand.
    const std::size_t blocks =
        static_cast<std::size_t>((width_ + kDitherBlockColumns - 1) / kDitherBlockColumns);
    std::vector<std::uint8_t> drawnInBlock;
    if (forDither) {
        try {
            drawnInBlock.resize(static_cast<std::size_t>(height_) * blocks);
        } catch (const std::bad_alloc&) {
            drawnInBlock.clear();
        }
    }
    // Edge pixels with many fragments crowd into the rows of detailed surfaces.
    ForEachRowChunk(height_, workers, kResolveChunkRows, [&](int first, int end) {
        for (int row = first; row < end; ++row) {
            NormalizeRow(row);
            if (!drawnInBlock.empty())
                CountDrawnBlocks(row, false, &drawnInBlock[static_cast<std::size_t>(row) * blocks]);
        }
    });
    ReleaseFragments();
    drawnInBlock_.swap(drawnInBlock);
}

void FrameBuffer::WriteReduced(bool makeImage, ImageBuffer* output, bool dither, bool accumulate,
                               int workers, int* errors, const std::function<void(int)>& rowsFinal,
                               bool packPixels) {
    std::uint32_t* const* packed = packPixels ? packedRows_ : nullptr;
    float gamma = output ? output->gamma : 1.0f;
    // As the image buffer's own gamma correction: a gamma it would not apply is 1.
    if (!(gamma > 0.0f && gamma <= 10.0f))
        gamma = 1.0f;

    if (accumulate && longRecords_) {
        for (int y = top_; y <= bottom_; ++y)
            for (int x = left_; x <= right_; ++x)
                SmearPixel(x, y);
    }

    if (dither) {
        // One noise value per drawn pixel in row order and errors carried down the columns: the
        // image must not depend on how many workers there are.
        const GammaTable table(gamma);
        WriteDitheredRows(
            {makeImage, output, packed, accumulate, table.byteOf, LineAligned(errors)}, workers,
            rowsFinal);
    } else {
        const SpanTarget target{makeImage,  output,  packed,
                                accumulate, nullptr, LineAligned(errors)};
        ForEachRowChunk(height_, workers, kResolveChunkRows, [&](int first, int end) {
            for (int row = first; row < end; ++row) {
                int carry[3] = {0, 0, 0};
                std::uint32_t noisePosition = 0;
                WriteSpan(row, 0, width_, target, carry, noisePosition);
            }
        });
    }
    // Counts are for the resolve right after the reduce only.
    drawnInBlock_.clear();
}

bool FrameBuffer::Resolve(bool makeImage, ImageBuffer* output, bool dither, bool accumulate,
                          int workers) {
    int* errors = nullptr;
    if (!TakeWriteMemory(makeImage, accumulate, errors))
        return false;
    ReduceFragments(workers, dither);
    WriteReduced(makeImage, output, dither, accumulate, workers, errors, {}, false);
    GeneralFree(errors);
    return true;
}

bool FrameBuffer::WriteResolved(bool makeImage, ImageBuffer* output, bool dither, bool accumulate,
                                int workers, const std::function<void(int)>& rowsFinal,
                                bool packPixels) {
    int* errors = nullptr;
    if (!TakeWriteMemory(makeImage, accumulate, errors))
        return false;
    WriteReduced(makeImage, output, dither, accumulate, workers, errors, rowsFinal, packPixels);
    GeneralFree(errors);
    return true;
}

bool FrameBuffer::AddBlurSample(float x, float y, std::uint32_t color, std::uint8_t opacity) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    const float limit = 1e9f;
    LongPixelRecord* pixel = LongPixelAt(static_cast<int>(std::clamp(x, -limit, limit)),
                                         static_cast<int>(std::clamp(y, -limit, limit)), true);
    if (!pixel)
        return false;
    pixel->streakColor = Pack(SaturatedSum(Unpack(pixel->streakColor), Unpack(color)));
    pixel->streakOpacity = static_cast<std::uint8_t>(std::min(pixel->streakOpacity + opacity, 255));
    return true;
}

void FrameBuffer::SmearPixel(int x, int y) {
    LongPixelRecord* pixel = LongPixelAt(x, y, false);
    if (!pixel)
        return;
    const int dx = pixel->motion[0], dy = pixel->motion[1], dz = pixel->motion[2];
    int steps = static_cast<int>(std::sqrt(static_cast<float>(dx * dx + dy * dy + dz * dz)));
    const auto ownOpacity = static_cast<std::uint8_t>(pixel->opacity & 0xFF);
    if (steps <= 1) {
        AddBlurSample(static_cast<float>(x), static_cast<float>(y), pixel->color, ownOpacity);
        return;
    }
    steps = std::min(steps, 255);
    const float n = static_cast<float>(steps);
    const int reducedOpacity = std::max(RoundHalfUp(ownOpacity / n), 1);
    pixel->opacity = (pixel->opacity & ~0xFFu) | static_cast<std::uint32_t>(reducedOpacity);
    const Channels own = Unpack(pixel->color);
    pixel->color = Pack(
        {RoundHalfUp(own.red / n), RoundHalfUp(own.green / n), RoundHalfUp(own.blueField / n)});
    const std::uint32_t color = pixel->color;
    const float stepX = dx / n, stepY = dy / n;
    float px = static_cast<float>(x), py = static_cast<float>(y);
    for (int i = 0; i < steps; ++i) {
        AddBlurSample(px, py, color, static_cast<std::uint8_t>(reducedOpacity));
        px += stepX;
        py += stepY;
    }
}
