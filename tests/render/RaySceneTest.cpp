// The levels of the ray-trace hierarchy: when a level splits and how its objects are dealt,
// the boxes, the scene level rebuilt every frame, and what goes when models, figures and
// scenes change.
#include "RayTestSupport.h"

#include "../model/PatchTestSupport.h"

#include "animation/FigureUpdate.h"
#include "model/SegmentCache.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Nodes with boxes of the given centres (half-size 0.5), chained in order below `parent`.
struct NodeList {
    // The list is filled from the back because PushRenderChild puts each node in front. Pushing
    // the last centre first leaves the chain in the order of the centres and keeps the parent's
    // childCount in step.
    NodeList(BinNode& parent, const std::vector<Vec3>& centres) {
        for (const Vec3& centre : centres) {
            auto node = std::make_unique<TestNode>();
            const float c[3] = {centre.x, centre.y, centre.z};
            for (int axis = 0; axis < 3; ++axis) {
                node->minimum[axis] = c[axis] - 0.5f;
                node->maximum[axis] = c[axis] + 0.5f;
            }
            nodes.push_back(std::move(node));
        }
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            PushRenderChild(parent.firstNode, it->get(), parent.childCount);
    }
    // The test's nodes belong to it: a release does nothing.
    struct TestNode : BinNode {
        void Release() override {}
    };
    // The nodes are held by pointer, so their addresses stay put while the list grows and the
    // chain can refer to them.
    std::vector<std::unique_ptr<TestNode>> nodes;
};

std::vector<BinNode*> Children(BinNode& node) {
    std::vector<BinNode*> children;
    for (BinNode* child = node.firstNode; child; child = child->nextNode)
        children.push_back(child);
    return children;
}

TEST(RayHierarchy, EightObjectsStayAListNineSplit) {
    BinNode eight;
    NodeList eightNodes(eight, {{0, 0, 0},
                                {20, 0, 0},
                                {40, 0, 0},
                                {60, 0, 0},
                                {80, 0, 0},
                                {100, 0, 0},
                                {120, 0, 0},
                                {140, 0, 0}});
    EXPECT_EQ(BuildBoundHierarchy(eight), 0);
    EXPECT_EQ(eight.childCount, 8);
    // With eight objects the chain is left as it was, down to its first node.
    EXPECT_EQ(eight.firstNode, eightNodes.nodes[0].get());

    BinNode nine;
    NodeList nineNodes(nine, {{0, 0, 0},
                              {20, 0, 0},
                              {40, 0, 0},
                              {60, 0, 0},
                              {80, 0, 0},
                              {100, 0, 0},
                              {120, 0, 0},
                              {140, 0, 0},
                              {160, 0, 0}});
    ASSERT_EQ(BuildBoundHierarchy(nine), 0);
    // The ninth object makes the parent give up its own list: its only children are now the two
    // nodes that hold the objects.
    EXPECT_EQ(nine.childCount, 2);
    auto sides = Children(nine);
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(sides[0]->GetType(), kRenderTypeBinNode);
    // Split at x = 80 (doubled 160): the centre on the split goes right.
    EXPECT_EQ(sides[0]->childCount, 4);
    EXPECT_EQ(sides[1]->childCount, 5);
    // Each side's box wraps its objects: centres 0 to 60 with half-size 0.5 give -0.5 to 60.5, and
    // centres 80 to 160 give 79.5 to 160.5.
    EXPECT_FLOAT_EQ(sides[0]->minimum[0], -0.5f);
    EXPECT_FLOAT_EQ(sides[0]->maximum[0], 60.5f);
    EXPECT_FLOAT_EQ(sides[1]->minimum[0], 79.5f);
    EXPECT_FLOAT_EQ(sides[1]->maximum[0], 160.5f);
    // The two levels made by the split are removed here, while the objects below them stay with
    // the list that owns them.
    DeleteNodesNotOfType(nine.firstNode, kRenderTypeBaseObject);
}

TEST(RayHierarchy, CentresWithinFiveUnitsAreDealtAlternatelyFirstToTheRight) {
    BinNode parent;
    std::vector<Vec3> centres;
    // The nine centres spread over 4 units in x and 2 in y, too little on any axis for a split by
    // position.
    for (int i = 0; i < 9; ++i)
        centres.push_back(Vec3(0.5f * float(i), 0.25f * float(i), 0));
    NodeList list(parent, centres);
    float split;
    EXPECT_EQ(ChooseSplitAxis(parent.firstNode, split), 0);
    ASSERT_EQ(BuildBoundHierarchy(parent), 0);
    auto sides = Children(parent);
    // Dealing in turn and starting on the right gives that side the odd one out: five objects
    // there and four on the left.
    EXPECT_EQ(sides[0]->childCount, 4);
    EXPECT_EQ(sides[1]->childCount, 5);
    // Objects 0, 2, 4, 6, 8 went right, each prepended: the last dealt comes first.
    auto right = Children(*sides[1]);
    EXPECT_EQ(right.front(), list.nodes[8].get());
    EXPECT_EQ(right.back(), list.nodes[0].get());
    auto left = Children(*sides[0]);
    EXPECT_EQ(left.back(), list.nodes[1].get());
    DeleteNodesNotOfType(parent.firstNode, kRenderTypeBaseObject);
}

TEST(RayHierarchy, SplitAxisTable) {
    struct Case {
        const char* name;
        std::vector<Vec3> centres;
        int axis;
        float split;
    };
    // Axes count from 1 for x, and 0 means that no axis spreads enough. The split is twice the
    // midpoint of the spread: centres from 0 to 20 have their middle at 10, which gives 20. On a
    // tie the earlier axis wins.
    const std::vector<Case> cases = {
        {"equal spreads on x and y split on x", {{0, 0, 0}, {20, 20, 0}, {10, 5, 0}}, 1, 20},
        {"y spreads most", {{0, 0, 0}, {5, 30, 0}, {1, 2, 0}}, 2, 30},
        {"z spreads most", {{0, 0, 0}, {5, 0, 40}}, 3, 40},
        {"all within five units", {{0, 0, 0}, {4.9f, 4.9f, 4.9f}}, 0, 4.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinNode parent;
        NodeList list(parent, c.centres);
        float split = 0;
        EXPECT_EQ(ChooseSplitAxis(parent.firstNode, split), c.axis);
        EXPECT_FLOAT_EQ(split, c.split);
    }
}

TEST(RayHierarchy, ListBoundsAreTheUnionAndAnEmptyListIsInverted) {
    BinNode parent;
    NodeList list(parent, {{0, 1, 2}, {-3, 4, 0}});
    float minimum[3], maximum[3];
    // With half-size 0.5, centres 0 and -3 in x reach down to -3.5, 1 and 4 in y reach up to 4.5,
    // and 2 and 0 in z reach down to -0.5.
    ComputeListBounds(parent.firstNode, minimum, maximum);
    EXPECT_FLOAT_EQ(minimum[0], -3.5f);
    EXPECT_FLOAT_EQ(maximum[1], 4.5f);
    EXPECT_FLOAT_EQ(minimum[2], -0.5f);
    // With nothing to wrap, the minimum stays far above the maximum. The first box joined to it
    // would replace both, and a ray test answers that such a box is not met.
    ComputeListBounds(nullptr, minimum, maximum);
    EXPECT_FLOAT_EQ(minimum[0], 1e8f);
    EXPECT_FLOAT_EQ(maximum[0], -1e8f);
    float entry = 0, exit = 0;
    EXPECT_EQ(RayBoxTest(Vec3(0, 0, 0), Vec3(1, 0, 0), minimum, maximum, entry, exit), 0);
}

TEST(RayHierarchy, FigureBuildsOneBoundPerPatchBelowItsSegment) {
    RayScene s(4);
    ASSERT_EQ(s.Build(), 0);
    // Four points a side make 3 by 3 patches, which is one more than a level keeps as a plain
    // list.
    ASSERT_EQ(s.Model().patches.count, 9);
    Segment* segment = s.figure->GetFirstSegment();
    ASSERT_TRUE(segment);
    EXPECT_EQ(s.figure->firstNode, segment);
    EXPECT_EQ(s.figure->childCount, 1);
    // Nine bounds split into two nodes.
    EXPECT_EQ(segment->childCount, 2);
    auto bounds = PatchBoundsOf(*s.figure);
    ASSERT_EQ(bounds.size(), 9u);
    for (PatchBound* bound : bounds) {
        // Bounds start without children, since carving a patch waits for the first ray that enters
        // it.
        EXPECT_EQ(bound->FirstChild(), nullptr);
        EXPECT_LE(bound->minimum[0], bound->maximum[0]);
    }
    EXPECT_FLOAT_EQ(s.figure->minimum[0], 0);
    EXPECT_FLOAT_EQ(s.figure->maximum[0], 3);
    EXPECT_FLOAT_EQ(s.scene->minimum[0], 0);
}

TEST(RayHierarchy, AModelWithoutPatchesLeavesTheFigureWithoutChildren) {
    FreshHost();
    TestModel fixture;
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    // Building the bounds alone reports 2000 when the model has no patches. The figure's own build
    // treats that as nothing to do and returns 0, so an empty model does not stop a render.
    EXPECT_EQ(BuildPatchBounds(fixture.Model()), 2000);
    EXPECT_EQ(figure->BuildRayHierarchy(), 0);
    EXPECT_EQ(figure->firstNode, nullptr);
    EXPECT_EQ(scene->BuildRayScene(), 0);
    RayQuery query;
    query.scene = scene.get();
    RayHit hit;
    EXPECT_EQ(query.FindNearestHit(Vec3(0, 0, 5), Vec3(0, 0, -1), hit, 1e8f), 0);
}

TEST(RayHierarchy, PatchesOfPointsInNoSegmentJoinNoLevel) {
    FreshHost();
    GridModel grid(3);
    Owned<Chor> scene(new Chor);
    Figure* figure = grid.fixture.Place(*scene);
    // The patches are found here and counted, so the empty hierarchy below comes from their points
    // having no segment, not from a lack of patches.
    ASSERT_EQ(grid.fixture.Model().FindPatches(), 1);
    ASSERT_EQ(grid.fixture.Model().patches.count, 4);
    EXPECT_EQ(figure->BuildRayHierarchy(), 0);
    EXPECT_TRUE(PatchBoundsOf(*figure).empty());
    EXPECT_EQ(figure->GetFirstSegment()->firstNode, nullptr);
}

TEST(RayHierarchy, NineFiguresOverTwoFramesAreChainedOnceEach) {
    RayScene s(2);
    std::vector<Figure*> figures{s.figure};
    for (int i = 1; i < 9; ++i)
        figures.push_back(s.fixture.Place(*s.scene));
    for (Figure* figure : figures) {
        // All nine figures share one model, so each has to be bound to it before its own hierarchy
        // is built.
        s.Model().BindFigure(figure);
        ASSERT_EQ(figure->BuildRayHierarchy(), 0);
    }
    // The second frame starts from a chain that the first one split into levels. Those have to be
    // undone and the figures chained afresh, or some would turn up twice or drop out.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(s.scene->BuildRayScene(), 0);
        EXPECT_EQ(s.scene->childCount, 2);
        std::map<BinNode*, int> seen;
        std::vector<BinNode*> levels{s.scene->firstNode, s.scene->firstNode->nextNode};
        // The walk goes down through the levels and stops at figures. A missing figure would make
        // the map smaller than nine, and one chained twice would show a count of two.
        while (!levels.empty()) {
            BinNode* level = levels.back();
            levels.pop_back();
            for (BinNode* node = level->firstNode; node; node = node->nextNode) {
                if (node->GetType() == kRenderTypeFigure)
                    ++seen[node];
                else
                    levels.push_back(node);
            }
        }
        ASSERT_EQ(seen.size(), 9u);
        for (auto& [node, count] : seen)
            EXPECT_EQ(count, 1);
    }
}

TEST(RayHierarchy, AFigureLeavingTheSceneTakesTheSceneLevelWithIt) {
    RayScene s(2);
    Figure* second = s.fixture.Place(*s.scene);
    s.Model().BindFigure(second);
    ASSERT_EQ(second->BuildRayHierarchy(), 0);
    ASSERT_EQ(s.Build(), 0);
    // Newest first.
    ASSERT_EQ(s.scene->firstNode, static_cast<BinNode*>(second));
    ASSERT_EQ(second->nextNode, static_cast<BinNode*>(s.figure));
    // The figure heads the scene's chain and links to the other one. Dropping the whole scene
    // level leaves no pointer to it, and the next BuildRayScene chains the figure that remains.
    delete second;
    EXPECT_EQ(s.scene->firstNode, nullptr);
    EXPECT_EQ(s.scene->childCount, 0);
    ASSERT_EQ(s.scene->BuildRayScene(), 0);
    EXPECT_EQ(s.scene->firstNode, static_cast<BinNode*>(s.figure));
    EXPECT_EQ(s.figure->nextNode, nullptr);
}

TEST(RayHierarchy, FindingPatchesAgainReleasesTheFiguresHierarchy) {
    RayScene s(3);
    ASSERT_EQ(s.Build(), 0);
    ASSERT_NE(s.figure->firstNode, nullptr);
    // The flag makes FindPatches search again. The bounds refer to the old patches, so the
    // hierarchy has to go along with them.
    s.Model().modelFlags |= kModelPatchesStale;
    ASSERT_EQ(s.Model().FindPatches(), 1);
    EXPECT_EQ(s.figure->firstNode, nullptr);
    EXPECT_EQ(s.figure->GetFirstSegment()->firstNode, nullptr);
    ASSERT_EQ(s.Build(), 0);
    EXPECT_EQ(PatchBoundsOf(*s.figure).size(), 4u);
}

TEST(RayHierarchy, APurgeAfterTheSceneWentFollowsNothingOfIt) {
    RayScene s(3);
    ASSERT_EQ(s.Build(), 0);
    RayQuery query;
    query.scene = s.scene.get();
    RayHit hit;
    // The ray makes a patch split, so there are carved pieces for the purge to deal with.
    ASSERT_EQ(query.FindNearestHit(Vec3(0.5f, 0.5f, 5), Vec3(0, 0, -1), hit, 1e8f), 1);
    // The scene goes first on purpose: the purge that follows must not reach for bounds that were
    // destroyed with it, and must still end with no piece memory held.
    s.scene.reset();
    PurgeRayCaches();
    EXPECT_EQ(HeldPieceBytes(), 0u);
}

TEST(RayHierarchy, TheFrameUpdateOfAFinalRenderBuildsThenRefreshesEachFiguresBounds) {
    RayScene s(3);
    ModelRenderInfo interactive;
    // An update that is not for a final render builds no ray hierarchy, so interactive frames do
    // not pay for one.
    ASSERT_EQ(ApplyConstraintsIteratively(s.figure, true, &interactive), ConstraintStatus::Settled);
    EXPECT_EQ(s.figure->firstNode, nullptr);

    ModelRenderInfo final;
    final.SetFlags(kRenderFinal);
    ASSERT_EQ(ApplyConstraintsIteratively(s.figure, true, &final), ConstraintStatus::Settled);
    ASSERT_NE(s.figure->firstNode, nullptr);
    // This pointer is compared after the second update to show that the nodes were refreshed in
    // place and not built anew.
    BinNode* built = s.figure->firstNode;
    EXPECT_FLOAT_EQ(s.figure->maximum[0], 2);

    // The next frame refreshes: the same nodes, the subdivision a ray made dropped.
    ASSERT_EQ(s.scene->BuildRayScene(), 0);
    RayQuery query;
    query.scene = s.scene.get();
    RayHit hit;
    ASSERT_EQ(query.FindNearestHit(Vec3(0.5f, 0.5f, 5), Vec3(0, 0, -1), hit, 1e8f), 1);
    // The ray at (0.5, 0.5) has carved the last bound in the list, so there is a subdivision for
    // the next update to drop.
    ASSERT_NE(PatchBoundsOf(*s.figure).back()->FirstChild(), nullptr);
    ASSERT_EQ(ApplyConstraintsIteratively(s.figure, true, &final), ConstraintStatus::Settled);
    EXPECT_EQ(s.figure->firstNode, built);
    EXPECT_EQ(PatchBoundsOf(*s.figure).back()->FirstChild(), nullptr);
}

TEST(RayHierarchy, RebuildingTheBonesReleasesTheHierarchyThatChainsThem) {
    RayScene s(3);
    ASSERT_EQ(s.Build(), 0);
    // The figure's chain runs through its bones, so it must be let go when they are rebuilt. The
    // figure stays without a hierarchy until the next build.
    s.figure->RebuildHierarchy();
    EXPECT_EQ(s.figure->firstNode, nullptr);
    EXPECT_EQ(s.figure->childCount, 0);
    ASSERT_EQ(s.Build(), 0);
    EXPECT_EQ(s.figure->firstNode, static_cast<BinNode*>(s.figure->GetFirstSegment()));
    EXPECT_EQ(PatchBoundsOf(*s.figure).size(), 4u);
}

TEST(RayHierarchy, RefreshFollowsThePoseAndDropsSubdivisionsButThoseOfPrmSegments) {
    for (const char* name : {"Body", "Body.prm"}) {
        SCOPED_TRACE(name);
        RayScene s(3);
        Segment* segment = s.figure->GetFirstSegment();
        // The name is given before the build, which is where the segment's keepsRaySubdivisions
        // mark gets set from its ending.
        segment->SetName(name);
        ASSERT_EQ(s.Build(), 0);
        EXPECT_EQ(segment->keepsRaySubdivisions, std::string(name) == "Body.prm");
        RayQuery query;
        query.scene = s.scene.get();
        RayHit hit;
        ASSERT_EQ(query.FindNearestHit(Vec3(0.5f, 0.5f, 5), Vec3(0, 0, -1), hit, 1e8f), 1);
        PatchBound* bound = PatchBoundsOf(*s.figure).back();
        // This confirms that the last bound is the one the ray struck, so its children are the
        // ones to watch.
        ASSERT_EQ(bound->geometry, hit.geometry);
        ASSERT_NE(bound->FirstChild(), nullptr);

        // Only the segment's matrix changes, and UpdateRayBounds alone has to carry the move into
        // the boxes, with no new build.
        segment->matrix3 = TranslationMatrix(0, 0, 2);
        s.figure->UpdateRayBounds();
        EXPECT_EQ(bound->FirstChild() != nullptr, std::string(name) == "Body.prm");
        EXPECT_NEAR(s.figure->maximum[2], 2.4f, 0.1f);
        // The low side must have risen as well. A box merely stretched to take in the new pose
        // would still reach down to the old heights near 0.
        EXPECT_GT(s.figure->minimum[2], 1.5f);
    }
}

} // namespace
