// A patch, one closed loop of three or four spline segments of a model, the image-map entries
// placed on patches, and the store that keeps a model's patches in a chain of blocks of 682
// records.
#pragma once

#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>

class ControlPoint;
class HookControlPoint;
class PatchRenderCache;
class RenderInfo;
class Stamp;
class Surface;
struct SurfaceAttributes;
struct SurfacePatchEntry;

// Bits of Patch::flags. Edge e runs from corner e to corner e + 1; bits "<< e" or "<< k" count
// edges or corners 0 to 3.
constexpr std::uint32_t kPatchQueued = 0x1;
constexpr std::uint32_t kPatchOriented = 0x2;
// The corner order is the reverse of the order the patch was found (and its keys recorded) in.
constexpr std::uint32_t kPatchReversed = 0x4;
// Edge 0 leaves corner 0 along the point's next link; clear: along its previous link.
constexpr std::uint32_t kPatchEdgeAlongNext = 0x8;
constexpr std::uint32_t kPatchEdgeDirectionBits = 0x78;
// The patch carries a displacement or fractal map, or the model a whole-surface displacement.
constexpr std::uint32_t kPatchDisplaced = 0x80;
constexpr std::uint32_t kPatchFractal = 0x200;
// A hook point lies on edge 0.
constexpr std::uint32_t kPatchHookEdge = 0x1000;
// The handles of edge 0 come from the hooked host segment, not from the corner points.
constexpr std::uint32_t kPatchComputedEdge = 0x10000;
// Corner 0 is the hook corner of a four-sided patch.
constexpr std::uint32_t kPatchHookQuadCorner = 0x100000;
// Corner 0 is the patch's hook corner.
constexpr std::uint32_t kPatchHookCorner = 0x1000000;
constexpr std::uint32_t kPatchNearSelection = 0x10000000;
// The same bit, set by the scene's marking passes: a corner or its neighbours move.
constexpr std::uint32_t kPatchMoving = kPatchNearSelection;
constexpr std::uint32_t kPatchShaded = 0x20000000;
constexpr std::uint32_t kPatchBoundMode = 0x40000000;
constexpr std::uint32_t kPatchVectorMode = 0x80000000;

// Plain data that lives in zero-filled blocks, so a new record is all zero. Records are copied
// bytewise when blocks are resized.
struct Patch {
    bool IsThreeSided() const { return corners[3] == corners[0]; }

    // ---- corners and edge handles (PatchEdges.cpp). Screen positions are window x, window y
    // and view depth, from the corner points' caches. A hooked-edge handle in screen space
    // lives in its hook's handleScratch: copy it before the next hooked-edge call on that hook.
    const Vec3* GetCornerScreenPosition(int corner, const RenderInfo& context) const;
    // The handle of edge `edge` next to corner `edge` (near) or next to the following corner
    // (far), in screen space.
    const Vec3* GetEdgeNearHandle(int edge, const RenderInfo& context) const;
    const Vec3* GetEdgeFarHandle(int edge, const RenderInfo& context) const;
    // The same handles in the segment frame.
    Vec3 GetEdgeNearHandleModel(int edge) const;
    Vec3 GetEdgeFarHandleModel(int edge) const;
    // The handles of an edge with computed handles, taken from the hooked host segment: as
    // stored in the hook's segment frame, and projected into the hook's handleScratch. Null
    // or false when the corner the flags name is no hook.
    bool GetStoredHookedEdgeNearHandle(int edge, Vec3& output) const;
    bool GetStoredHookedEdgeFarHandle(int edge, Vec3& output) const;
    const Vec3* GetHookedEdgeNearHandle(int edge, const RenderInfo& context) const;
    const Vec3* GetHookedEdgeFarHandle(int edge, const RenderInfo& context) const;

    // The forms the tessellator calls, one per corner and edge end.
    const Vec3* GetCorner0ScreenPosition(const RenderInfo& c) const {
        return GetCornerScreenPosition(0, c);
    }
    const Vec3* GetCorner1ScreenPosition(const RenderInfo& c) const {
        return GetCornerScreenPosition(1, c);
    }
    const Vec3* GetCorner2ScreenPosition(const RenderInfo& c) const {
        return GetCornerScreenPosition(2, c);
    }
    const Vec3* GetCorner3ScreenPosition(const RenderInfo& c) const {
        return GetCornerScreenPosition(3, c);
    }
    const Vec3* GetEdge0NearHandle(const RenderInfo& c) const { return GetEdgeNearHandle(0, c); }
    const Vec3* GetEdge0FarHandle(const RenderInfo& c) const { return GetEdgeFarHandle(0, c); }
    const Vec3* GetEdge1NearHandle(const RenderInfo& c) const { return GetEdgeNearHandle(1, c); }
    const Vec3* GetEdge1FarHandle(const RenderInfo& c) const { return GetEdgeFarHandle(1, c); }
    const Vec3* GetEdge2NearHandle(const RenderInfo& c) const { return GetEdgeNearHandle(2, c); }
    const Vec3* GetEdge2FarHandle(const RenderInfo& c) const { return GetEdgeFarHandle(2, c); }
    const Vec3* GetEdge3NearHandle(const RenderInfo& c) const { return GetEdgeNearHandle(3, c); }
    const Vec3* GetEdge3FarHandle(const RenderInfo& c) const { return GetEdgeFarHandle(3, c); }
    Vec3 GetEdge0NearHandleModel() const { return GetEdgeNearHandleModel(0); }
    Vec3 GetEdge0FarHandleModel() const { return GetEdgeFarHandleModel(0); }
    Vec3 GetEdge1NearHandleModel() const { return GetEdgeNearHandleModel(1); }
    Vec3 GetEdge1FarHandleModel() const { return GetEdgeFarHandleModel(1); }
    Vec3 GetEdge2NearHandleModel() const { return GetEdgeNearHandleModel(2); }
    Vec3 GetEdge2FarHandleModel() const { return GetEdgeFarHandleModel(2); }
    Vec3 GetEdge3NearHandleModel() const { return GetEdgeNearHandleModel(3); }
    Vec3 GetEdge3FarHandleModel() const { return GetEdgeFarHandleModel(3); }

    // In loop order: edge e runs from corner e to corner e + 1. A three-sided patch has the
    // same point as corner 0 and corner 3.
    ControlPoint* corners[4];
    // Owned; null until the renderer attaches one.
    PatchRenderCache* renderCache;
    std::uint32_t flags;
    // The surface attributes of the group that covers the patch; not owned.
    SurfaceAttributes* groupAttributes;
    // Owned list of the image-map entries placed on the patch.
    SurfacePatchEntry* entries;
    // Each corner's key (the identifier of its position owner, or of its stack head when the
    // corner hosts hooks) in the corner order the patch was found with; reversing the patch
    // leaves them as they are.
    std::uint32_t keys[4];
};

// One placement of a decal image map on one patch: where the twelve boundary points of the
// patch's 4 by 4 control grid (row by row, the four inner points left out) lie in the image.
// Held by exactly one list at a time: its image map's unplaced entries or a patch's entries.
struct SurfacePatchEntry {
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    Vec3 mapping[12];
    SurfacePatchEntry* next;
    // The keys of the patch the entry belongs to, in that patch's corner order.
    std::uint32_t key[4];
    Surface* ownerMap;
    Stamp* ownerStamp;
};

// True when all four keys are equal in order.
bool PatchKeysEqual(const std::uint32_t a[4], const std::uint32_t b[4]);
// Fits an entry made for the patch walked the other way round: when the entry's key is the
// reverse of `patchKeys` (the patch's recorded keys), the key becomes `patchKeys` and the
// mapping is mirrored to match; 1 then, else 0 with the entry untouched.
int MatchReversedEntry(const std::uint32_t patchKeys[4], SurfacePatchEntry& entry);

constexpr std::int32_t kPatchesPerBlock = 682;

// A block of the chain: this header, then its records. Every block but a trimmed last one has
// room for kPatchesPerBlock records; patch i lives in block i / 682 at position i % 682.
struct PatchBlock {
    // Bytes of the whole block, header included.
    std::size_t size;
    PatchBlock* next;

    Patch* Records() { return reinterpret_cast<Patch*>(this + 1); }
    std::int32_t Capacity() const {
        return static_cast<std::int32_t>((size - sizeof(PatchBlock)) / sizeof(Patch));
    }
};
static_assert(sizeof(PatchBlock) % alignof(Patch) == 0, "records follow the header aligned");

// The record of `index` in the chain that starts at `head`; the caller keeps the index below
// the number of records the chain holds.
Patch* GetPatchInList(PatchBlock* head, std::int32_t index);
// The record for `index` in the chain that starts at `head`, linking new full blocks at the
// end of the chain until it reaches the index's block. Null when no memory can be had, and for
// an index beyond the room of a trimmed last block.
Patch* GetPatchSlot(PatchBlock*& head, std::int32_t index);
// The record for `index` of a chain filled in index order, whose last block is `last` (null
// for an empty chain): a new full block is linked after it when the index starts one. Null
// when no memory can be had.
Patch* AppendPatchSlot(PatchBlock*& head, PatchBlock*& last, std::int32_t index);
// Releases every block of the chain; the head becomes null.
void FreePatchBlocks(PatchBlock*& head);
// Deletes the render caches of the first `count` records.
void ReleaseRenderCaches(PatchBlock* head, std::int32_t count);
// Releases the render caches of the first `count` records, then the blocks.
void FreePatchList(PatchBlock*& head, std::int32_t count);
// Replaces the last block of a chain of `count` records by one of exactly the records it
// holds; keeps the full block when no smaller one can be had. An empty chain stays as it is.
void TrimLastBlock(PatchBlock*& head, std::int32_t count);

// Where new patch blocks come from: SystemAllocChunk unless a test installs another source
// (null restores it), so that running out of memory in the middle of a search can be tried.
// A source answers memory from SystemAllocChunk, or null.
using PatchBlockSource = void* (*)(std::size_t size);
void SetPatchBlockSource(PatchBlockSource source);

// Calls `visit` with each of the first `count` records of the chain, in index order.
template <class Visit> void ForEachPatch(PatchBlock* head, std::int32_t count, Visit visit) {
    std::int32_t left = count;
    for (PatchBlock* block = head; block && left > 0; block = block->next) {
        Patch* records = block->Records();
        std::int32_t inBlock = left < block->Capacity() ? left : block->Capacity();
        for (std::int32_t i = 0; i < inBlock; ++i)
            visit(records[i]);
        left -= inBlock;
    }
}

// The key a patch records for a corner: the identifier of the corner's position owner, or of
// its stack head when the corner hosts hooks. A hook's key is its own identifier.
std::uint32_t PatchCornerKey(ControlPoint* corner);
// The keys of the patch's corners as they are now.
void GetPatchKeys(const Patch& patch, std::uint32_t keys[4]);
// Records the patch's keys in the order it was found in: the corners' keys in corner order,
// or, for a patch marked reversed (whose corners run the other way), read backwards from
// corner 0.
void RecordFoundOrderKeys(Patch& patch);

// A model's patches: the chain and the number of records in use. Destroying it releases them.
struct PatchList {
    PatchList() = default;
    PatchList(const PatchList&) = delete;
    PatchList& operator=(const PatchList&) = delete;
    ~PatchList() { Release(); }

    // Every record with its render cache and every block; the count becomes 0.
    void Release() {
        FreePatchList(head, count);
        count = 0;
    }

    PatchBlock* head = nullptr;
    std::int32_t count = 0;
};
