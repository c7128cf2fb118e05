// The frame buffer's tiles, the visibility and shading passes' pixel operations and the
// list of visible patch numbers.
#include "render/FrameBuffer.h"

#include "foundation/MemoryPool.h"
#include "images/DibBlock.h"
#include "render/FragmentBlock.h"
#include "render/RowWorkers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The fewest tiles per slab: enough that a whole frame's tiles take some ten slabs. A slab
// holds as many more as fit the memory it occupies.
constexpr std::size_t kLeastTilesPerSlab = 128;

bool Fits16Bits(int value) {
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
}

// A motion longer than a signed byte holds is stored as the longest one in its direction.
std::int8_t ClampedMotion(float component) {
    // Clamping lets a NaN through, and converting a NaN to an integer is undefined, so it counts
    // as no motion.
    if (std::isnan(component))
        return 0;
    // The clamp comes before the cast so that the value fits a signed byte: 200.0 becomes 127 and
    // -3.7 becomes -3.
    return static_cast<std::int8_t>(std::trunc(std::clamp(component, -127.0f, 127.0f)));
}

} // namespace

// Defined here, not in the header, because the array of FragmentBlock in a unique_ptr needs the
// complete type, which the header only declares.
FrameBuffer::FrameBuffer() = default;

FrameBuffer::~FrameBuffer() {
    ReleaseTiles();
    FreeIdList();
    FreeImage();
}

std::size_t FrameBuffer::RecordSize() const {
    return longRecords_ ? sizeof(LongPixelRecord) : sizeof(PixelRecord);
}

// A tile is addressed in bytes because the record size is chosen at run time: stepping a
// PixelRecord pointer would land inside the wrong record when the records are long.
PixelRecord* FrameBuffer::Record(int tileIndex, int entry) const {
    return reinterpret_cast<PixelRecord*>(tiles_[tileIndex] + entry * RecordSize());
}

// Region row 13 lies in tile row 1 at its inner row 5, so its records start at entry 40 of the
// tile.
PixelRecord* FrameBuffer::TileRowRecords(int row, int tileColumn) const {
    if (!tiles_)
        return nullptr;
    const int tileIndex = (row / kTileSide) * tilesPerRow_ + tileColumn;
    return tiles_[tileIndex] ? Record(tileIndex, (row % kTileSide) * kTileSide) : nullptr;
}

bool FrameBuffer::SetRegion(int left, int top, int right, int bottom, bool longRecords,
                            int workers) {
    // The list names patches of the previous frame, so it goes whether the region is kept,
    // replaced or refused.
    FreeIdList();
    // The same region again (the next frame of a render) keeps its tiles, emptied: giving
    // thousands of tiles back to the pool and taking them again costs more than the render's
    // own use of them.
    if (tiles_ && left == left_ && top == top_ && right == right_ && bottom == bottom_ &&
        longRecords == longRecords_) {
        EmptyTiles(workers);
        nextPatchNumber = 1;
        patchCursor = nullptr;
        return true;
    }
    ReleaseTiles();
    // Cleared before the checks, so that a refused rectangle leaves no region: with a width and
    // height of 0, PixelAt turns down every pixel.
    width_ = height_ = tilesPerRow_ = tileRows_ = 0;
    left_ = top_ = 0;
    right_ = bottom_ = -1;
    if (!Fits16Bits(left) || !Fits16Bits(top) || !Fits16Bits(right) || !Fits16Bits(bottom) ||
        right < left || bottom < top)
        return false;
    const int width = right - left + 1, height = bottom - top + 1;
    // The resolved image's size is a 32-bit field of its header.
    const std::uint64_t paddedWidth = (static_cast<std::uint64_t>(width) + 3) & ~std::uint64_t{3};
    // Three bytes a pixel, with rows padded to a multiple of four pixels: a width of 5 counts as
    // 8, or 24 bytes a row. The product is taken in 64 bits because 16-bit coordinates allow 65536
    // x 65536 pixels, whose size would wrap in 32.
    if (paddedWidth * 3 * static_cast<std::uint64_t>(height) >
        std::numeric_limits<std::uint32_t>::max())
        return false;
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    width_ = width;
    height_ = height;
    // Rounds up to whole tiles: a width of 8 gives 15 / 8 = 1 tile, a width of 9 gives 16 / 8 = 2.
    tilesPerRow_ = (right - left + kTileSide) / kTileSide;
    tileRows_ = (bottom - top + kTileSide) / kTileSide;
    // Changes only after ReleaseTiles, since RecordSize decides how the existing tiles are laid
    // out.
    longRecords_ = longRecords;
    nextPatchNumber = 1;
    patchCursor = nullptr;
    return true;
}

// PixelAt also makes the table on first use, but takes no lock for it: two threads arriving
// together would each allocate one, and the tiles entered in one of them would be lost.
bool FrameBuffer::MakeTileTable() {
    if (!tiles_) {
        const std::size_t count = static_cast<std::size_t>(tilesPerRow_) * tileRows_;
        tiles_ = static_cast<std::uint8_t**>(GeneralAlloc(count * sizeof(std::uint8_t*)));
    }
    return tiles_ != nullptr;
}

bool FrameBuffer::PrepareWorkerFragments(int workers) {
    // Destroying the old blocks frees their fragments, so no pixel's list may be read after this.
    // The count is zeroed with them, so that ReleaseFragments and FragmentBytes touch nothing if
    // the new blocks cannot be had.
    workerFragments_.reset();
    workerCount_ = 0;
    workerFragments_.reset(new (std::nothrow) FragmentBlock[static_cast<std::size_t>(workers)]);
    if (!workerFragments_)
        return false;
    workerCount_ = workers;
    return true;
}

FragmentBlock& FrameBuffer::WorkerFragments(int worker) {
    return workerFragments_[worker];
}

void FrameBuffer::ReleaseFragments() {
    // EmptyTiles and ReleaseTiles both come through here, so counts made for the old records
    // cannot outlive them.
    drawnInBlock_.clear();
    for (int i = 0; i < workerCount_; ++i)
        workerFragments_[i].Release();
}

std::size_t FrameBuffer::FragmentBytes() const {
    std::size_t bytes = 0;
    for (int i = 0; i < workerCount_; ++i)
        bytes += workerFragments_[i].BytesHeld();
    return bytes;
}

void FrameBuffer::ReleaseTiles() {
    ReleaseFragments();
    // Tiles are never freed singly: every table entry points into a slab, so freeing the slabs
    // ends them all, and the table must go too.
    for (std::uint8_t* slab : slabs_)
        SystemFreeChunk(slab);
    slabs_.clear();
    currentSlab_ = 0;
    slabBytesUsed_ = 0;
    GeneralFree(tiles_);
    tiles_ = nullptr;
    FreePackedRows();
}

std::uint8_t* FrameBuffer::TakeTileRoom() {
    const std::size_t tileBytes = RecordSize() * kTilePixels;
    // Rounded down to whole tiles, so that none straddles a slab's end. With 8-byte pointers a
    // short record is 24 bytes and a tile 1536; a room of 262144 bytes would then hold 170 tiles,
    // or 261120 bytes.
    const std::size_t slabBytes =
        SystemChunkRoom(tileBytes * kLeastTilesPerSlab) / tileBytes * tileBytes;
    // Loops instead of cutting from the new slab directly, because other workers may use up that
    // slab before this one takes the lock again.
    for (;;) {
        {
            std::lock_guard guard(slabLock_);
            // Moves on only when a further slab is waiting; otherwise the full one stays current
            // until a new slab has been added.
            if (currentSlab_ + 1 < slabs_.size() && slabBytesUsed_ + tileBytes > slabBytes) {
                ++currentSlab_;
                slabBytesUsed_ = 0;
            }
            if (currentSlab_ < slabs_.size() && slabBytesUsed_ + tileBytes <= slabBytes) {
                std::uint8_t* room = slabs_[currentSlab_] + slabBytesUsed_;
                slabBytesUsed_ += tileBytes;
                return room;
            }
        }
        // A fresh slab is faulted in as it is made, without the lock: the other workers go on
        // making tiles meanwhile. Two workers that make one at once keep the second for later.
        auto* slab = static_cast<std::uint8_t*>(SystemAllocChunk(slabBytes));
        if (!slab)
            return nullptr;
        // This guard ends with the loop's pass, so the lock is free again when the next pass takes
        // it.
        std::lock_guard guard(slabLock_);
        try {
            slabs_.push_back(slab);
        } catch (const std::bad_alloc&) {
            // A slab that could not be entered in the list has no other owner and would be lost.
            SystemFreeChunk(slab);
            return nullptr;
        }
    }
}

void FrameBuffer::EmptyTiles(int workers) {
    // The records still point at these fragments until the workers clear them, so nothing may read
    // a pixel's list in between.
    ReleaseFragments();
    // A whole frame's tiles are tens of megabytes: each worker empties rows of tiles of its own.
    ForEachRowBand(tileRows_, workers, [this](int firstRow, int endRow) {
        for (int i = firstRow * tilesPerRow_; i < endRow * tilesPerRow_; ++i) {
            if (!tiles_[i])
                continue;
            // Zero is the empty state of every field except the depth, which is set apart. The
            // tiles keep their places in the table and the slabs.
            std::memset(tiles_[i], 0, RecordSize() * kTilePixels);
            for (int entry = 0; entry < kTilePixels; ++entry)
                Record(i, entry)->depth = kEmptyDepth;
        }
    });
}

// Counts the tiles made, not the slabs they are cut from, so room still unused in a slab is left
// out.
std::size_t FrameBuffer::TileBytes() const {
    if (!tiles_)
        return 0;
    const int count = tilesPerRow_ * tileRows_;
    std::size_t bytes = static_cast<std::size_t>(count) * sizeof(std::uint8_t*);
    for (int i = 0; i < count; ++i)
        if (tiles_[i])
            bytes += RecordSize() * kTilePixels;
    return bytes;
}

PixelRecord* FrameBuffer::PixelAt(int x, int y, bool create) {
    const int rx = x - left_, ry = y - top_;
    if (rx < 0 || rx >= width_ || ry < 0 || ry >= height_)
        return nullptr;
    if (!tiles_ && (!create || !MakeTileTable()))
        return nullptr;
    const int tileIndex = (ry / kTileSide) * tilesPerRow_ + rx / kTileSide;
    // A reference, so that a new tile lands in the table. The entry is read and written without a
    // lock: threads that make pixels at the same time must each keep to tiles of their own.
    std::uint8_t*& tile = tiles_[tileIndex];
    if (!tile) {
        if (!create)
            return nullptr;
        tile = TakeTileRoom();
        if (!tile)
            return nullptr;
        // A slab comes zero-filled, so only the depth needs setting.
        for (int i = 0; i < kTilePixels; ++i)
            Record(tileIndex, i)->depth = kEmptyDepth;
    }
    // Region pixel (13, 10) lies in tile column 1 of tile row 1, at entry 2 * 8 + 5 = 21.
    return Record(tileIndex, (ry % kTileSide) * kTileSide + rx % kTileSide);
}

const PixelRecord* FrameBuffer::PixelAt(int x, int y) const {
    // Casting const away is sound because nothing is made or changed when `create` is false.
    return const_cast<FrameBuffer*>(this)->PixelAt(x, y, false);
}

LongPixelRecord* FrameBuffer::LongPixelAt(int x, int y, bool create) {
    if (!longRecords_)
        return nullptr;
    return static_cast<LongPixelRecord*>(PixelAt(x, y, create));
}

bool FrameBuffer::SetDepthAndId(int x, int y, float depth, std::uint32_t patch, bool edge) {
    // A larger number would land on another patch's pixels.
    if (patch > kLargestPixelPatch)
        return false;
    PixelRecord* pixel = PixelAt(x, y, true);
    if (!pixel)
        return false;
    pixel->depth = depth;
    // Only the patch number and the edge bit are replaced; the shadow-edge bit stays as it was.
    std::uint32_t flags = (pixel->flags & ~kPixelPatchMask) | patch;
    pixel->flags = edge ? flags | kPixelEdge : flags & ~kPixelEdge;
    return true;
}

float FrameBuffer::GetStoredDepth(int x, int y) const {
    const PixelRecord* pixel = PixelAt(x, y);
    return pixel ? pixel->depth : kEmptyDepth;
}

std::uint32_t FrameBuffer::GetId(int x, int y) const {
    const PixelRecord* pixel = PixelAt(x, y);
    return pixel ? pixel->flags & kPixelPatchMask : 0;
}

// `link` is the slot to go on from, so a caller that inserts ascending numbers with the same
// `link` walks the list only once. In 2, 5, 9, inserting 7 stops at the slot that holds 9, and
// `link` ends at the new node's own. A smaller number afterwards would break the order.
bool FrameBuffer::InsertId(IdListNode**& link, std::uint32_t patch) {
    while (*link && (*link)->patch < patch)
        link = &(*link)->next;
    if (*link && (*link)->patch == patch)
        return true;
    auto* node = static_cast<IdListNode*>(GeneralAlloc(sizeof(IdListNode)));
    if (!node)
        return false;
    node->patch = patch;
    node->next = *link;
    *link = node;
    link = &node->next;
    return true;
}

bool FrameBuffer::AddId(std::uint32_t patch) {
    // Starts at the head, so numbers may come in any order, at the cost of a walk each time.
    IdListNode** link = &patchList_;
    return InsertId(link, patch);
}

bool FrameBuffer::CollectIds(int workers) {
    if (!tiles_)
        return true;
    // Each worker lists the numbers of its rows of tiles; the numbers are then marked in one
    // table and merged into the list in increasing order, which is quicker than sorting them.
    std::mutex foundLock;
    std::vector<std::vector<std::uint32_t>> found;
    std::uint32_t largest = 0;
    ForEachRowBand(tileRows_, workers, [&](int firstRow, int endRow) {
        // Gathered locally, so that the lock is taken once per band and not at every pixel.
        std::vector<std::uint32_t> ids;
        std::uint32_t last = 0, most = 0;
        for (int tile = firstRow * tilesPerRow_; tile < endRow * tilesPerRow_; ++tile) {
            if (!tiles_[tile])
                continue;
            for (int i = 0; i < kTilePixels; ++i) {
                const std::uint32_t patch = Record(tile, i)->flags & kPixelPatchMask;
                // Neighbouring pixels mostly share a patch.
                if (patch == 0 || patch == last)
                    continue;
                ids.push_back(patch);
                last = patch;
                most = std::max(most, patch);
            }
        }
        std::lock_guard guard(foundLock);
        found.push_back(std::move(ids));
        largest = std::max(largest, most);
    });
    // One entry more than the largest number, so that it can be an index itself. The marking stays
    // on one thread because neighbouring entries of a vector<bool> can share a byte.
    std::vector<bool> seen(std::size_t{largest} + 1);
    for (const std::vector<std::uint32_t>& ids : found)
        for (std::uint32_t patch : ids)
            seen[patch] = true;
    IdListNode** link = &patchList_;
    // Starts at 1, since 0 means that a pixel has no patch. When no number was found the table has
    // one entry and the loop does nothing.
    for (std::uint32_t patch = 1; patch < seen.size(); ++patch) {
        if (seen[patch] && !InsertId(link, patch))
            return false;
    }
    return true;
}

bool FrameBuffer::MarkIdsOfRows(int top, int bottom, std::atomic<bool>* seen,
                                std::uint32_t past) const {
    if (!tiles_)
        return true;
    // Window rows become region rows, held to the region; a band wholly outside it leaves `first`
    // above `last`, and nothing is read.
    const int first = std::max(top - top_, 0), last = std::min(bottom - top_, height_ - 1);
    const std::size_t recordSize = RecordSize();
    bool fits = true;
    std::uint32_t previous = 0;
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < tilesPerRow_; ++column) {
            const auto* records =
                reinterpret_cast<const std::uint8_t*>(TileRowRecords(row, column));
            if (!records)
                continue;
            // In the last tile column this may run past the region's right edge. PixelAt never
            // hands out those records, so their patch number stays 0 and they are skipped.
            for (int i = 0; i < kTileSide; ++i) {
                const std::uint32_t patch =
                    reinterpret_cast<const PixelRecord*>(records + i * recordSize)->flags &
                    kPixelPatchMask;
                // Neighbouring pixels mostly share a patch.
                if (patch == 0 || patch == previous)
                    continue;
                previous = patch;
                // Threads only ever store true, so relaxed order is enough as long as the table is
                // read after they have all finished. A number too large is not written, but the
                // rest are still marked.
                if (patch < past)
                    seen[patch].store(true, std::memory_order_relaxed);
                else
                    fits = false;
            }
        }
    }
    return fits;
}

// Call it once the marking threads are done. Numbers already in the list are kept and not doubled.
bool FrameBuffer::AddMarkedIds(const std::atomic<bool>* seen, std::uint32_t past) {
    IdListNode** link = &patchList_;
    for (std::uint32_t patch = 1; patch < past; ++patch) {
        if (seen[patch].load(std::memory_order_relaxed) && !InsertId(link, patch))
            return false;
    }
    return true;
}

void FrameBuffer::FreeIdList() {
    while (patchList_) {
        IdListNode* next = patchList_->next;
        GeneralFree(patchList_);
        patchList_ = next;
    }
    // The cursor points into the list just freed.
    patchCursor = nullptr;
}

float FrameBuffer::GetDepth(int x, int y, bool& edge) const {
    const PixelRecord* pixel = PixelAt(x, y);
    if (!pixel)
        return kEmptyDepth;
    edge = (pixel->flags & kPixelEdge) != 0;
    // An edge pixel goes on collecting fragments, so its stored depth still decides; elsewhere an
    // opacity of 0 means no colour has arrived yet.
    if (edge || pixel->opacity == 0)
        return pixel->depth;
    return kSettledDepth;
}

bool FrameBuffer::SetDepth(int x, int y, float depth) {
    PixelRecord* pixel = PixelAt(x, y, true);
    if (!pixel)
        return false;
    pixel->depth = depth;
    return true;
}

bool FrameBuffer::AddSample(const Vec3& point, const FragmentTemplate& sample, CoverageMask mask,
                            const Vec3* motion, FragmentBlock& fragments,
                            const FragmentPlane* plane) {
    // An infinite or NaN coordinate names no pixel, and converting it to an integer would be
    // undefined.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    // Fits a 32-bit integer, yet lies far outside any region of 16-bit coordinates: an x of 5e9
    // becomes 1e9, and PixelAt then refuses it.
    const float limit = 1e9f;
    PixelRecord* pixel = PixelAt(static_cast<int>(std::clamp(point.x, -limit, limit)),
                                 static_cast<int>(std::clamp(point.y, -limit, limit)), true);
    if (!pixel)
        return false;
    if (motion && longRecords_) {
        auto* record = static_cast<LongPixelRecord*>(pixel);
        record->motion[0] = ClampedMotion(motion->x);
        record->motion[1] = ClampedMotion(motion->y);
        record->motion[2] = ClampedMotion(motion->z);
    }
    // Outside edge pixels the latest sample replaces the one before without comparing depths, so
    // the caller has to settle beforehand, with GetDepth, that it is near enough.
    if (!(pixel->flags & kPixelEdge)) {
        pixel->color = sample.color;
        pixel->opacity = (pixel->opacity & ~0xFFu) | sample.opacity;
        return true;
    }
    // Nearest first; among equal depths the newest first. The resolve gives each sub-pixel to
    // the fragment nearest there; one whose sub-pixels fragments before it cover, each nearer
    // everywhere in the pixel (or that holds no sub-pixel's centre to contest), never shows, and
    // stays hidden whatever comes later, so it is not kept.
    const FragmentPlane own = plane ? *plane : FlatPlane(point.z);
    Fragment** link = &pixel->fragments;
    CoverageMask covered = 0;
    // The least nearness of the fragments in `covered`.
    float floor = std::numeric_limits<float>::infinity();
    // Full coverage alone is not enough, since sloping surfaces can cross within the pixel. With a
    // `floor` of 5.0, a fragment reaching 4.8 is hidden; one reaching 5.2 is kept, unless its mask
    // holds none of the sub-pixel centres inside its triangle.
    auto hidden = [&](CoverageMask behindMask, const FragmentPlane& behind) {
        return covered == kFullCoverage &&
               (floor >= NearestReach(behind) || !(behindMask & behind.inside));
    };
    auto cover = [&](const Fragment& front) {
        covered |= front.mask;
        floor = std::min(floor, front.plane.least);
    };
    // Stops at an equal depth, which puts the new fragment first among equals: a new 7 in 9, 7, 3
    // gives 9, new 7, 7, 3. Each fragment passed adds to the coverage in front.
    while (*link && (*link)->depth > point.z) {
        cover(**link);
        link = &(*link)->next;
    }
    // A hidden sample is no failure, and returning here takes no fragment from the block.
    if (hidden(mask, own))
        return true;
    Fragment* fragment = fragments.Make();
    if (!fragment)
        return false;
    fragment->depth = point.z;
    // Keeps the top 8 bits of each field: red and green drop 3 of their 11 bits, blue 2 of its 10.
    // A red of 1023 becomes 127. The cast cuts off the fields above.
    fragment->red = static_cast<std::uint8_t>(sample.color >> 3);
    fragment->green = static_cast<std::uint8_t>(sample.color >> 14);
    fragment->blue = static_cast<std::uint8_t>(sample.color >> 24);
    fragment->opacity = sample.opacity;
    fragment->mask = mask;
    fragment->plane = own;
    fragment->next = *link;
    *link = fragment;
    // Those that the new one hides serve the worker's next fragments.
    cover(*fragment);
    // Fragments kept on the way add to the coverage too, so a later one can be hidden by several
    // that together fill the pixel.
    for (link = &fragment->next; *link;) {
        Fragment* behind = *link;
        if (hidden(behind->mask, behind->plane)) {
            *link = behind->next;
            // Recycle follows the links to the end, so without this cut it would also take the
            // fragments still in the pixel's list.
            behind->next = nullptr;
            fragments.Recycle(behind);
            // `link` stays where it is, for it already holds the fragment after the removed one.
            continue;
        }
        cover(*behind);
        link = &behind->next;
    }
    return true;
}

void FrameBuffer::SetShadowFlag(int x, int y) {
    // A pixel whose tile was never made gets no flag, and no tile is made for it.
    if (PixelRecord* pixel = PixelAt(x, y, false))
        pixel->flags |= kPixelShadowEdge;
}

bool FrameBuffer::ShadowFlagDiffers(int x, int y, bool value, int firstRow) const {
    auto differs = [&](int px, int py) {
        // Another worker may be setting flags in those rows at this moment, so reading them would
        // make the answer depend on timing.
        if (py < firstRow)
            return false;
        const PixelRecord* pixel = PixelAt(px, py);
        // A missing neighbour never counts as different.
        return pixel && ((pixel->flags & kPixelShadowEdge) != 0) != value;
    };
    // Window column 0 and row 0 have no neighbour before them.
    if (x != 0 && differs(x - 1, y))
        return true;
    if (y != 0 && differs(x, y - 1))
        return true;
    return x != 0 && y != 0 && differs(x - 1, y - 1);
}
