// The boundary points of a patch: corners and edge handles in screen space and in the segment
// frame, along the corners' own splines and along a host segment split by a hook.
#include "PatchTestSupport.h"

#include "render/interactive/InterfaceRenderInfo.h"

namespace {

// A straight spline (0,0,0) (3,0,0) (6,0,0) whose handles lie a third of the way along.
struct StraightSpline {
    TestModel fixture;
    std::vector<ControlPoint*> points;
    StraightSpline() {
        points = fixture.AddSpline({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}});
        for (ControlPoint* point : points)
            PrimeTangents(point, {-3, 0, 0}, {-3, 0, 0});
    }
};

// A parallel view: window x is x, window y is -y.
ModelRenderInfo ParallelView() {
    return ModelRenderInfo();
}

} // namespace

TEST(PatchEdges, EdgesRunAlongTheNearCornersSpline) {
    StraightSpline spline;
    ControlPoint* middle = spline.points[1];
    ModelRenderInfo view = ParallelView();
    struct Case {
        bool alongNext;
        Vec3 nearHandle, farHandle;
    };
    for (Case c : {Case{true, {4, 0, 0}, {5, 0, 0}}, Case{false, {2, 0, 0}, {1, 0, 0}}}) {
        Patch patch{};
        patch.corners[1] = middle;
        patch.flags = c.alongNext ? kPatchEdgeAlongNext << 1 : 0;
        ControlPoint* neighbour = c.alongNext ? middle->next : middle->prev;
        EXPECT_EQ(patch.GetEdge1NearHandle(view), c.alongNext
                                                      ? middle->GetInHandleScreenPosition(view)
                                                      : middle->GetOutHandleScreenPosition(view));
        EXPECT_EQ(patch.GetEdge1FarHandle(view), c.alongNext
                                                     ? neighbour->GetOutHandleScreenPosition(view)
                                                     : neighbour->GetInHandleScreenPosition(view));
        ExpectNear(*patch.GetEdge1NearHandle(view), c.nearHandle);
        ExpectNear(patch.GetEdge1NearHandleModel(), c.nearHandle);
        ExpectNear(patch.GetEdge1FarHandleModel(), c.farHandle);
    }
}

TEST(PatchEdges, AHookAtTheEndOfItsSplineHasOnlyOneSide) {
    HookedQuadModel quad;
    HookControlPoint* hook = quad.hook;
    ASSERT_EQ(hook->next, nullptr);
    ModelRenderInfo view = ParallelView();
    const Vec3 position = *hook->GetWorldPosition();
    const Vec3 towardNext = position + *hook->GetInTangent() * -0.33333334f;
    const Vec3 towardPrevious = position + *hook->GetOutTangent() * 0.33333334f;
    for (bool alongNext : {false, true}) {
        Patch patch{};
        patch.corners[0] = hook;
        patch.flags = alongNext ? kPatchEdgeAlongNext : 0;
        // On screen the hook's out handle either way; in the segment frame the side opposite
        // to the one the bit names.
        EXPECT_EQ(patch.GetEdge0NearHandle(view), hook->GetOutHandleScreenPosition(view));
        ExpectNear(patch.GetEdge0NearHandleModel(), alongNext ? towardPrevious : towardNext);
        // The far end is the hook's previous point, whatever the bit says.
        EXPECT_EQ(patch.GetEdge0FarHandle(view), hook->prev->GetInHandleScreenPosition(view));
    }
}

TEST(PatchEdges, AnEdgeAlongAHostSegmentTakesTheHooksPieceHandles) {
    HookedQuadModel quad;
    FigureCache& model = quad.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    HookControlPoint* hook = quad.hook;
    hook->GetWorldPosition();
    ModelRenderInfo view = ParallelView();
    for (Patch* patch : PatchesOf(model)) {
        bool left = PatchCentre(*patch).x < 2;
        SCOPED_TRACE(left ? "left patch" : "right patch");
        int edge = 0;
        while (edge < 4 && !(patch->flags & (kPatchComputedEdge << edge)))
            ++edge;
        ASSERT_LT(edge, 4);
        // Along the host from A to the hook the piece handles, from the hook to B the tail.
        const Vec3& atHook = left ? hook->pieceEndHandle : hook->tailStartHandle;
        const Vec3& awayFromHook = left ? hook->pieceStartHandle : hook->tailEndHandle;
        bool leavesHook = patch->corners[edge] == hook;
        ExpectNear(patch->GetEdgeNearHandleModel(edge), leavesHook ? atHook : awayFromHook);
        ExpectNear(patch->GetEdgeFarHandleModel(edge), leavesHook ? awayFromHook : atHook);
        EXPECT_NEAR(atHook.y, 0, 1e-5f);
        EXPECT_TRUE(left ? atHook.x < 2 && awayFromHook.x < atHook.x
                         : atHook.x > 2 && awayFromHook.x > atHook.x)
            << Show(atHook) << " " << Show(awayFromHook);

        // On screen both ends share the hook's scratch slot: the first must be copied.
        const Vec3* nearEnd = patch->GetEdgeNearHandle(edge, view);
        Vec3 nearCopy = *nearEnd;
        const Vec3* farEnd = patch->GetEdgeFarHandle(edge, view);
        EXPECT_EQ(nearEnd, farEnd);
        EXPECT_EQ(farEnd, &hook->handleScratch);
        Vec3 farModel = patch->GetEdgeFarHandleModel(edge);
        ExpectNear(*farEnd, {farModel.x, -farModel.y, farModel.z});
        Vec3 nearModel = patch->GetEdgeNearHandleModel(edge);
        ExpectNear(nearCopy, {nearModel.x, -nearModel.y, nearModel.z});
    }
}

TEST(PatchEdges, CornersAreTheCornerPointsOnScreen) {
    BoxModel box;
    ASSERT_EQ(box.Model().FindPatches(), 1);
    ModelRenderInfo view = ParallelView();
    const Patch& patch = *box.Model().GetPatch(0);
    EXPECT_EQ(patch.GetCorner0ScreenPosition(view), patch.corners[0]->GetScreenPosition(view));
    EXPECT_EQ(patch.GetCorner3ScreenPosition(view), patch.corners[3]->GetScreenPosition(view));
    const Vec3& p2 = patch.corners[2]->position;
    ExpectNear(*patch.GetCorner2ScreenPosition(view), {p2.x, -p2.y, p2.z});
}
