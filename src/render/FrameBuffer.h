// The A-buffer of final renders: sparse 8 x 8 tiles of pixel records, fragment lists of the
// pixels that micro-triangles cover only in part, the patch numbers the visibility pass leaves,
// and the 24-bit image and alpha plane that the resolve makes of it all.
#pragma once

#include "foundation/ColorBytes.h"
#include "foundation/Vector.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class FragmentBlock;
class ImageBuffer;
struct DibBlock;

// 32 sub-pixel bits: byte i (bits 8i to 8i + 7) is sub-row i from the top, its most significant
// bit the leftmost of the 8 sub-columns.
using CoverageMask = std::uint32_t;
constexpr CoverageMask kFullCoverage = 0xFFFFFFFFu;

// Depth of a pixel that holds nothing; larger depths are nearer.
constexpr float kEmptyDepth = -1e8f;
// What GetDepth answers for a fully covered pixel that already holds a colour.
constexpr float kSettledDepth = 99999000.0f;

// Packed colours: red in bits 0-10, green in bits 11-21, half the 11-bit blue in bits 22-31.
constexpr std::uint32_t PackColor(std::uint32_t red, std::uint32_t green, std::uint32_t blueField) {
    return red | green << 11 | blueField << 22;
}
constexpr std::uint32_t PackedRed(std::uint32_t color) {
    return color & 0x7FF;
}
constexpr std::uint32_t PackedGreen(std::uint32_t color) {
    return (color >> 11) & 0x7FF;
}
constexpr std::uint32_t PackedBlueField(std::uint32_t color) {
    return color >> 22;
}

// How near a fragment's surface lies across its pixel, larger nearer: the resolve finds the
// nearest fragment at each sub-pixel with it, for a surface seen at a glancing angle changes its
// depth across the pixel by far more than lies between it and a surface just behind it, and the
// depth at one point of the pixel puts the two in the wrong order over much of it. The measure
// is linear across the window and the same for every fragment of a frame.
struct FragmentPlane {
    // At the pixel's top-left corner, and its change per pixel to the right and downward.
    float atCorner = 0, perColumn = 0, perRow = 0;
    // What the fragment's triangle reaches within the pixel: the plane is held within it, as a
    // triangle seen almost edge-on would otherwise reach far past itself in its sub-pixels.
    float least = 0, most = 0;
    // The sub-pixels whose centres lie in the triangle; a coverage mask also holds those it
    // only touches.
    CoverageMask inside = kFullCoverage;
};

// One partial sample of an edge pixel, colour reduced to bytes.
struct Fragment {
    Fragment* next;
    float depth;
    std::uint8_t red, green, blue, opacity;
    CoverageMask mask;
    FragmentPlane plane;
};

// A plane without slope at the depth, for fragments that have none: the view depth serves as the
// measure of nearness then.
constexpr FragmentPlane FlatPlane(float depth) {
    return {depth, 0, 0, depth, depth, kFullCoverage};
}
// The plane's nearness at a point of the pixel, in pixels from its top-left corner, as far as
// the plane reaches, and held to what its triangle reaches.
inline float PlaneAt(const FragmentPlane& plane, float across, float down) {
    return plane.atCorner + plane.perColumn * across + plane.perRow * down;
}
inline float NearnessAt(const FragmentPlane& plane, float across, float down) {
    return std::clamp(PlaneAt(plane, across, down), plane.least, plane.most);
}
// The nearest the plane comes within the pixel, or its triangle if that comes nearer.
inline float NearestReach(const FragmentPlane& plane) {
    return std::max(plane.most, plane.atCorner + std::max(plane.perColumn, 0.0f) +
                                    std::max(plane.perRow, 0.0f));
}
// Where sub-pixel `bit` of a coverage mask lies: its left edge and top in pixels.
inline float SubPixelLeft(int bit) {
    return static_cast<float>(7 - (bit & 7)) / 8;
}
inline float SubPixelTop(int bit) {
    return static_cast<float>(bit >> 3) / 4;
}

// Bits of PixelRecord::flags.
constexpr std::uint32_t kPixelPatchMask = 0x7FFFFF;
constexpr std::uint32_t kPixelShadowEdge = 0x800000;
constexpr std::uint32_t kPixelEdge = 0x1000000;
// The largest patch number a pixel can hold.
constexpr std::uint32_t kLargestPixelPatch = kPixelPatchMask;

struct PixelRecord {
    // The fragment list while rendering; after the resolve's first phase, the coverage.
    union {
        Fragment* fragments;
        float coverage;
    };
    float depth;
    std::uint32_t color; // packed
    std::uint32_t flags;
    std::uint32_t opacity; // bits 0-7
};

// The record of renders with streak blur.
struct LongPixelRecord : PixelRecord {
    std::uint32_t streakColor; // packed: the smeared contributions
    std::int8_t motion[3];     // pixels
    std::uint8_t streakOpacity;
};

// What the shading pass hands AddSample for each sample.
struct FragmentTemplate {
    std::uint32_t color; // packed
    std::uint8_t opacity;
};

// A node of the ascending list of visible patch numbers.
struct IdListNode {
    IdListNode* next;
    std::uint32_t patch;
};

constexpr int kTileSide = 8;
constexpr int kTilePixels = kTileSide * kTileSide;

class FrameBuffer {
public:
    FrameBuffer();
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // ---- region and storage
    // Releases the tiles and the patch list and takes the inclusive window rectangle, with
    // long records when `longRecords`; the same region again keeps its tiles, emptied. False, with
    // no region, when the rectangle is empty, a coordinate does not fit 16 bits, or its image could
    // not be held in a 32-bit size.
    // `workers` threads share the emptying.
    bool SetRegion(int left, int top, int right, int bottom, bool longRecords, int workers = 1);
    // The record at window pixel (x, y); null outside the region, or when the pixel's tile was
    // never made and `create` is false, or when making it fails.
    PixelRecord* PixelAt(int x, int y, bool create);
    const PixelRecord* PixelAt(int x, int y) const;
    // The long record, or null (also when the region has short records).
    LongPixelRecord* LongPixelAt(int x, int y, bool create);
    // Makes the (empty) tile table up front, as parallel passes need before their workers
    // make tiles; false when it cannot be had.
    bool MakeTileTable();
    void ReleaseTiles();

    // ---- visibility pass
    // Stores depth, patch number (its low 23 bits) and edge bit, making the pixel when needed.
    // False when the pixel cannot be had or the number does not fit a pixel.
    bool SetDepthAndId(int x, int y, float depth, std::uint32_t patch, bool edge);
    // kEmptyDepth and 0 for a pixel that does not exist; nothing is made.
    float GetStoredDepth(int x, int y) const;
    std::uint32_t GetId(int x, int y) const;
    // Adds every patch number of the region to the list, reading the tiles on `workers`
    // threads; false when a node cannot be had.
    bool CollectIds(int workers);
    // Marks in `seen`, a table of `past` entries, the numbers that the pixels of window rows
    // `top` to `bottom` (inclusive) hold; false when one of them is `past` or more. Several
    // threads may mark rows of tiles of their own at once.
    bool MarkIdsOfRows(int top, int bottom, std::atomic<bool>* seen, std::uint32_t past) const;
    // Adds every number marked in `seen` (`past` entries) to the list; false when a node cannot
    // be had.
    bool AddMarkedIds(const std::atomic<bool>* seen, std::uint32_t past);
    bool AddId(std::uint32_t patch);
    void FreeIdList();

    // ---- shading pass
    // The depth a new sample must beat: the stored one for an edge pixel or one without colour
    // yet, kSettledDepth for a settled pixel, kEmptyDepth for a missing one (`edge` then kept).
    float GetDepth(int x, int y, bool& edge) const;
    bool SetDepth(int x, int y, float depth);
    // A sample at (trunc x, trunc y) of depth z: a fragment from `fragments` for an edge pixel,
    // the pixel's colour and opacity otherwise. `motion` (streak blur only) goes, truncated and
    // held within -127..127, into a long record. `plane` is the fragment's nearness across the
    // pixel (flat at z when not given). A fragment that nearer ones hide in every sub-pixel is
    // not kept, nor those the new one hides so. False when the pixel or fragment cannot be had.
    bool AddSample(const Vec3& point, const FragmentTemplate& sample, CoverageMask mask,
                   const Vec3* motion, FragmentBlock& fragments,
                   const FragmentPlane* plane = nullptr);
    void SetShadowFlag(int x, int y);
    // Whether the existing left, upper or upper-left neighbour's shadow-edge bit differs; rows
    // above `firstRow` (another worker's) count as missing.
    bool ShadowFlagDiffers(int x, int y, bool value, int firstRow) const;

    // ---- fragments of the shading pass's workers, one block each
    // Makes `workers` empty blocks (the old ones released); false when they cannot be had.
    // Before the workers start.
    bool PrepareWorkerFragments(int workers);
    FragmentBlock& WorkerFragments(int worker);
    // Gives every worker's fragments back: after the resolve, or when the tiles that name
    // them are emptied or released.
    void ReleaseFragments();
    std::size_t FragmentBytes() const;

    // ---- resolve (FrameBufferResolve.cpp)
    // Makes the image and alpha plane for the region, freeing the old ones first.
    bool AllocImage();
    void FreeImage();
    // Reduces every pixel to one colour and writes the image (with `makeImage`) and `output`
    // (when given). `workers` threads share the passes that do not depend on row order. False
    // when the image or the dithering rows cannot be had, or when accumulating without an
    // image; nothing is written or reduced then. Once the pixels are reduced, every worker's
    // fragments are given back.
    bool Resolve(bool makeImage, ImageBuffer* output, bool dither, bool accumulate,
                 int workers = 1);
    // The two halves of Resolve, for a caller that takes memory in between: the fragments'
    // memory is free then. ReduceFragments, once per frame, leaves every edge pixel's colour and
    // coverage in its record and gives the fragments back; WriteResolved then writes as
    // Resolve does, failing, with nothing written, as Resolve does. With `packPixels` it also
    // writes the packed pixels (see TakePackedRows). Dithered, it calls `rowsFinal(n)` (when
    // given) as soon as the rows 0 .. n - 1 of `output` and of the packed pixels hold their final
    // bytes, on the worker that finished them while the others write on: calls may overlap, and
    // a smaller n may come after a larger one.
    // `forDither`: a dithered WriteResolved follows, whose counts of drawn pixels are made
    // while the rows are at hand.
    void ReduceFragments(int workers = 1, bool forDither = false);
    bool WriteResolved(bool makeImage, ImageBuffer* output, bool dither, bool accumulate,
                       int workers = 1, const std::function<void(int)>& rowsFinal = {},
                       bool packPixels = false);
    // The rows of the resolved pixels as 0xAABBGGRR values, as a four-channel output image
    // would hold them: room for them taken for the region, in bands of rows that fit pages the
    // frame's fragments gave back, and kept with its tiles for the next frame; `workers` threads
    // share the taking. Null when it cannot be had.
    const std::uint32_t* const* TakePackedRows(int workers = 1);
    // The coverage of an edge pixel's fragments; their colour goes into the record. Each
    // sub-pixel shows the fragment nearest there, the earlier in the list among equals.
    float ResolveFragments(PixelRecord& pixel);
    void SmearPixel(int x, int y);
    bool AddBlurSample(float x, float y, std::uint32_t color, std::uint8_t opacity);
    // Region-relative access to the image and the alpha plane.
    void PutImagePixel(int x, int y, const ColorBytes& bytes);
    ColorBytes GetImagePixel(int x, int y) const;

    // ---- state
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Right() const { return right_; }
    int Bottom() const { return bottom_; }
    bool HasLongRecords() const { return longRecords_; }
    const DibBlock* Image() const { return image_; }
    const std::uint8_t* AlphaPlane() const { return alpha_; }
    std::uint32_t ImageStride() const { return imageStride_; }
    const IdListNode* PatchList() const { return patchList_; }
    // Bytes held by the tile table and the tiles.
    std::size_t TileBytes() const;

    std::uint32_t nextPatchNumber = 1;
    const IdListNode* patchCursor = nullptr;
    ColorBytes backgroundColor{};

private:
    std::size_t RecordSize() const;
    // Every record of every tile made as a new tile has it, on `workers` threads.
    void EmptyTiles(int workers);
    PixelRecord* Record(int tileIndex, int entry) const;
    // Room for one more tile, from the slab being cut up; null when no slab can be had. Any
    // thread.
    std::uint8_t* TakeTileRoom();
    // Inserts the number into the ascending list at or after `link` unless it is there, and
    // moves `link` past it; false when a node cannot be had.
    bool InsertId(IdListNode**& link, std::uint32_t patch);
    // The records of region row `row` in tile column `tileColumn`, eight (fewer at the right
    // edge) RecordSize() apart; null when the tile was never made.
    PixelRecord* TileRowRecords(int row, int tileColumn) const;
    void NormalizeRow(int row);
    // The pixels of region row `row`, columns `first` to `end` (exclusive), that are not
    // background in the image.
    int CountDrawnPixels(int row, int first, int end, bool accumulate) const;
    // The drawn pixels of each block of dithering columns of row `row` into `counts`.
    void CountDrawnBlocks(int row, bool accumulate, std::uint8_t* counts) const;
    // Where the resolve writes. `gammaBytes`: the output byte of each dithered 11-bit value;
    // null without dithering. `errors`: three rows of errors carried down the columns.
    struct SpanTarget {
        bool makeImage;
        ImageBuffer* output;
        std::uint32_t* const* packedRows;
        bool accumulate;
        const std::uint8_t* gammaBytes;
        int* errors;
    };
    // Columns `first` to `end` (exclusive) of region row `row`. Dithered, `carry` holds the
    // errors carried to the right within the row, and `noisePosition` the table position of
    // the last noise value taken, moved on once per drawn pixel.
    void WriteSpan(int row, int first, int end, const SpanTarget& target, int carry[3],
                   std::uint32_t& noisePosition);
    // Every row dithered, on `workers` threads sharing tiles of strips of columns; `rowsFinal`
    // as WriteResolved's.
    void WriteDitheredRows(const SpanTarget& target, int workers,
                           const std::function<void(int)>& rowsFinal);
    // The memory that writing the resolved image needs: the dithering rows (into `errors`, for
    // GeneralFree) and the image when it is made anew. False, with nothing taken, when it
    // cannot be had, or when accumulating without an image.
    bool TakeWriteMemory(bool makeImage, bool accumulate, int*& errors);
    // Gives back the packed pixels' rows and their table.
    void FreePackedRows();
    // Writes from the reduced records with the dithering rows `errors`.
    void WriteReduced(bool makeImage, ImageBuffer* output, bool dither, bool accumulate,
                      int workers, int* errors, const std::function<void(int)>& rowsFinal,
                      bool packPixels);

    int width_ = 0, height_ = 0;
    int tilesPerRow_ = 0, tileRows_ = 0;
    int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;
    bool longRecords_ = false;
    std::uint32_t imageStride_ = 0;
    IdListNode* patchList_ = nullptr;
    std::uint8_t* alpha_ = nullptr;
    std::uint8_t** tiles_ = nullptr;
    // Tiles are cut from slabs of many: the visibility pass's workers make tens of thousands
    // of tiles, and taking each from the general pool on its own meant as many turns at the
    // pool's lock and a pool of thousands of chunks for every other allocation to walk. Slabs
    // come straight from the system (counted in the pool total), each filling its slot.
    std::mutex slabLock_;
    std::vector<std::uint8_t*> slabs_;
    // The slab tiles are cut from; those after it wait, made, for their turn.
    std::size_t currentSlab_ = 0;
    std::size_t slabBytesUsed_ = 0;
    DibBlock* image_ = nullptr;
    // Row table of the packed pixels; null until taken.
    std::uint32_t** packedRows_ = nullptr;
    std::unique_ptr<FragmentBlock[]> workerFragments_;
    // The drawn pixels of each block of each row, counted by ReduceFragments while the rows
    // were at hand, for the next resolve without streaks; empty when not counted for the
    // records as they are.
    std::vector<std::uint8_t> drawnInBlock_;
    int workerCount_ = 0;
};
