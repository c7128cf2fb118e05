// The visibility pass's scan conversion of micro-triangles into depths, patch numbers and
// edge bits.
#include "render/TessellationContext.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class IdRaster : public ::testing::Test {
protected:
    void SetUp() override {
        context.SetViewRect(0, 0, 31, 23);
        ASSERT_TRUE(context.frameBuffer.SetRegion(0, 0, 31, 23, false));
    }
    void Rasterize(PolygonVertex a, PolygonVertex b, PolygonVertex c, std::uint32_t patch) {
        TessellationContext tessellation(context);
        tessellation.patchNumber = patch;
        MicroPolygon polygon{{a, b, c}, {}};
        tessellation.RasterizeIdTriangle(polygon);
    }
    bool IsEdge(int x, int y) {
        const PixelRecord* pixel = context.frameBuffer.PixelAt(x, y, false);
        return pixel && (pixel->flags & kPixelEdge);
    }
    // One character per pixel of a row: '.' nothing, '#' interior, 'e' edge.
    std::string Row(int y) {
        std::string text;
        for (int x = 0; x < 32; ++x)
            text += context.frameBuffer.GetId(x, y) == 0 ? '.' : IsEdge(x, y) ? 'e' : '#';
        return text;
    }
    std::string Picture() {
        std::string text = "\n";
        for (int y = 0; y < 24; ++y)
            text += Row(y) + "\n";
        return text;
    }
    ModelRenderInfo context;
};

TEST_F(IdRaster, InteriorPixelsHaveNoEdgeBitAndTheLastRowIsAnEdge) {
    // A right triangle with its right angle at (2, 2): its vertex order turns the screen
    // cross product negative, as the tessellator hands triangles over.
    Rasterize({2, 2, -5}, {2, 18, -5}, {18, 2, -5}, 7);
    EXPECT_EQ(context.frameBuffer.GetId(3, 3), 7u);
    EXPECT_FALSE(IsEdge(3, 3));
    EXPECT_FALSE(IsEdge(8, 8));
    EXPECT_EQ(context.frameBuffer.GetStoredDepth(8, 8), -5.0f);
    // The pixels the hypotenuse crosses are edges, and so is the left column.
    EXPECT_TRUE(IsEdge(10, 9)) << Picture();
    EXPECT_TRUE(IsEdge(2, 10)) << Picture();
    EXPECT_EQ(context.frameBuffer.GetId(12, 12), 0u);
    // The row in which the walk ends is written with the edge bit throughout.
    int lastRow = -1;
    for (int y = 0; y < 24; ++y)
        if (Row(y).find_first_not_of('.') != std::string::npos)
            lastRow = y;
    ASSERT_GE(lastRow, 17);
    EXPECT_EQ(Row(lastRow).find('#'), std::string::npos) << Row(lastRow);
}

TEST_F(IdRaster, AOneRowTriangleIsAllEdge) {
    Rasterize({3.2f, 5.1f, -2}, {1.5f, 5.8f, -2}, {12.7f, 5.6f, -2}, 3);
    const std::string row = Row(5);
    EXPECT_NE(row.find('e'), std::string::npos) << row;
    EXPECT_EQ(row.find('#'), std::string::npos) << row;
    EXPECT_EQ(Row(4), std::string(32, '.'));
    EXPECT_EQ(Row(6), std::string(32, '.'));
}

TEST_F(IdRaster, NearerTrianglesWinAndDepthsAreInterpolated) {
    Rasterize({0, 0, -10}, {0, 24, -10}, {32, 0, -10}, 1);
    // Nearer on its left end, farther on its right.
    Rasterize({0, 8, -2}, {0, 16, -2}, {32, 8, -30}, 2);
    EXPECT_EQ(context.frameBuffer.GetId(1, 9), 2u);
    EXPECT_EQ(context.frameBuffer.GetId(20, 9), 1u);
    const float depth = context.frameBuffer.GetStoredDepth(2, 9);
    EXPECT_GT(depth, -10.0f);
    EXPECT_LT(depth, -2.0f);
    // A farther triangle changes nothing.
    Rasterize({0, 0, -50}, {0, 24, -50}, {32, 0, -50}, 3);
    for (int y = 0; y < 24; ++y)
        EXPECT_EQ(Row(y).find('3'), std::string::npos);
    EXPECT_EQ(context.frameBuffer.GetId(1, 1), 1u);
}

TEST_F(IdRaster, ClippedAndBehindTheEye) {
    // Far outside the clip rectangle: nothing written, and the walk does not run for ever.
    Rasterize({2, -1e9f, -5}, {2, 1e9f, -5}, {18, 0, -5}, 4);
    EXPECT_EQ(context.frameBuffer.GetId(2, 0), 4u);
    EXPECT_EQ(context.frameBuffer.GetId(2, 23), 4u);
    ModelRenderInfo perspective;
    perspective.focalFactor = -1;
    perspective.SetViewRect(0, 0, 31, 23);
    ASSERT_TRUE(perspective.frameBuffer.SetRegion(0, 0, 31, 23, false));
    TessellationContext tessellation(perspective);
    tessellation.patchNumber = 5;
    MicroPolygon polygon{{{2, 2, -0.5f}, {2, 18, -0.5f}, {18, 2, -0.5f}}, {}};
    tessellation.RasterizeIdTriangle(polygon);
    EXPECT_EQ(perspective.frameBuffer.GetId(4, 4), 0u);
}

} // namespace
