// A render takes the cache records of the points it draws before it draws anything: without
// memory for them it fails, says so, and leaves the model as it was; no two points ever share a
// record.
#include "TestSupport.h"
#include "ViewDrawing.h"

#include "foundation/StringMessages.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "platform/ids/StringIds.h"

#include <gtest/gtest.h>

#include <set>

TEST(PointCacheRender, ADrawWithoutMemoryForThePointsFailsSaysSoAndChangesNothing) {
    HeadlessHost& host = FreshHost();
    ViewDrawingRequest request;
    request.file = ExamplePath("Box.mdl").string();
    request.width = 160;
    request.height = 120;
    request.workers = 1;
    InteractiveView view;
    std::string error;
    ASSERT_TRUE(view.Open(request, error)) << error;
    FigureCache& model = *view.ShownFigure()->GetModel();
    // A spline added as the user adds one: its points have no records yet.
    SegmentCache* segment = model.splines->item->segment;
    AppendListNode(model.splines);
    ListNode* added = model.splines;
    while (added->next)
        added = added->next;
    added->item = model.InsertCPAfter(nullptr, Vec3(2, 3, 4), false);
    ControlPoint* second = model.InsertCPAfter(added->item, Vec3(6, 7, 4), false);
    segment->AssignCP(added->item);
    segment->AssignCP(second);
    auto records = [&] {
        std::multiset<std::uint32_t> taken;
        ForEachModelPoint(model.splines,
                          [&](ControlPoint* point) { taken.insert(point->cacheRecord); });
        return taken;
    };
    const std::size_t points = records().size();
    const std::size_t bare = records().count(kNoCacheRecord);
    ASSERT_GE(bare, 2u);
    const std::size_t inUse = PointCacheRecordsInUse();

    FailNextPointCacheTakes(1);
    ViewPicture picture;
    EXPECT_FALSE(view.Draw(picture, error));
    EXPECT_EQ(records().count(kNoCacheRecord), bare);
    EXPECT_EQ(PointCacheRecordsInUse(), inUse);
    const auto messages = host.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, LoadStringCopy(kStringOutOfMemory).CStr());

    // With memory the same view draws, each point with a record of its own.
    EXPECT_TRUE(view.Draw(picture, error)) << error;
    const std::multiset<std::uint32_t> taken = records();
    EXPECT_EQ(taken.count(kNoCacheRecord), 0u);
    EXPECT_EQ(std::set<std::uint32_t>(taken.begin(), taken.end()).size(), points);
}
