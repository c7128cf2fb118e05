// Moving a stored bone with every bone below it, and optionally the control points they own,
// by one matrix; and the snapshot that lets a drag start each step again from button down.
#pragma once

#include "foundation/Matrix.h"

#include <memory>
#include <vector>

class BoneCache;
struct ListNode;

struct BoneCacheSnapshotRecord {
    Vec3 pivot;
    Vec3 end;
    Vec3 rollHandle;
    Vec3 corners[8];
    // The control-point positions of a segment's list, in list order; empty for other caches.
    std::vector<Vec3> pointPositions;
};

// One record per cache: the cache, its descendants, then the caches following it among its
// siblings with theirs, each cache before its children.
struct BoneCacheSnapshot {
    std::vector<BoneCacheSnapshotRecord> records;
};

// Null when memory runs out.
std::unique_ptr<BoneCacheSnapshot> SaveBoneCacheSnapshot(BoneCache* cache);
// Writes the saved values back in the same walk; the control points only `withPoints`, and
// without invalidating them.
void RestoreBoneCacheSnapshot(BoneCache* cache, const BoneCacheSnapshot& snapshot, bool withPoints);
// Moves the cache and its subtree (and with `followSiblings` the caches after it with theirs)
// by `m`, children before parents, recomputing each base orientation; `withPoints` moves the
// segments' control points too. A matrix that is not finite moves nothing.
void TransformBoneCacheTree(BoneCache* cache, const Matrix34& m, bool withPoints,
                            bool followSiblings);
// Moves each point of the list that heads its stack, and the points stacked below it with it.
void TransformSegmentCPs(ListNode* points, const Matrix34& m);
