// Kept display-list nodes and their run.
#include "display/KeptDrawing.h"

#include "display/D3DDisplayList.h"
#include "display/D3DGABuffer.h"
#include "display/ExecuteFormat.h"
#include "render/RenderInfo.h"

#include <atomic>

// Copies the vertices and instructions of a list's runnable nodes into compact blocks, so they no
// longer depend on the list. The blocks are later described as batches that point into them, and
// the view's device buffer runs those in one call. Each block carries its own preparation, reused
// between runs.
std::uint64_t NewKeptPreparationSerial() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough: the numbers need only differ, and order no other memory.
    return next.fetch_add(1, std::memory_order_relaxed);
}

bool KeptDrawing::Keep(const DisplayList& list) {
    const auto* deviceList = dynamic_cast<const D3DDisplayList*>(&list);
    if (!deviceList)
        return false;
    // The nodes Execute runs, in its order.
    for (const DisplayListNode* link = list.firstNode; link; link = link->next) {
        // The cast relies on the list having passed the device check above.
        const auto* node = static_cast<const D3DDisplayListNode*>(link);
        if (node->buffer.empty() || node->vertexCount == 0 || node->locked)
            continue;
        // The unused gap before instructionStart is dropped: with 3 vertices of 32 bytes, the
        // copy's instructions start at byte 96.
        const std::size_t vertexBytes = static_cast<std::size_t>(node->vertexCount) * kVertexBytes;
        const auto instructions = node->buffer.begin() + node->instructionStart;
        Node kept;
        kept.bytes.reserve(vertexBytes +
                           static_cast<std::size_t>(node->instructionEnd - node->instructionStart));
        kept.bytes.assign(node->buffer.begin(), node->buffer.begin() + vertexBytes);
        kept.bytes.insert(kept.bytes.end(), instructions,
                          node->buffer.begin() + node->instructionEnd);
        kept.vertexCount = static_cast<std::uint32_t>(node->vertexCount);
        kept.instructionLength =
            static_cast<std::uint32_t>(node->instructionEnd - node->instructionStart);
        // Held by pointer, so the address handed out in a batch survives nodes_ growing and moving
        // its elements.
        kept.prepared = std::make_unique<KeptPreparation>();
        nodes_.push_back(std::move(kept));
    }
    return true;
}

void KeptDrawing::AppendTo(std::vector<ExecuteData>& batches) const {
    for (const Node& node : nodes_) {
        const auto vertexBytes = static_cast<std::uint32_t>(node.vertexCount * kVertexBytes);
        batches.push_back({node.bytes.data(), node.bytes.size(), node.vertexCount, vertexBytes,
                           node.instructionLength, node.prepared.get()});
    }
}

int RunKeptBatches(RenderInfo& view, const std::vector<ExecuteData>& batches) {
    auto* buffer = dynamic_cast<D3DGABuffer*>(view.renderBuffer);
    if (!buffer || !buffer->Device() || batches.empty())
        return 0;
    return buffer->ExecuteBatches(batches) == kDeviceOk ? 0 : 1;
}
