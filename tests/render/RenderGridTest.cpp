// The ground grid of choreography views: its lines and their colours, and its share of a view's
// bounds (its four corners), both only when its lines are more than five pixels apart.
#include "SceneTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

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
        context.SetScale(c.scale);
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

TEST(RenderGrid, TheFloorGridRunsTwentyFiveSpacingsEitherWayInItsColours) {
    FreshHost();
    InstalledLoggingDriver driver;
    TestRenderHost host;
    GridContext context;
    context.SetScale(3);
    context.DrawChorFloorGrid();
    const std::vector<RecordedLine>& lines = driver.Log().lines;
    ASSERT_EQ(lines.size(), 2 * 51u);
    const std::uint32_t minor = ((2 * 20 + 10) / 3) << 16;
    for (int i = 0; i < 51; ++i) {
        SCOPED_TRACE(i);
        const float at = -50.0f + 2 * i;
        const RecordedLine& across = lines[i];     // along x at one z
        const RecordedLine& along = lines[51 + i]; // along z at one x
        EXPECT_TRUE(across.world && along.world);
        EXPECT_TRUE(across.a.Equals(Vec3(-50, 0, at)) && across.b.Equals(Vec3(50, 0, at)));
        EXPECT_TRUE(along.a.Equals(Vec3(at, 0, -50)) && along.b.Equals(Vec3(at, 0, 50)));
        const std::uint32_t expected = i % 5 == 0 ? SchemePacked(SchemeColor::Grid) : minor;
        EXPECT_EQ(across.color, i == 25 ? SchemePacked(SchemeColor::XAxis) : expected);
        EXPECT_EQ(along.color, i == 25 ? SchemePacked(SchemeColor::ZAxis) : expected);
    }
    // Lines through the view's own matrix: a quarter turn about y takes x to -z.
    driver.Log() = DrawingLog();
    context.worldToView = RotationY(90 / kDegreesPerRadian);
    context.DrawChorFloorGrid();
    ASSERT_EQ(driver.Log().lines.size(), 2 * 51u);
    EXPECT_NEAR(driver.Log().lines[0].a.z, 50, 1e-3);
    EXPECT_EQ(context.viewTransform, nullptr);

    // Five pixels apart or less, or a scale that is no number, draws nothing.
    for (float scale : {2.5f, 1.0f, std::nanf("")}) {
        driver.Log() = DrawingLog();
        context.SetScale(scale);
        context.DrawChorFloorGrid();
        EXPECT_TRUE(driver.Log().lines.empty()) << scale;
    }
}

} // namespace
