// A patch, one closed loop of three or four spline segments of a model, and the store that
// keeps a model's patches in a chain of blocks of 682 records.
#pragma once

#include <cstddef>
#include <cstdint>

class ControlPoint;
class PatchRenderCache;
struct SurfaceAttributes;
struct SurfacePatchEntry;

// Plain data that lives in zero-filled blocks, so a new record is all zero. Records are copied
// bytewise when blocks are resized.
struct Patch {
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
    // corner hosts hooks) in the corner order the patch was found with.
    std::uint32_t keys[4];
};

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
// Releases every block of the chain; the head becomes null.
void FreePatchBlocks(PatchBlock*& head);
// Releases the render caches of the first `count` records, then the blocks.
void FreePatchList(PatchBlock*& head, std::int32_t count);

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
