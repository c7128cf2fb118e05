// What ended display lists hand the device, kept after the lists are gone: the vertices and
// instructions of every node their Execute would run, so that the same drawing can be run again
// on a view without filling a list.
#pragma once

#include "display/BufferPreparation.h"
#include "display/KeptPreparation.h"

#include <cstdint>
#include <memory>
#include <vector>

class DisplayList;
class RenderInfo;

class KeptDrawing {
public:
    // Appends what the ended list's Execute would run, node by node. False, keeping nothing of
    // it, when the list is not one of the device's.
    bool Keep(const DisplayList& list);
    // Appends the kept nodes, in the order they were kept, to `batches`; they point into this
    // record, which must outlive their run, and the device keeps their preparation in it.
    void AppendTo(std::vector<ExecuteData>& batches) const;
    bool Empty() const { return nodes_.empty(); }

private:
    // The node's vertices followed by its instructions, and their preparation for the bands
    // of the last run.
    struct Node {
        std::vector<std::uint8_t> bytes;
        std::uint32_t vertexCount;
        std::uint32_t instructionLength;
        std::unique_ptr<KeptPreparation> prepared;
    };
    std::vector<Node> nodes_;
};

// Runs the batches on the view's device buffer in one run, as the lists they came from would
// have run one after another (none of them selects a texture). 0, or 1 when the device failed;
// 0 without a device.
int RunKeptBatches(RenderInfo& view, const std::vector<ExecuteData>& batches);
