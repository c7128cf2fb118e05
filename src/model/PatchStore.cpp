// The blocks that hold a model's patch records: indexing, growing, trimming and releasing the
// chain; the keys of patch corners.
#include "model/Patch.h"

#include "foundation/MemoryPool.h"
#include "model/ControlPoint.h"
#include "render/PatchRenderCache.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Keeps patch records in a singly linked chain of blocks, so that growing the list moves no record
// already handed out. An index is resolved by following one link per kPatchesPerBlock records and
// taking the remainder as the position, which works only while every block but the last is
// full-sized. Trimming replaces the last block alone and so keeps that rule. The corner keys at
// the end are read from control points and do not touch the chain.
PatchBlockSource blockSource = SystemAllocChunk;

PatchBlock* NewBlock(std::int32_t records) {
    std::size_t size = sizeof(PatchBlock) + static_cast<std::size_t>(records) * sizeof(Patch);
    auto* block = static_cast<PatchBlock*>(blockSource(size));
    if (block)
        block->size = size;
    return block;
}

PatchBlock* NewFullBlock() {
    return NewBlock(kPatchesPerBlock);
}

} // namespace

Patch* GetPatchInList(PatchBlock* head, std::int32_t index) {
    PatchBlock* block = head;
    // `first` is the index at which the next block begins: index 2 * kPatchesPerBlock + 5 follows
    // two links and takes record 5. Nothing is checked here, so the index must lie within the
    // chain.
    for (std::int32_t first = kPatchesPerBlock; first <= index; first += kPatchesPerBlock)
        block = block->next;
    return block->Records() + index % kPatchesPerBlock;
}

Patch* GetPatchSlot(PatchBlock*& head, std::int32_t index) {
    if (index < 0)
        return nullptr;
    // `link` addresses the pointer itself, so a missing first block is filled in through `head`
    // just as a later one is through `next`. Blocks added before a failed allocation stay in the
    // chain.
    PatchBlock** link = &head;
    for (std::int32_t blocksBefore = index / kPatchesPerBlock;; --blocksBefore) {
        if (!*link && !(*link = NewFullBlock()))
            return nullptr;
        if (blocksBefore == 0)
            break;
        link = &(*link)->next;
    }
    PatchBlock* block = *link;
    std::int32_t position = index % kPatchesPerBlock;
    // A trimmed last block is not grown again; a position past its capacity answers null.
    return position < block->Capacity() ? block->Records() + position : nullptr;
}

Patch* AppendPatchSlot(PatchBlock*& head, PatchBlock*& last, std::int32_t index) {
    std::int32_t position = index % kPatchesPerBlock;
    // Position 0 means that the block before is full. Only `last` is looked at, so indices have to
    // be appended in succession.
    if (!last || position == 0) {
        PatchBlock* block = NewFullBlock();
        if (!block)
            return nullptr;
        (last ? last->next : head) = block;
        last = block;
    }
    return last->Records() + position;
}

void FreePatchBlocks(PatchBlock*& head) {
    while (PatchBlock* block = head) {
        head = block->next;
        SystemFreeChunk(block);
    }
}

void TrimLastBlock(PatchBlock*& head, std::int32_t count) {
    PatchBlock** link = &head;
    std::int32_t records = count;
    while (*link && (*link)->next) {
        // What remains is the share of the last block: with three blocks and a count of 2 *
        // kPatchesPerBlock + 5 it is 5. A count that ends before the last block leaves zero or
        // less, and the chain stays as it is.
        records -= kPatchesPerBlock;
        link = &(*link)->next;
    }
    PatchBlock* last = *link;
    if (!last || records <= 0 || records >= last->Capacity())
        return;
    PatchBlock* trimmed = NewBlock(records);
    if (!trimmed)
        return;
    // The records move bytewise and the old block goes without destructors, so each render cache
    // keeps one owner. Pointers into the old block are dead afterwards.
    std::memcpy(static_cast<void*>(trimmed->Records()), last->Records(),
                static_cast<std::size_t>(records) * sizeof(Patch));
    *link = trimmed;
    SystemFreeChunk(last);
}

void SetPatchBlockSource(PatchBlockSource source) {
    // Blocks are released through SystemFreeChunk whatever the source, so a source must hand out
    // memory which that can free.
    blockSource = source ? source : SystemAllocChunk;
}

void ReleaseRenderCaches(PatchBlock* head, std::int32_t count) {
    ForEachPatch(head, count, [](Patch& patch) {
        delete patch.renderCache;
        patch.renderCache = nullptr;
    });
}

void FreePatchList(PatchBlock*& head, std::int32_t count) {
    if (!head)
        return;
    // The caches are reached through the records, so they go before the blocks.
    ReleaseRenderCaches(head, count);
    FreePatchBlocks(head);
}

std::uint32_t PatchCornerKey(ControlPoint* corner) {
    if (corner->flags & CP_HOSTS_HOOKS)
        return corner->StackHead()->cpid;
    return corner->positionOwner ? corner->positionOwner->cpid : corner->cpid;
}

void GetPatchKeys(const Patch& patch, std::uint32_t keys[4]) {
    for (int k = 0; k < 4; ++k)
        keys[k] = PatchCornerKey(patch.corners[k]);
}

void RecordFoundOrderKeys(Patch& patch) {
    std::uint32_t keys[4];
    GetPatchKeys(patch, keys);
    // Exchanging the two neighbours of corner 0 turns the order round and keeps the start: 0, 1,
    // 2, 3 becomes 0, 3, 2, 1, and a three-sided 0, 1, 2 becomes 0, 2, 1.
    if (patch.flags & kPatchReversed) {
        if (patch.IsThreeSided())
            std::swap(keys[1], keys[2]);
        else
            std::swap(keys[1], keys[3]);
    }
    std::copy(keys, keys + 4, patch.keys);
}
