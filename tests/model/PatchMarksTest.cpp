// Marks on patches: nearness to the points being edited, and the display modes that the
// deepest owning segment gives its patches.
#include "PatchTestSupport.h"

TEST(PatchMarks, PatchesNearTheEditedPointsAreMarked) {
    GridModel grid(4);
    FigureCache& model = grid.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    for (Patch* patch : PatchesOf(model))
        patch->flags |= kPatchNearSelection;
    // The point at (0, 0) of the spline along y is being edited.
    ControlPoint* origin = model.splines->item->stackNext;
    origin->flags |= CP_IN_LIST;
    model.MarkPatchesNearSelection();
    // Marked: the cell at the origin, and the cells with a corner next to it along a spline.
    for (Patch* patch : PatchesOf(model)) {
        Vec3 centre = PatchCentre(*patch);
        bool nearOrigin = centre.x < 2 && centre.y < 2 && (centre.x < 1 || centre.y < 1);
        EXPECT_EQ((patch->flags & kPatchNearSelection) != 0, nearOrigin) << Show(centre);
    }
}

TEST(PatchMarks, TheDeepestOwnerSetsThePatchDisplayMode) {
    TriangleModel triangle;
    TestModel& fixture = triangle.fixture;
    FigureCache& model = fixture.Model();
    SegmentCache* top = fixture.segment;
    SegmentCache* middle = fixture.AddSegment("Middle", top);
    SegmentCache* deepest = fixture.AddSegment("Deepest", middle);
    SegmentCache* sibling = fixture.AddSegment("Sibling", top);
    model.AssignDepths();
    ASSERT_EQ(model.FindPatches(), 1);
    Patch& patch = *model.GetPatch(0);

    struct Case {
        SegmentCache* owners[3];
        SegmentCache* drawer;
    };
    const Case cases[] = {
        {{top, deepest, middle}, deepest},
        {{top, top, top}, top},
        // Equal depths: the earlier corner's owner.
        {{sibling, middle, top}, sibling},
        {{top, middle, sibling}, middle},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k)
            c.owners[k]->AssignCP(patch.corners[k]);
        for (SegmentCache* segment : {top, middle, deepest, sibling}) {
            patch.flags = kPatchOriented;
            segment->SetPatchDrawMode(1);
            EXPECT_EQ((patch.flags & kPatchVectorMode) != 0, segment == c.drawer)
                << segment->GetName().CStr() << " draws for " << c.drawer->GetName().CStr();
        }
    }

    struct Mode {
        int code;
        std::uint32_t before, after;
    };
    constexpr std::uint32_t kAll = kPatchVectorMode | kPatchBoundMode | kPatchShaded;
    const Mode modes[] = {
        {1, kPatchBoundMode, kPatchVectorMode},
        {2, kPatchVectorMode | kPatchShaded, kPatchBoundMode | kPatchShaded},
        {3, kAll, kPatchShaded},
        {4, kPatchBoundMode, kPatchBoundMode},
        {5, kPatchVectorMode, kPatchVectorMode | kPatchShaded},
        {6, 0, 0},
        {7, kAll, kPatchVectorMode | kPatchBoundMode},
        {8, kPatchShaded, kPatchShaded},
    };
    for (const Mode& mode : modes) {
        patch.flags = mode.before;
        middle->SetPatchDrawMode(mode.code);
        EXPECT_EQ(patch.flags, mode.after) << "code " << mode.code;
    }
}

TEST(PatchMarks, DeletingACornerLeavesThePatchesStaleAndUntouched) {
    // The spot (0, 0), a corner of the first cell, goes: unlinked, or replaced by a hook.
    for (bool toHook : {false, true}) {
        SCOPED_TRACE(toHook ? "replaced by a hook" : "unlinked");
        GridModel grid(3);
        FigureCache& model = grid.fixture.Model();
        model.AssignUnownedCPs();
        ASSERT_EQ(model.FindPatches(), 1);
        ASSERT_EQ(model.patches.count, 4);
        ControlPoint* corner = model.splines->item;
        if (toHook)
            ASSERT_TRUE(ConvertToHook(corner, 0.5f));
        else
            UnlinkCPFromSpline(model.splines, corner);
        EXPECT_TRUE(model.modelFlags & kModelPatchesStale);
        // The records still name the freed point: a display mode leaves them for the next
        // finding.
        grid.fixture.segment->SetPatchDrawMode(1);
        for (Patch* patch : PatchesOf(model))
            EXPECT_FALSE(patch->flags & kPatchVectorMode);
        ASSERT_EQ(model.FindPatches(), 1);
        // Without the corner, the first cell is no patch.
        if (!toHook) {
            EXPECT_EQ(model.patches.count, 3);
        }
    }
}
