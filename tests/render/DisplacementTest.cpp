// Leaves of patches that carry a displacement map: moved along the patch's normal by the
// sampled red, left where they are where the sample fails, and split only by hooks and by
// straddling the eye plane.
#include "TessellationTestSupport.h"

#include "images/ImageBuffer.h"
#include "images/Surface.h"
#include "model/SegmentCache.h"

#include <cmath>

namespace {

// A flat unit patch with a displacement decal of one colour over it; the decal's outline
// runs from (left, top) by `span` pixels each way, within the 4 by 4 image from (0, 0).
struct DisplacedPatch {
    GridModel grid{2};
    SegmentCache segment;
    Surface map;
    ImageBuffer image;
    SurfacePatchEntry* entry = new SurfacePatchEntry{};

    DisplacedPatch(std::uint8_t red, float left = 0, float top = 0, float span = 3) {
        EXPECT_TRUE(image.Allocate(4, 4, 4, nullptr));
        image.frame = -1;
        for (int y = 0; y < 4; ++y)
            for (int c = 0; c < 4; ++c)
                for (int x = 0; x < 4; ++x)
                    image.Row(y, c)[x] = c == 0 ? red : c == 3 ? 255 : 0;
        map.mapType = kMapDisplacement;
        map.value = 0.5f;
        map.image = &image;
        segment.displacementFactor = 2.0f / 255;
        FigureCache& model = grid.fixture.Model();
        EXPECT_EQ(model.FindPatches(), 1);
        ::Patch& patch = Target();
        // Row by row, the inner points left out, evenly over the image.
        const int rows[12] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3};
        const int columns[12] = {0, 1, 2, 3, 0, 3, 0, 3, 0, 1, 2, 3};
        for (int i = 0; i < 12; ++i)
            entry->mapping[i] = {left + span * columns[i] / 3, top + span * rows[i] / 3, 0};
        entry->ownerMap = &map;
        patch.entries = entry;
        patch.flags |= kPatchDisplaced;
        ForEachModelPoint(model.splines, [&](ControlPoint* point) { point->segment = &segment; });
    }
    ~DisplacedPatch() {
        Target().entries = nullptr;
        delete entry;
        ForEachModelPoint(grid.fixture.Model().splines,
                          [](ControlPoint* point) { point->segment = nullptr; });
    }
    ::Patch& Target() { return *grid.fixture.Model().GetPatch(0); }

    std::vector<std::array<Vec3, 4>> Leaves(std::uint32_t extraFlags = 0) {
        Target().flags |= extraFlags;
        CapturingPolygons output;
        TessellationContext context(output);
        context.currentPatch = &Target();
        context.SubdividePatch();
        return output.quads;
    }
};

} // namespace

TEST(Displacement, CornersMoveAlongTheNormalByTheSampledRed) {
    SubdivisionsScope scope(2);
    struct Case {
        const char* name;
        std::uint8_t red;
        float left;
        float depth;
    };
    // Height: value 0.5 x red x 255 x factor 2/255, along the flat patch's normal (z).
    const Case cases[] = {
        {"white", 255, 0, 1},
        {"half red", 51, 0, 0.2f},
        {"black", 0, 0, 0},
        {"off the image", 255, 100, 0},
    };
    for (const Case& c : cases) {
        DisplacedPatch patch(c.red, c.left);
        auto leaves = patch.Leaves();
        // Level 8 is past "Subdivisions" 2: one leaf.
        ASSERT_EQ(leaves.size(), 1u) << c.name;
        for (const Vec3& corner : leaves[0])
            EXPECT_NEAR(std::fabs(corner.z), c.depth, 1e-5f) << c.name;
    }
}

TEST(Displacement, OnlyHooksSplitADisplacedPatch) {
    SubdivisionsScope scope(2);
    DisplacedPatch patch(255);
    auto leaves = patch.Leaves(kPatchHookEdge);
    ASSERT_EQ(leaves.size(), 4u);
    // Every corner of every leaf is displaced, the inner ones too.
    for (const auto& leaf : leaves)
        for (const Vec3& corner : leaf)
            EXPECT_NEAR(std::fabs(corner.z), 1, 1e-5f);
}
