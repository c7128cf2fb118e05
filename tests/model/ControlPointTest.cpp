// Control points: stacks and their owners, hooks, invalidation, the Peak and Smooth edits, and
// destruction that leaves no list pointing at a destroyed point.
#include "ModelTestSupport.h"

#include "foundation/MemoryPool.h"
#include "model/ControlPointBlock.h"
#include "model/GroupObject.h"
#include "model/SplineEditing.h"
#include "render/interactive/InterfaceRenderInfo.h"

namespace {

// Builds splines in a TestModel, joins points into stacks, runs one edit and checks that links,
// position owners, flags and lists still agree. Invalidation is observed through worldStamp, which
// goes down by one with each call, so the difference from a noted stamp is a count. Converting or
// unlinking destroys the old point, so its values are read beforehand and later checks go through
// its replacement or its neighbours. The block tests compare the pool total before and after,
// which balances only once every point they made has been deleted.
TEST(ControlPoint, NewPointsTrustNoCache) {
    TestModel fixture;
    std::uint32_t counter = fixture.Model().controlPointCounter;
    ControlPoint* point = fixture.Model().InsertCPAfter(nullptr, {0, 0, 0}, false);
    EXPECT_EQ(point->serial, counter);
    EXPECT_EQ(fixture.Model().controlPointCounter, counter + 1);
    EXPECT_NE(point->worldStamp, fixture.segment->worldGeneration);
    EXPECT_EQ(point->segment, nullptr);
    DeleteControlPoint(point);

    HookControlPoint* read = new HookControlPoint;
    EXPECT_EQ(read->flags, CP_HOOK);
    // This constructor is given no model, so there is no counter to draw a serial from and it
    // stays 0.
    EXPECT_EQ(read->serial, 0u);
    EXPECT_EQ(read->worldStamp, kStaleWorldStamp);
    DeleteControlPoint(read);
}

TEST(ControlPoint, PointsMadeFromABlockAreDeletedOneByOneAndTheBlockGoesLast) {
    FigureCache model;
    // Taken after the model is built, so that the model's own memory does not enter the balance.
    const std::size_t before = GetPoolTotal();
    std::vector<ControlPoint*> points;
    {
        // The block object leaves scope before any point is deleted, so the storage has to outlive
        // it for as long as points remain. Hooks are mixed in at 3, 10, 17 and so on, so deletion
        // meets both kinds of point.
        const ControlPointBlock block(1000);
        for (int i = 0; i < 1001; ++i)
            points.push_back(i % 7 == 3 ? new HookControlPoint : new ControlPoint(model));
    }
    for (ControlPoint* point : points) {
        EXPECT_EQ(point->next, nullptr);
        EXPECT_EQ(point->stackNext, nullptr);
        EXPECT_EQ(point->position.x, 0);
    }
    // Every other point first, then the rest from the back: the block lives while any does.
    for (std::size_t i = 0; i < points.size(); i += 2)
        DeleteControlPoint(points[i]);
    // With 1001 points the first loop takes the even indices, 0 to 1000. This one runs 999, 997
    // and so on down to 3, and stops at 1, which leaves points[1] alive and keeps the unsigned
    // index from wrapping.
    for (std::size_t i = points.size() - 2; i > 1; i -= 2)
        DeleteControlPoint(points[i]);
    EXPECT_GT(GetPoolTotal(), before);
    // The last point must still be writable after all its neighbours are gone; deleting it then
    // brings the total back to where it began.
    points[1]->position = Vec3(1, 2, 3);
    DeleteControlPoint(points[1]);
    EXPECT_EQ(GetPoolTotal(), before);
}

// A reader's scope: each reservation opens a larger block when the open one is short, hooks
// come from the pool, and every block goes back once its points are deleted.
TEST(ControlPoint, AScopeOpensGrowingBlocksAndGivesEveryOneBack) {
    FigureCache model;
    const std::size_t before = GetPoolTotal();
    std::vector<ControlPoint*> points;
    {
        ControlPointBlock scope;
        // Small counts follow large ones, so a reservation may meet an open block with room to
        // spare as well as one that is too short. Every count of two or more includes one hook,
        // the count of 1 none.
        for (std::size_t count : {3u, 70u, 1u, 300u, 5000u, 2u}) {
            scope.Reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                points.push_back(i == 1 ? new HookControlPoint : new ControlPoint(model));
        }
    }
    EXPECT_GT(GetPoolTotal(), before);
    for (ControlPoint* point : points) {
        EXPECT_EQ(point->prev, nullptr);
        EXPECT_EQ(point->bias1.x, 0);
        // Writing to every point after the scope has closed shows that the storage now depends on
        // the points and not on the scope.
        point->position = Vec3(1, 2, 3);
    }
    for (ControlPoint* point : points)
        DeleteControlPoint(point);
    EXPECT_EQ(GetPoolTotal(), before);
}

// A reader that expects its splines to be alike takes one block for all of them, and a guess
// beyond the largest block takes no more than that block.
TEST(ControlPoint, AnExpectedCountOpensOneBlockForAllThePointsUpToTheLargest) {
#ifndef VESK_USE_POOLS
    GTEST_SKIP() << "without the pools every point is a block of its own";
#endif
    FigureCache model;
    const std::size_t before = GetPoolTotal();
    std::vector<ControlPoint*> points;
    {
        ControlPointBlock scope;
        constexpr std::size_t kSplines = 30, kPointsEach = 100;
        for (std::size_t left = kSplines; left > 0; --left) {
            // The first argument is what this spline needs now, the second the guess for all the
            // points still to come, this spline included: 3000 on the first pass, 100 on the last.
            scope.Reserve(kPointsEach, kPointsEach * left);
            for (std::size_t i = 0; i < kPointsEach; ++i)
                points.push_back(new ControlPoint(model));
        }
    }
    const std::ptrdiff_t stride =
        reinterpret_cast<char*>(points[1]) - reinterpret_cast<char*>(points[0]);
    // One block means one even run of addresses. If a second block had been opened, the distance
    // would change at its first point, and the assertion names that index.
    for (std::size_t i = 1; i < points.size(); ++i)
        ASSERT_EQ(reinterpret_cast<char*>(points[i]) - reinterpret_cast<char*>(points[i - 1]),
                  stride)
            << "point " << i;
    {
        ControlPointBlock scope;
        // Only five points are needed, but the guess is 2 to the 40th. The shift is done in
        // std::size_t because an int could not hold it.
        scope.Reserve(5, std::size_t{1} << 40);
        points.push_back(new ControlPoint(model));
        // The 3000 points made above are still alive and count here too, so the limit of 16 MiB
        // covers their block and the new one together.
        EXPECT_LT(GetPoolTotal() - before, std::size_t{16} << 20);
    }
    for (ControlPoint* point : points)
        DeleteControlPoint(point);
    EXPECT_EQ(GetPoolTotal(), before);
}

TEST(ControlPoint, StaleCachesStayStaleAfterManyAdvances) {
    TestModel fixture;
    auto points = fixture.AddSpline({{1, 2, 0}});
    ModelRenderInfo view;
    // This first read fills the cache. The screen's y axis points the other way, so (1, 2) becomes
    // (1, -2).
    ExpectNear(*points[0]->GetScreenPosition(view), {1, -2, 0});
    // Written straight into the field with no Invalidate, so only the segment's generation can
    // tell that the cached screen position is old.
    points[0]->position = Vec3(5, 5, 0);
    // 256 new views: a counter of the stored width would be back where the cache was made.
    fixture.segment->screenGeneration += 256;
    ExpectNear(*points[0]->GetScreenPosition(view), {5, -5, 0});
}

TEST(ControlPoint, StackOwnersFollowTheHeadRule) {
    TestModel fixture;
    auto a = fixture.AddSpline({{0, 0, 0}, {4, 0, 0}});
    auto b = fixture.AddSpline({{0, 0, 0}, {0, 4, 0}});
    auto c = fixture.AddSpline({{0, 0, 0}, {0, 0, 4}});
    auto hooked1 = fixture.AddSpline({{1, 0, 0}, {1, 1, 0}});
    auto hooked2 = fixture.AddSpline({{1, 0, 0}, {1, -1, 0}});
    // Conversion destroys the point it is given, so from here on hooked1[0] must not be used and
    // h1 stands in its place.
    HookControlPoint* h1 = ConvertToHook(hooked1[0], 0.25f);
    HookControlPoint* h2 = ConvertToHook(hooked2[0], 0.5f);

    // Plain members follow the head; the last non-hook before hooks hosts them.
    Stack({a[0], b[0], h1, h2, c[0]});
    EXPECT_EQ(a[0]->positionOwner, a[0]);
    EXPECT_FALSE(a[0]->flags & CP_HOSTS_HOOKS);
    EXPECT_EQ(b[0]->positionOwner, b[0]);
    EXPECT_TRUE(b[0]->flags & CP_HOSTS_HOOKS);
    EXPECT_EQ(h1->positionOwner, h1);
    EXPECT_EQ(h2->positionOwner, h2);
    // Hooks in between do not break the chain to the head: c[0] comes after them and still follows
    // a[0], not the host b[0].
    EXPECT_EQ(c[0]->positionOwner, a[0]);
    EXPECT_EQ(b[0]->HookHost(), b[0]);
    EXPECT_EQ(h2->HookHost(), b[0]);
    EXPECT_EQ(c[0]->StackHead(), a[0]);

    // A stacked point answers its head's position, whatever its own field holds.
    c[0]->position = Vec3(9, 9, 9);
    ExpectNear(*c[0]->GetWorldPosition(), {0, 0, 0});

    // Rebuilt from any member after the hooks leave, the host hosts nothing.
    b[0]->stackNext = c[0];
    c[0]->stackPrev = b[0];
    // Both links of each hook are cleared, so neither hook leads back into the stack it has left.
    h1->stackPrev = h1->stackNext = nullptr;
    h2->stackPrev = h2->stackNext = nullptr;
    UpdateSplineStartLinks(c[0]);
    EXPECT_FALSE(b[0]->flags & CP_HOSTS_HOOKS);
    // b[0] owned its position only while it hosted hooks; as a plain member it follows the head
    // again.
    EXPECT_EQ(b[0]->positionOwner, a[0]);
    EXPECT_EQ(c[0]->positionOwner, a[0]);
}

TEST(ControlPoint, HookConversionTakesThePointsPlace) {
    TestModel fixture;
    FigureCache& model = fixture.Model();
    auto spline = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    auto crossing = fixture.AddSpline({{2, 0, 0}, {2, 1, 0}});
    ControlPoint* end = spline[2];
    Stack({end, crossing[0]});
    // Two bits that mark caches as valid and one other bit. The hook must drop the first two,
    // whose caches belonged to the old point, and keep the third.
    end->flags |= CP_SCREEN_VALID | CP_IN_TANGENT_VALID | 0x100;
    // Read now because the conversion destroys end.
    const std::uint32_t cpid = end->cpid, serial = end->serial;
    GroupObject* group = new GroupObject;
    model.AppendChild(group);
    AddCPToList(group->controlPoints, end, false);

    HookControlPoint* hook = ConvertToHook(end, 0.5f);
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook->hookParameter, 0.5f);
    EXPECT_EQ(hook->cpid, cpid);
    EXPECT_EQ(hook->serial, serial);
    EXPECT_EQ(hook->flags & (CP_HOOK | CP_SCREEN_VALID | CP_IN_TANGENT_VALID | 0x100),
              CP_HOOK | 0x100u);
    EXPECT_EQ(spline[1]->next, hook);
    EXPECT_EQ(hook->prev, spline[1]);
    EXPECT_EQ(crossing[0]->stackPrev, hook);
    // The hook takes over the stack place as well as the spline place, so it is linked from both
    // sides.
    EXPECT_EQ(hook->stackNext, crossing[0]);
    // The stack's owners no longer name the destroyed point.
    EXPECT_EQ(crossing[0]->positionOwner, hook);
    EXPECT_EQ(hook->segment, fixture.segment);
    EXPECT_TRUE(hook->IsInList(fixture.segment->controlPoints));
    // Three points and two points: the hook replaces one and adds none.
    EXPECT_EQ(fixture.segment->CountCPs(), 5);
    // The group held only this point. The hook is not put in its place, so the list ends up empty.
    EXPECT_EQ(group->controlPoints, nullptr);

    // A spline's first point: the spline's node holds the hook now.
    auto other = fixture.AddSpline({{5, 0, 0}, {6, 0, 0}});
    ListNode* node = fixture.NodeOf(other[0]);
    HookControlPoint* first = ConvertToHook(other[0], 0.75f);
    // The node is looked up before the conversion, so this shows that the same node was changed
    // and not replaced.
    EXPECT_EQ(node->item, first);
    EXPECT_EQ(other[1]->prev, first);
}

TEST(ControlPoint, AHookIsPlacedOnItsHostCurve) {
    TestModel fixture;
    auto host = fixture.AddSpline({{0, 0, 0}, {3, 0, 0}});
    auto hooked = fixture.AddSpline({{9, 9, 9}, {1.5f, 3, 0}});
    HookControlPoint* hook = ConvertToHook(hooked[0], 0.5f);
    Stack({host[0], hook});
    // Handles at thirds: a straight segment traversed evenly.
    PrimeTangents(host[0], {-3, 0, 0}, {-3, 0, 0});
    PrimeTangents(host[1], {-3, 0, 0}, {-3, 0, 0});

    ExpectNear(*hook->GetWorldPosition(), {1.5f, 0, 0});
    // The host curve has its control points at x = 0, 1, 2, 3. Splitting it at 0.5 gives 0, 0.5,
    // 1, 1.5 for the piece before the hook and 1.5, 2, 2.5, 3 for the tail. The four handles are
    // the inner values, and the hook sits at the shared 1.5, whatever its own position field held.
    ExpectNear(hook->pieceStartHandle, {0.5f, 0, 0});
    ExpectNear(hook->pieceEndHandle, {1, 0, 0});
    ExpectNear(hook->tailStartHandle, {2, 0, 0});
    ExpectNear(hook->tailEndHandle, {2.5f, 0, 0});
}

TEST(ControlPoint, InvalidateRequests) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}});
    ControlPoint* point = points[0];
    struct Case {
        int request;
        bool redraw;
        bool evaluatesModifiers;
    };
    // 1 wins over 2, 4 over 8; a request without either bit leaves the state alone.
    const Case cases[] = {{3, true, false}, {2, false, false}, {1, true, false}, {12, true, false},
                          {8, true, true},  {0, true, true},   {6, false, false}};
    // The rows share one point and one segment and must run in this order. Request 0 expects true
    // and true only because request 8 left them so, and request 8 keeps the redraw flag that
    // request 1 had set.
    for (const Case& c : cases) {
        // Set again for each row, since the previous request has cleared the tangent and screen
        // bits.
        point->flags |= CP_BASE_TANGENTS_VALID | CP_SCREEN_CACHE_BITS | CP_POSITION_VALID;
        std::uint32_t stamp = point->worldStamp;
        point->Invalidate(c.request);
        EXPECT_EQ(bool(point->flags & CP_REDRAW), c.redraw) << c.request;
        EXPECT_EQ(fixture.segment->EvaluatesModifiers(), c.evaluatesModifiers) << c.request;
        EXPECT_FALSE(point->flags & (CP_BASE_TANGENTS_VALID | CP_SCREEN_CACHE_BITS));
        // The position cache goes through the stamp.
        EXPECT_TRUE(point->flags & CP_POSITION_VALID);
        // One step down per call, whatever the request; InvalidationCounter relies on this.
        EXPECT_EQ(point->worldStamp, stamp - 1);
    }
}

// How many times each point was invalidated since its stamp was noted.
struct InvalidationCounter {
    std::vector<std::pair<ControlPoint*, std::uint32_t>> noted;
    void Note(std::initializer_list<ControlPoint*> points) {
        for (ControlPoint* point : points)
            noted.push_back({point, point->worldStamp});
    }
    std::uint32_t Count(ControlPoint* point) const {
        for (auto& [p, stamp] : noted) {
            // The stamp counts down, so the noted value comes first. The subtraction is unsigned
            // and gives the right count even if the stamp has passed zero.
            if (p == point)
                return stamp - point->worldStamp;
        }
        // A point that was never noted gives a value no test expects, so a forgotten Note fails
        // instead of passing as 0.
        return ~0u;
    }
};

TEST(ControlPoint, AListedStackIsInvalidatedOnce) {
    TestModel fixture;
    auto head = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    auto upper = fixture.AddSpline({{0, 0, 0}, {0, 1, 0}});
    auto lower = fixture.AddSpline({{0, 0, 0}, {0, 0, 1}});
    auto far = fixture.AddSpline({{5, 5, 5}});
    Stack({head[0], upper[0], lower[0]});
    ListNode* list = nullptr;
    // Two members of the same stack are listed, but not its head, so the stack can be reached
    // twice and the head only through the others.
    AddCPToList(list, lower[0], false);
    AddCPToList(list, upper[0], false);

    InvalidationCounter counter;
    counter.Note({head[0], upper[0], lower[0], head[1], upper[1], lower[1], far[0]});
    InvalidateCPListWithNeighbours(list, 0);
    // The second point of each spline is a neighbour of the stack and must also be counted once,
    // not once per listed member.
    for (ControlPoint* point : {head[0], upper[0], lower[0], head[1], upper[1], lower[1]})
        EXPECT_EQ(counter.Count(point), 1u);
    EXPECT_EQ(counter.Count(far[0]), 0u);
    FreeCPList(list);
}

TEST(ControlPoint, StackAndNeighbourInvalidation) {
    TestModel fixture;
    auto a = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    auto b = fixture.AddSpline({{2, 0, 0}, {2, 1, 0}, {2, 2, 0}});
    Stack({a[2], b[0]});
    InvalidationCounter counter;
    counter.Note({a[0], a[1], a[2], a[3], a[4], a[5], b[0], b[1], b[2]});
    // Started from b[0], the second member, so the points of a are reached only through the stack.
    b[0]->InvalidateStackAndNeighbours();
    // Every member, its next point, the point after that only when it ends its spline, its
    // previous point and the one before.
    const std::pair<ControlPoint*, std::uint32_t> expected[] = {{a[0], 1}, {a[1], 1}, {a[2], 1},
                                                                {a[3], 1}, {a[4], 0}, {a[5], 0},
                                                                {b[0], 1}, {b[1], 1}, {b[2], 1}};
    // From a[2], a[3] is next, but a[4] is not the end of its spline and stays untouched. From
    // b[0], b[1] is next and b[2] ends its spline, so it is included. Backwards, both a[1] and
    // a[0] are taken.
    for (auto [point, count] : expected)
        EXPECT_EQ(counter.Count(point), count) << Show(point->position);
}

TEST(ControlPoint, PeakAndSmooth) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    ControlPoint* point = points[0];
    point->flags &= ~CP_SMOOTH;
    // The two biases differ so that the direction of the copy shows: Smooth overwrites bias1 with
    // bias2.
    point->bias1 = Vec3(1, 2, 3);
    point->bias2 = Vec3(10, 0, 1);
    ListNode* list = nullptr;
    AddCPToList(list, point, false);
    SmoothCPList(list);
    EXPECT_TRUE(point->flags & CP_SMOOTH);
    EXPECT_TRUE(point->bias1.Equals({10, 0, 1}));
    PeakCPList(list);
    EXPECT_FALSE(point->flags & CP_SMOOTH);
    // Peak only clears the flag; the biases that Smooth made equal stay as they are.
    EXPECT_TRUE(point->bias1.Equals({10, 0, 1}) && point->bias2.Equals({10, 0, 1}));
    FreeCPList(list);
}

TEST(ControlPoint, DestructionLeavesNoListPointingAtThePoint) {
    TestModel fixture;
    FigureCache& model = fixture.Model();
    SegmentCache* second = SegmentCache::SegmentCacheWithName("Bone2");
    second->owner = &model;
    model.AppendChild(second);
    auto ring = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    auto crossing = fixture.AddSpline({{1, 1, 0}, {2, 2, 0}});
    // ring[2] and ring[3] move to the second segment while ring[1] stays in the first, which makes
    // ring[2] a border point of the first.
    second->AssignCP(ring[2]);
    second->AssignCP(ring[3]);
    model.UpdateSegmentBorders();
    // Without this the later walk over the border list would prove nothing, because the point
    // might never have been in it.
    ASSERT_TRUE(ring[2]->IsInList(fixture.segment->borderPoints));
    Stack({ring[2], crossing[0]});
    GroupObject* group = new GroupObject;
    model.AppendChild(group);
    AddCPToList(group->controlPoints, ring[2], true);

    UnlinkCPFromSpline(fixture.NodeOf(ring[0]), ring[2]);
    // Of the two points assigned to this segment only ring[3] is left.
    EXPECT_EQ(second->CountCPs(), 1);
    for (ListNode* node = fixture.segment->borderPoints; node; node = node->next)
        EXPECT_NE(node->item, ring[2]);
    EXPECT_EQ(group->controlPoints, nullptr);
    EXPECT_EQ(crossing[0]->stackPrev, nullptr);
    // With the head gone, the remaining member stands alone and owns its own position.
    EXPECT_EQ(crossing[0]->positionOwner, crossing[0]);
    // The ring closes over the gap, so no link in either direction still leads to the destroyed
    // point.
    EXPECT_EQ(ring[1]->next, ring[3]);
    EXPECT_EQ(ring[3]->prev, ring[1]);
    // Rebuilding the borders reads only live points.
    model.UpdateSegmentBorders();
    EXPECT_EQ(second->CountCPs(), 1);
}

} // namespace
