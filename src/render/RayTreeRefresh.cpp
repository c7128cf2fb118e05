// One walk over a figure's hierarchy on the calling thread, then its boxes on the workers.
#include "render/RayTreeRefresh.h"

#include "foundation/WorkerThreads.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/PatchBounds.h"
#include "render/RayScene.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace {

// A subtree of up to this many patch bounds is finished by one worker: a few dozen subtrees for
// a large model, one for a small one.
constexpr std::int32_t kRefreshBoundsPerSubtree = 256;

// A node with the displacement scale its update takes.
struct RefreshNode {
    BinNode* node;
    float displacementScale;
};

struct RefreshPlan {
    // Bounds whose subdivisions go.
    std::vector<PatchBound*> subdivided;
    // Subtrees that one worker finishes whole.
    std::vector<RefreshNode> subtrees;
    // The nodes above them, children before parents.
    std::vector<RefreshNode> upper;
};

// Walks the list as a serial update does: a segment takes its displacement factor (which holds
// for the nodes after it in its list too) and whether it keeps subdivisions, and every patch
// bound reads its patch's points. Collects the subdivisions that go, and splits the tree into
// subtrees of at most kRefreshBoundsPerSubtree bounds and the nodes above them. Answers the
// number of patch bounds below the list.
std::int32_t PlanRefresh(BinNode* list, float displacementScale, bool dropping, RefreshPlan& plan) {
    std::int32_t total = 0;
    for (BinNode* node = list; node; node = node->nextNode) {
        bool nodeDropping = dropping;
        if (node->GetType() == kRenderTypeSegment) {
            auto* segment = static_cast<Segment*>(node);
            if (SegmentCache* cache = segment->GetSegmentCache())
                displacementScale = cache->displacementFactor;
            // A segment no longer named "PRM" gives its kept subdivision up now, before pieces
            // that a reset drops could be carved below kept ones.
            const bool keeps = KeepsRaySubdivisions(*segment);
            nodeDropping = !(segment->keepsRaySubdivisions && keeps);
            segment->keepsRaySubdivisions = keeps;
        }
        const std::size_t firstSubtree = plan.subtrees.size();
        std::int32_t bounds = 0;
        if (node->GetType() == kRenderTypePatchBound) {
            auto* bound = static_cast<PatchBound*>(node);
            bound->geometry->ReadSegmentPoints();
            if (nodeDropping && bound->FirstChild())
                plan.subdivided.push_back(bound);
            bounds = 1;
        } else if (node->firstNode) {
            bounds = PlanRefresh(node->firstNode, displacementScale, nodeDropping, plan);
        }
        if (bounds <= kRefreshBoundsPerSubtree) {
            // The node's subtree is small: it takes the place of the subtrees below it.
            plan.subtrees.resize(firstSubtree);
            plan.subtrees.push_back({node, displacementScale});
        } else {
            plan.upper.push_back({node, displacementScale});
        }
        total += bounds;
    }
    return total;
}

void FinishRefreshList(BinNode* list, float displacementScale);

// What the serial update does at the node after its patch points are read.
void FinishRefreshNode(BinNode* node, float displacementScale) {
    if (node->GetType() == kRenderTypePatchBound) {
        static_cast<PatchBound*>(node)->FinishUpdate(displacementScale);
        return;
    }
    if (node->firstNode)
        FinishRefreshList(node->firstNode, displacementScale);
    node->Update(displacementScale);
}

void FinishRefreshList(BinNode* list, float displacementScale) {
    for (BinNode* node = list; node; node = node->nextNode) {
        if (node->GetType() == kRenderTypeSegment) {
            if (SegmentCache* cache = static_cast<Segment*>(node)->GetSegmentCache())
                displacementScale = cache->displacementFactor;
        }
        FinishRefreshNode(node, displacementScale);
    }
}

void DropSubdivisions(const std::vector<PatchBound*>& bounds) {
    if (bounds.empty() || ForgetEveryDroppedSubdivision(bounds))
        return;
    for (PatchBound* bound : bounds)
        bound->Reset();
}

} // namespace

void RefreshRayTree(BinNode* list, int workers) {
    RefreshPlan plan;
    PlanRefresh(list, 1.0f, true, plan);
    DropSubdivisions(plan.subdivided);
    const int subtreeCount = static_cast<int>(plan.subtrees.size());
    workers = std::clamp(workers, 1, std::max(subtreeCount, 1));
    if (workers == 1) {
        for (const RefreshNode& subtree : plan.subtrees)
            FinishRefreshNode(subtree.node, subtree.displacementScale);
    } else {
        std::atomic<int> next{0};
        ForEachTask(workers, [&](int) {
            for (int i = next++; i < subtreeCount; i = next++)
                FinishRefreshNode(plan.subtrees[static_cast<std::size_t>(i)].node,
                                  plan.subtrees[static_cast<std::size_t>(i)].displacementScale);
        });
    }
    for (const RefreshNode& node : plan.upper)
        node.node->Update(node.displacementScale);
}
