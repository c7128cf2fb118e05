// A rippled sheet of curved patches rigged with chains of bones, made in memory for the
// benchmarks of posing and playing figures.
#pragma once

#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The name of link `link` of chain `chain`.
inline std::string RiggedSheetBoneName(int chain, int link) {
    // Chain 2, link 7 gives "Bone2_7"; PosedSheetScene::BoneAt finds its bones by the same string.
    return "Bone" + std::to_string(chain) + "_" + std::to_string(link);
}

// A rippled sheet of (side - 1)^2 curved patches rigged with `chains` chains of `links` bones,
// each bone owning the points of its cell.
inline FigureCache* MakeRiggedSheet(int side, int chains, int links) {
    // The caller owns the returned model and must delete it.
    auto* model = new FigureCache;
    std::vector<ControlPoint*> grid;
    auto at = [](int x, int y) {
        return Vec3(float(x), float(y),
                    0.4f * std::sin(1.3f * float(x)) * std::cos(0.9f * float(y)));
    };
    // The first pass lays one spline along x per row. The grid is filled row by row, so the point
    // at (x, y) sits at y * side + x.
    for (int y = 0; y < side; ++y) {
        ListNode* node = AppendListNode(model->splines);
        ControlPoint* last = nullptr;
        for (int x = 0; x < side; ++x) {
            last = model->InsertCPAfter(last, at(x, y), false);
            if (!node->item)
                node->item = last;
            grid.push_back(last);
        }
    }
    // The second pass lays the crossing splines along y at the same positions, so each spot ends
    // up with two points: side 72 makes 10,368.
    for (int x = 0; x < side; ++x) {
        ListNode* node = AppendListNode(model->splines);
        ControlPoint* last = nullptr;
        for (int y = 0; y < side; ++y) {
            last = model->InsertCPAfter(last, at(x, y), false);
            if (!node->item)
                node->item = last;
            ControlPoint* head = grid[static_cast<std::size_t>(y * side + x)];
            // The row's point heads the stack and the column's point follows it; both directions
            // must be linked.
            head->stackNext = last;
            last->stackPrev = head;
            UpdateSplineStartLinks(head);
        }
    }
    MakeBoxCorners(Vec3(0, 0, -1), Vec3(float(side - 1), float(side - 1), 1), model->bounds);
    model->modelFlags |= kModelPatchesStale;
    model->FindPatches();

    // Side 72 with 6 chains of 10 links gives cells 12 wide and 7.2 high.
    const float width = float(side) / chains, height = float(side) / links;
    std::vector<SegmentCache*> cells;
    for (int chain = 0; chain < chains; ++chain) {
        // Each chain starts again from the model, so its first bone is the model's child and later
        // ones nest in the bone before.
        BoneCache* parent = model;
        for (int link = 0; link < links; ++link) {
            SegmentCache* bone =
                SegmentCache::SegmentCacheWithName(RiggedSheetBoneName(chain, link).c_str());
            bone->owner = model;
            // The pivot is midway across the cell at its low y edge. Chain 1, link 2 runs from
            // (18, 14.4, 0) to y 21.6, where link 3 begins.
            bone->pivot = Vec3((float(chain) + 0.5f) * width, float(link) * height, 0);
            bone->end = bone->pivot + Vec3(0, height, 0);
            bone->rollHandle = bone->pivot + Vec3(0, 0, 2);
            if (link > 0)
                bone->boneFlags |= kBoneChained;
            Bone::ComputeBaseOrientation(*bone);
            parent->AppendChild(bone);
            parent = bone;
            // Stored chain by chain, which the index chain * links + link below relies on.
            cells.push_back(bone);
        }
    }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The quotient stays below the count, as 71 / 12 gives 5; the clamp guards against
            // rounding up at the edge.
            const int chain = std::min(chains - 1, int(float(x) / width));
            const int link = std::min(links - 1, int(float(y) / height));
            SegmentCache* owner = cells[static_cast<std::size_t>(chain * links + link)];
            ControlPoint* spot = grid[static_cast<std::size_t>(y * side + x)];
            owner->AssignCP(spot);
            // The stacked point goes to the same bone as its head, so both follow one bone.
            owner->AssignCP(spot->stackNext);
        }
    RecomputeBoneCacheTree(model->GetFirstChildCache());
    return model;
}
