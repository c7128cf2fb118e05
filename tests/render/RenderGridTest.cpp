// The ground grid's share of a view's bounds: its four corners, only when its lines are drawn.
#include "render/RenderInfo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class GridContext : public RenderInfo {
public:
    float GetGridSpacing() const override { return spacing; }
    std::int16_t GetDocumentKind() const override { return kDocumentModel; }
    float spacing = 2;
};

TEST(RenderGrid, TheGridBoundsTheViewOnlyWhenItsLinesAreMoreThanFivePixelsApart) {
    FreshHost();
    GridContext context;
    // The view turned a quarter about y and moved 100 along z.
    context.worldToView = TranslationMatrix(0, 0, 100) * RotationY(90 / kDegreesPerRadian);
    struct Case {
        float scale;
        bool extends;
    };
    for (const Case& c : {Case{2.5f, false}, Case{2.6f, true}, Case{1, false}, Case{40, true}}) {
        context.horizontalScale = c.scale;
        Vec3 minimum(-1, -1, 99), maximum(1, 1, 101);
        context.ExtendBoundsByGrid(minimum, maximum);
        if (!c.extends) {
            EXPECT_TRUE(minimum.Equals(Vec3(-1, -1, 99)) && maximum.Equals(Vec3(1, 1, 101)))
                << c.scale;
            continue;
        }
        // 25 lines of spacing 2 each way: the corners at x, z = +-50, turned into view space.
        EXPECT_NEAR(minimum.x, -50, 1e-3) << c.scale;
        EXPECT_NEAR(maximum.x, 50, 1e-3) << c.scale;
        EXPECT_NEAR(minimum.y, -1, 1e-3) << c.scale;
        EXPECT_NEAR(maximum.y, 1, 1e-3) << c.scale;
        EXPECT_NEAR(minimum.z, 50, 1e-3) << c.scale;
        EXPECT_NEAR(maximum.z, 150, 1e-3) << c.scale;
    }
}

} // namespace
