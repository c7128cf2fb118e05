// Building, refreshing and releasing the levels of the ray-trace hierarchy.
#include "render/ray/RayScene.h"

#include "choreography/Chor.h"
#include "foundation/MemoryPool.h"
#include "foundation/WorkerThreads.h"
#include "model/ControlPoint.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "model/PointCacheFill.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/PatchBounds.h"
#include "render/RenderInfo.h"
#include "render/RowWorkers.h"
#include "render/SubdivisionStore.h"
#include "render/final/PatchPass.h"
#include "render/ray/FractalPatchBound.h"
#include "render/ray/ParticleSystems.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int16_t kBuildDone = 0;
constexpr std::int16_t kBuildOutOfMemory = 3;
constexpr std::int16_t kBuildNoPatches = 2000;
constexpr float kEmptyBox = 1e8f;
// Box centres closer than this (in doubled units) are dealt alternately.
constexpr float kSmallestSplitSpread = 10.0f;

} // namespace

void PushRenderChild(BinNode*& link, BinNode* object, std::int32_t& childCount) {
    object->nextNode = link;
    link = object;
    ++childCount;
}

void ComputeListBounds(BinNode* list, float minimum[3], float maximum[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = kEmptyBox;
        maximum[axis] = -kEmptyBox;
    }
    for (BinNode* node = list; node; node = node->nextNode) {
        for (int axis = 0; axis < 3; ++axis) {
            if (node->minimum[axis] < minimum[axis])
                minimum[axis] = node->minimum[axis];
            if (node->maximum[axis] > maximum[axis])
                maximum[axis] = node->maximum[axis];
        }
    }
}

int ChooseSplitAxis(BinNode* list, float& splitValue) {
    float smallest[3] = {kEmptyBox, kEmptyBox, kEmptyBox};
    float largest[3] = {-kEmptyBox, -kEmptyBox, -kEmptyBox};
    for (BinNode* node = list; node; node = node->nextNode) {
        for (int axis = 0; axis < 3; ++axis) {
            const float sum = node->minimum[axis] + node->maximum[axis];
            if (sum < smallest[axis])
                smallest[axis] = sum;
            if (sum > largest[axis])
                largest[axis] = sum;
        }
    }
    int chosen = 0;
    float spread = largest[0] - smallest[0];
    for (int axis = 1; axis < 3; ++axis) {
        if (largest[axis] - smallest[axis] > spread) {
            chosen = axis;
            spread = largest[axis] - smallest[axis];
        }
    }
    splitValue = (smallest[chosen] + largest[chosen]) / 2;
    return spread < kSmallestSplitSpread ? 0 : chosen + 1;
}

std::int16_t BuildBoundHierarchy(BinNode& node) {
    if (node.childCount <= kLargestListLevel)
        return kBuildDone;
    BinNode* left = new BinNode;
    BinNode* right = new BinNode;
    if (!left || !right) {
        delete left;
        delete right;
        return kBuildOutOfMemory;
    }
    BinNode* old = node.firstNode;
    float splitValue = 0;
    const int axis = ChooseSplitAxis(old, splitValue);
    node.firstNode = left;
    left->nextNode = right;
    bool toRight = true;
    for (BinNode* object = old; object;) {
        BinNode* next = object->nextNode;
        BinNode* side;
        if (axis == 0) {
            side = toRight ? right : left;
            toRight = !toRight;
        } else {
            const int a = axis - 1;
            side = object->minimum[a] + object->maximum[a] < splitValue ? left : right;
        }
        PushRenderChild(side->firstNode, object, side->childCount);
        object = next;
    }
    ComputeListBounds(left->firstNode, left->minimum, left->maximum);
    ComputeListBounds(right->firstNode, right->minimum, right->maximum);
    if (std::int16_t answer = BuildBoundHierarchy(*left))
        return answer;
    if (std::int16_t answer = BuildBoundHierarchy(*right))
        return answer;
    node.childCount = 2;
    return kBuildDone;
}

namespace {

// The segment whose level a patch's bound joins: that of its first corner, when placed.
Segment* BoundSegmentOf(const Patch& patch) {
    SegmentCache* cache = patch.corners[0]->segment;
    return cache ? cache->GetBoundSegment() : nullptr;
}

// Takes the patch's boundary points into the bound of a patch that has a level to join, and
// boxes the bound.
void BoxPatchBound(PatchBound& bound) {
    bound.geometry->Update();
    const Patch& patch = *bound.geometry->patch;
    PatchPiece::GetBounds(bound.geometry->piece, bound.minimum, bound.maximum);
    GrowBoundsForPatchDisplacement(patch, bound.geometry->piece,
                                   patch.corners[0]->segment->displacementFactor, bound.minimum,
                                   bound.maximum);
}

// A bound per patch, in patch order, with its geometry record naming the patch; empty when
// memory ran out.
std::vector<PatchBound*> MakePatchBounds(FigureCache& model) {
    std::vector<PatchBound*> bounds;
    bounds.reserve(static_cast<std::size_t>(model.patches.count));
    for (std::int32_t i = 0; i < model.patches.count; ++i) {
        PatchBound* bound = new PatchBound;
        if (bound)
            bound->geometry = new PatchGeometry;
        if (!bound || !bound->geometry) {
            delete bound;
            for (PatchBound* made : bounds)
                delete made;
            return {};
        }
        bound->geometry->patch = model.GetPatch(i);
        bounds.push_back(bound);
    }
    return bounds;
}

// The boxing on several threads. While one thread makes the bounds and joins them to their
// levels in patch order (boxes are not read before the levels are split), the others fill the
// points' caches; then the patches whose points the fill made safe to read at once are boxed
// on the workers, and the others after them in patch order on this thread.
std::int16_t BuildPatchBoundsOnWorkers(FigureCache& model, int workers) {
    std::vector<PatchBound*> bounds;
    // 0 for the bound of a patch whose first corner belongs to no placed segment: it has no
    // level to join, but taking its points fills their caches as for the others.
    std::vector<std::uint8_t> linked;
    std::vector<std::uint8_t> filled;
    ForEachTask(2, [&](int task) {
        if (task == 1) {
            FillPatchPointCaches(model, workers - 1, filled);
            return;
        }
        bounds = MakePatchBounds(model);
        linked.assign(bounds.size(), 1);
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            if (Segment* segment = BoundSegmentOf(*bounds[i]->geometry->patch))
                PushRenderChild(segment->firstNode, bounds[i], segment->childCount);
            else
                linked[i] = 0;
        }
    });
    if (bounds.empty())
        return kBuildOutOfMemory;
    const auto count = static_cast<int>(bounds.size());
    ForEachRowChunk(count, workers, std::max(1, count / (workers * 8)), [&](int begin, int end) {
        for (auto i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end); ++i) {
            if (filled[i] && linked[i])
                BoxPatchBound(*bounds[i]);
        }
    });
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        if (filled[i])
            continue;
        if (linked[i])
            BoxPatchBound(*bounds[i]);
        else
            bounds[i]->geometry->Update();
    }
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        if (!linked[i])
            delete bounds[i];
    }
    return kBuildDone;
}

} // namespace

std::int16_t BuildPatchBounds(FigureCache& model, int workers) {
    if (model.patches.count == 0)
        return kBuildNoPatches;
    if (workers > 1)
        return BuildPatchBoundsOnWorkers(model, workers);
    for (std::int32_t i = 0; i < model.patches.count; ++i) {
        PatchBound* bound = new PatchBound;
        if (!bound)
            return kBuildOutOfMemory;
        bound->geometry = new PatchGeometry;
        if (!bound->geometry) {
            delete bound;
            return kBuildOutOfMemory;
        }
        bound->geometry->patch = model.GetPatch(i);
        Segment* segment = BoundSegmentOf(*bound->geometry->patch);
        // A patch whose first corner belongs to no placed segment has no level to join; taking
        // its points still fills their caches.
        if (!segment) {
            bound->geometry->Update();
            delete bound;
            continue;
        }
        BoxPatchBound(*bound);
        PushRenderChild(segment->firstNode, bound, segment->childCount);
    }
    return kBuildDone;
}

bool KeepsRaySubdivisions(const Segment& segment) {
    String extension = segment.GetName().GetExtension();
    return !extension.IsNull() && CompareNoCase(extension.Text(), "PRM") == 0;
}

std::int16_t LinkSegmentBounds(Bone* first, std::int32_t& childCount, BinNode**& tail) {
    for (Bone* bone = first; bone; bone = bone->NextSiblingBone()) {
        if (auto* segment = dynamic_cast<Segment*>(bone)) {
            segment->nextNode = nullptr;
            *tail = segment;
            tail = &segment->nextNode;
            ++childCount;
            segment->keepsRaySubdivisions = KeepsRaySubdivisions(*segment);
            if (std::int16_t answer = BuildBoundHierarchy(*segment))
                return answer;
            ComputeListBounds(segment->firstNode, segment->minimum, segment->maximum);
        }
        if (std::int16_t answer = LinkSegmentBounds(bone->FirstChildBone(), childCount, tail))
            return answer;
    }
    return kBuildDone;
}

void DeleteRayChildren(BinNode*& link) {
    if (!link)
        return;
    DeleteRayHierarchy(link);
    link = nullptr;
}

// "PRM" segments give their bounds up too: the bounds name the patches being replaced.
void DeleteRayHierarchy(BinNode* list) {
    for (BinNode* node = list; node;) {
        BinNode* next = node->nextNode;
        if (node->GetType() == kRenderTypePatchBound) {
            node->Reset();
        } else if (node->firstNode) {
            DeleteRayHierarchy(node->firstNode);
            node->firstNode = nullptr;
            node->childCount = 0;
        }
        node->Release();
        node = next;
    }
}

void DeleteNodesNotOfType(BinNode* list, int type) {
    for (BinNode* node = list; node;) {
        BinNode* next = node->nextNode;
        if (node->GetType() != type) {
            if (node->firstNode)
                DeleteNodesNotOfType(node->firstNode, type);
            node->Release();
        }
        node = next;
    }
}

namespace {

// Recomputes the boxes below the list bottom-up, as they were built: below a segment the
// displacement scale is its factor (and stays for the nodes after it in its list). Collects the
// bounds whose subdivisions go on the way: all but those below segments that keep theirs and go
// on keeping them (a segment no longer named "PRM" gives its kept subdivision up now, before
// pieces that a reset drops could be carved below kept ones).
void UpdateRayTree(BinNode* list, float displacementScale, bool dropping,
                   std::vector<PatchBound*>& subdivided) {
    for (BinNode* node = list; node; node = node->nextNode) {
        bool nodeDropping = dropping;
        if (node->GetType() == kRenderTypeSegment) {
            auto* segment = static_cast<Segment*>(node);
            if (SegmentCache* cache = segment->GetSegmentCache())
                displacementScale = cache->displacementFactor;
            const bool keeps = KeepsRaySubdivisions(*segment);
            nodeDropping = !(segment->keepsRaySubdivisions && keeps);
            segment->keepsRaySubdivisions = keeps;
        }
        if (nodeDropping && node->GetType() == kRenderTypePatchBound &&
            static_cast<PatchBound*>(node)->FirstChild())
            subdivided.push_back(static_cast<PatchBound*>(node));
        if (node->firstNode)
            UpdateRayTree(node->firstNode, displacementScale, nodeDropping, subdivided);
        node->Update(displacementScale);
    }
}

void DropSubdivisions(const std::vector<PatchBound*>& bounds) {
    if (bounds.empty() || ForgetEveryDroppedSubdivision(bounds))
        return;
    for (PatchBound* bound : bounds)
        bound->Reset();
}

} // namespace

void RefreshRayTree(BinNode* list) {
    std::vector<PatchBound*> subdivided;
    UpdateRayTree(list, 1.0f, true, subdivided);
    DropSubdivisions(subdivided);
}

void PurgeRayCaches() {
    RunWithoutQueries([] {
        ForgetAllSubdivisions();
        FreeAllPieceBlocks();
        ResetArena();
    });
}

namespace {

// Below this many patches the boxing stays on one thread: handing it out costs more than it
// saves.
constexpr std::int32_t kPatchesWorthWorkers = 1000;

std::int16_t BuildFigureRayHierarchy(Figure& figure, int workers) {
    FigureCache* model = figure.GetModel();
    if (!model)
        return kBuildDone;
    model->FindPatches();
    model->BindFigure(&figure);
    // A build starts from bare segments: one that ran out of memory may have left bounds on
    // segments it never linked.
    figure.ReleaseRayObjects();
    ForEachBoneInTree(figure.FirstChildBone(), [](Bone* bone) {
        if (auto* segment = dynamic_cast<Segment*>(bone)) {
            DeleteRayChildren(segment->firstNode);
            segment->childCount = 0;
        }
    });
    const int boxingWorkers = model->patches.count >= kPatchesWorthWorkers ? workers : 1;
    if (BuildPatchBounds(*model, boxingWorkers) == kBuildDone) {
        BinNode** tail = &figure.firstNode;
        if (std::int16_t answer =
                LinkSegmentBounds(figure.FirstChildBone(), figure.childCount, tail))
            return answer;
    }
    if (std::int16_t answer = BuildBoundHierarchy(figure))
        return answer;
    ComputeListBounds(figure.firstNode, figure.minimum, figure.maximum);
    if (Chor* scene = dynamic_cast<Chor*>(figure.GetParent()))
        BuildParticleSystems(*scene, figure);
    return kBuildDone;
}

} // namespace

std::int16_t Figure::BuildRayHierarchy() {
    return BuildFigureRayHierarchy(*this, 1);
}

void Figure::UpdateRayBounds() {
    if (FigureCache* model = GetModel())
        model->BindFigure(this);
    RefreshRayTree(firstNode);
    ComputeListBounds(firstNode, minimum, maximum);
}

void Figure::FindPatchesAndRayBounds(const RenderInfo& context) {
    FigureCache* model = GetModel();
    if (!model || !context.HasFlag(kRenderFinal))
        return;
    const int workers = PassWorkerCount(context);
    model->FindPatches(workers);
    if (firstNode)
        UpdateRayBounds();
    else
        BuildFigureRayHierarchy(*this, workers);
}

void Figure::ReleaseRayObjects() {
    // Particle systems name the bounds that go.
    if (Chor* scene = dynamic_cast<Chor*>(GetParent()))
        RemoveParticleSystems(*scene, this);
    DeleteRayChildren(firstNode);
    childCount = 0;
}

std::int16_t Chor::BuildRayScene() {
    ReleaseRayLevel();
    rayHoldsCutter = false;
    BinNode** tail = &firstNode;
    for (Figure* figure = firstFigure; figure; figure = figure->nextFigure) {
        BinNode* part = figure;
        part->nextNode = nullptr;
        *tail = part;
        tail = &part->nextNode;
        ++childCount;
        FigureCache* model = figure->GetModel();
        if (model && (model->modelFlags & kModelHasBooleans))
            rayHoldsCutter = true;
    }
    if (std::int16_t answer = BuildBoundHierarchy(*this))
        return answer;
    ComputeListBounds(firstNode, minimum, maximum);
    RebuildParticleHierarchies(*this);
    return kBuildDone;
}

void Chor::ReleaseRayLevel() {
    DeleteNodesNotOfType(firstNode, kRenderTypeFigure);
    firstNode = nullptr;
    childCount = 0;
}
