// The walks over a model's bone definitions visit every segment, whatever groups and paths
// stand between them, at every level: counts, ownership, border lists, depths and deletion.
#include "ModelFileTestSupport.h"

#include "model/GroupObject.h"
#include "model/SegmentCache.h"

#include <map>
#include <set>

namespace {

class SkeletonWalk : public ModelFileTest {};

std::set<std::uint32_t> Identifiers(ListNode* list) {
    std::set<std::uint32_t> identifiers;
    for (ListNode* node = list; node; node = node->next)
        identifiers.insert(node->item->cpid);
    return identifiers;
}

TEST_F(SkeletonWalk, SegmentsBehindGroupsAndPathsAreVisited) {
    FigureCache* model = Load(CopyFixture("MixedChildren.mdl"));
    ASSERT_TRUE(model);
    std::map<std::string, SegmentCache*> segments;
    ForEachBoneCache(model->GetFirstChildCache(), [&](BoneCache* cache) {
        if (SegmentCache* segment = cache->AsSegmentCache())
            segments[segment->GetName().CStr()] = segment;
    });
    ASSERT_EQ(segments.size(), 3u);
    SegmentCache* first = segments["First"];
    SegmentCache* second = segments["Second"];
    SegmentCache* inner = segments["Inner"];
    ASSERT_TRUE(first && second && inner);
    EXPECT_EQ(inner->depth, 1);

    EXPECT_EQ(Identifiers(first->controlPoints), (std::set<std::uint32_t>{1}));
    EXPECT_EQ(Identifiers(second->controlPoints), (std::set<std::uint32_t>{2, 3}));
    EXPECT_EQ(Identifiers(inner->controlPoints), (std::set<std::uint32_t>{4}));
    model->UpdateSegmentBorders();
    EXPECT_EQ(Identifiers(first->borderPoints), (std::set<std::uint32_t>{2}));
    EXPECT_EQ(Identifiers(second->borderPoints), (std::set<std::uint32_t>{1, 4}));
    EXPECT_EQ(Identifiers(inner->borderPoints), (std::set<std::uint32_t>{3}));

    // Deleting the model frees every segment's lists before the points they name (the
    // sanitizer build catches a list that outlives its points).
    delete model;
}

} // namespace
