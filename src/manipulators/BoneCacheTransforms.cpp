/*
 * Moves a tree of bone caches in place by a matrix, and saves and restores its points. Saving and
 * restoring share one walk and match records to caches purely by position, so the tree must keep
 * its order in between. Restoring writes positions only; base orientations are recomputed when the
 * caches are next transformed. The transform has a walk of its own, because it takes children
 * before parents and can leave out the siblings of the starting cache.
 */
#include "manipulators/BoneCacheTransforms.h"

#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/SegmentCache.h"

#include <cmath>
#include <new>

namespace {

bool IsFiniteMatrix(const Matrix34& m) {
    for (const Vec4& row : m.row)
        if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z) ||
            !std::isfinite(row.w))
            return false;
    return true;
}

// The cache, its first child's chain, then the caches after it, in the snapshot's order.
template <class Visit> void WalkSnapshotOrder(BoneCache* cache, Visit& visit) {
    // If A has child B and next sibling C, and B has child D, the order is A, B, D, C. The visitor
    // is passed by reference so that its running state survives the recursion.
    for (; cache; cache = cache->GetNextSiblingCache()) {
        visit(*cache);
        WalkSnapshotOrder(cache->GetFirstChildCache(), visit);
    }
}

void SaveRecord(BoneCache& cache, BoneCacheSnapshotRecord& record) {
    record.pivot = cache.pivot;
    record.end = cache.end;
    record.rollHandle = cache.rollHandle;
    for (int i = 0; i < 8; ++i)
        record.corners[i] = cache.bounds[i];
    if (SegmentCache* segment = cache.AsSegmentCache()) {
        record.pointPositions.reserve(static_cast<std::size_t>(segment->CountCPs()));
        for (ListNode* node = segment->controlPoints; node; node = node->next)
            record.pointPositions.push_back(node->item->position);
    }
}

void TransformOneCache(BoneCache& cache, const Matrix34& m, bool withPoints) {
    cache.pivot = m.TransformPoint(cache.pivot);
    cache.end = m.TransformPoint(cache.end);
    cache.rollHandle = m.TransformPoint(cache.rollHandle);
    // Corners move one by one, so the box can turn with the bone.
    for (Vec3& corner : cache.bounds)
        corner = m.TransformPoint(corner);
    Bone::ComputeBaseOrientation(cache);
    if (withPoints)
        if (SegmentCache* segment = cache.AsSegmentCache())
            TransformSegmentCPs(segment->controlPoints, m);
}

void TransformTree(BoneCache* cache, const Matrix34& m, bool withPoints, bool followSiblings) {
    // The flag limits only the starting level; the recursion passes true, so all children are
    // moved either way.
    for (; cache; cache = followSiblings ? cache->GetNextSiblingCache() : nullptr) {
        TransformTree(cache->GetFirstChildCache(), m, withPoints, true);
        TransformOneCache(*cache, m, withPoints);
    }
}

} // namespace

std::unique_ptr<BoneCacheSnapshot> SaveBoneCacheSnapshot(BoneCache* cache) {
    try {
        auto snapshot = std::make_unique<BoneCacheSnapshot>();
        // Each record is filled before the next is added, since growing the vector may move the
        // earlier ones. A null cache gives an empty snapshot, not a null one.
        auto save = [&](BoneCache& each) { SaveRecord(each, snapshot->records.emplace_back()); };
        WalkSnapshotOrder(cache, save);
        return snapshot;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void RestoreBoneCacheSnapshot(BoneCache* cache, const BoneCacheSnapshot& snapshot,
                              bool withPoints) {
    std::size_t index = 0;
    auto restore = [&](BoneCache& each) {
        // The tree may have grown since the snapshot; what it did not see stays.
        if (index >= snapshot.records.size())
            return;
        const BoneCacheSnapshotRecord& record = snapshot.records[index++];
        each.pivot = record.pivot;
        each.end = record.end;
        each.rollHandle = record.rollHandle;
        for (int i = 0; i < 8; ++i)
            each.bounds[i] = record.corners[i];
        if (!withPoints)
            return;
        if (SegmentCache* segment = each.AsSegmentCache()) {
            std::size_t point = 0;
            // Stops at the shorter of the two, so points added at the list's tail since the
            // snapshot stay put.
            for (ListNode* node = segment->controlPoints;
                 node && point < record.pointPositions.size(); node = node->next)
                node->item->position = record.pointPositions[point++];
        }
    };
    WalkSnapshotOrder(cache, restore);
}

void TransformBoneCacheTree(BoneCache* cache, const Matrix34& m, bool withPoints,
                            bool followSiblings) {
    // Checked once before the walk, so a bad matrix cannot leave the tree half moved.
    if (IsFiniteMatrix(m))
        TransformTree(cache, m, withPoints, followSiblings);
}

void TransformSegmentCPs(ListNode* points, const Matrix34& m) {
    for (ListNode* node = points; node; node = node->next) {
        ControlPoint* head = node->item;
        // Stacked points move with their head. Transforming them again would double the effect:
        // scaling x = 1 by 2 would give 4 instead of 2. A point whose head is in another list is
        // left to that list.
        if (!head || head->stackPrev)
            continue;
        Vec3 moved = m.TransformPoint(head->position);
        for (ControlPoint* member = head; member; member = member->stackNext) {
            member->position = moved;
            member->Invalidate(0);
        }
    }
}
