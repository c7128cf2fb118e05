// The blocks that hold a model's patch records: indexing, growing and releasing the chain.
#include "model/Patch.h"

#include "foundation/MemoryPool.h"
#include "model/ControlPoint.h"
#include "render/PatchRenderCache.h"

namespace {

constexpr std::size_t kFullBlockSize = sizeof(PatchBlock) + kPatchesPerBlock * sizeof(Patch);

PatchBlock* NewFullBlock() {
    auto* block = static_cast<PatchBlock*>(SystemAllocChunk(kFullBlockSize));
    if (block)
        block->size = kFullBlockSize;
    return block;
}

} // namespace

Patch* GetPatchInList(PatchBlock* head, std::int32_t index) {
    PatchBlock* block = head;
    for (std::int32_t first = kPatchesPerBlock; first <= index; first += kPatchesPerBlock)
        block = block->next;
    return block->Records() + index % kPatchesPerBlock;
}

Patch* GetPatchSlot(PatchBlock*& head, std::int32_t index) {
    if (index < 0)
        return nullptr;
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
    return position < block->Capacity() ? block->Records() + position : nullptr;
}

void FreePatchBlocks(PatchBlock*& head) {
    while (PatchBlock* block = head) {
        head = block->next;
        SystemFreeChunk(block);
    }
}

void FreePatchList(PatchBlock*& head, std::int32_t count) {
    if (!head)
        return;
    ForEachPatch(head, count, [](Patch& patch) {
        delete patch.renderCache;
        patch.renderCache = nullptr;
    });
    FreePatchBlocks(head);
}

std::uint32_t PatchCornerKey(ControlPoint* corner) {
    if (corner->flags & CP_HOSTS_HOOKS)
        return corner->StackHead()->cpid;
    return corner->positionOwner ? corner->positionOwner->cpid : corner->cpid;
}
