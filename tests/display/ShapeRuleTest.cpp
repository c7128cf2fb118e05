// The rasteriser's coverage rules and the shapes' segment counts and clipping, as pixels and
// vertices.
#include "DisplayListSupport.h"
#include "display/Rasterizer.h"
#include "display/SchemeSizeSeam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Checks drawn shapes at two levels: as pixels in a small picture and as vertices in a display
// list's buffer. Pixel tests record between a Begin call and End, then run Execute before they
// read the picture; vertex tests read the current node without executing. Two tests skip the lists
// and hand snapped vertices straight to the rasteriser, with planes of their own. The
// control-point size query is the state shared between tests, so those that install it set it back
// to null.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Scans the whole picture, not just the area a shape should cover, so a stray pixel anywhere
// changes the count.
int CountPixels(ListView& view, std::uint32_t color) {
    int count = 0;
    const auto& picture = view.Buffer().Picture();
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            count += picture.Row(y)[x] == color;
    return count;
}

// The covered box of the pixels of a colour: left, top, right, bottom.
std::array<int, 4> Extent(ListView& view, std::uint32_t color) {
    // Starts inside out, so the first match sets all four sides; with no match the left stays
    // greater than the right. The right and bottom are the last covered pixels, not one past them.
    std::array<int, 4> box{1 << 20, 1 << 20, -1, -1};
    const auto& picture = view.Buffer().Picture();
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.Row(y)[x] == color)
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                       std::max(box[3], y)};
    return box;
}

// A white control-point marker of the scheme size `size` at `point`; the size stays installed.
void DrawWhiteMarker(ListView& view, int size, const Vec3& point) {
    GAObjectRef white;
    SetPacked(white, kWhite);
    // Static, because the lambda captures nothing and still has to find the size when it is called
    // after this function has returned.
    static int markerSize;
    markerSize = size;
    InstallControlPointSizeQuery([] { return markerSize; });
    auto list = view.NewList();
    list->BeginLines();
    list->DrawControlPointMarker(&point, &white);
    list->End();
    list->Execute();
}

TEST(Rasterizer, MarkersCoverTwoSPlusOnePixelsASide) {
    for (int size : {1, 2, 3, 5}) {
        ListView view(64, 64);
        DrawWhiteMarker(view, size, Vec3(20, 30, -50));
        // Size 3 gives 7 x 7 = 49 pixels over columns 17 to 23. The extent alone would accept a
        // hollow square and the count alone a misplaced one; together they demand a filled square
        // around the point.
        EXPECT_EQ(CountPixels(view, kWhite), (2 * size + 1) * (2 * size + 1)) << size;
        EXPECT_EQ(Extent(view, kWhite),
                  (std::array<int, 4>{20 - size, 30 - size, 20 + size, 30 + size}));
    }
    InstallControlPointSizeQuery(nullptr);
}

// The next draw clears the dirty rectangle of this one: every pixel a marker drew lies inside it,
// wherever between pixels the marker stands (a line's end is drawn in the pixel it rounds to,
// one past its truncated position from .5 on).
TEST(Rasterizer, AMarkersPixelsLieInsideTheDirtyRectangleItLeaves) {
    for (int size : {1, 3})
        for (float fraction : {0.0f, 0.4f, 0.5f, 0.6f, 0.97f}) {
            // A fresh view for each case, so that both the pixels and the dirty rectangle come
            // from this one marker.
            ListView view(64, 64);
            DrawWhiteMarker(view, size, Vec3(20 + fraction, 30 + fraction, -50));
            const std::array<int, 4> drawn = Extent(view, kWhite);
            const WindowRect& dirty = view.view.dirtyRect;
            // The dirty rectangle's sides count as inside. A line end at 21.97 is drawn in pixel
            // 22, so a right side truncated to 21 would fail here.
            EXPECT_TRUE(drawn[0] >= dirty.left && drawn[1] >= dirty.top &&
                        drawn[2] <= dirty.right && drawn[3] <= dirty.bottom)
                << "size " << size << " at +" << fraction << ": drawn " << drawn[0] << ","
                << drawn[1] << " to " << drawn[2] << "," << drawn[3] << ", dirty " << dirty.left
                << "," << dirty.top << " to " << dirty.right << "," << dirty.bottom;
        }
    InstallControlPointSizeQuery(nullptr);
}

TEST(Rasterizer, LinesIncludeBothEndsAndPointsTheirPixel) {
    ListView view(64, 64);
    GAObjectRef white;
    SetPacked(white, kWhite);
    auto list = view.NewList();
    list->BeginLines();
    list->DrawLineColored(Vec3(3, 5, -50), Vec3(13, 9, -50), &white);
    list->BeginPoints();
    // The picture's last column is 63, so the point at 64 must vanish. The third point rounds each
    // coordinate by itself: 30.4 goes to 30 and 40.6 to 41.
    const Vec3 onEdge(63, 40, -50), past(64, 41, -50), rounded(30.4f, 40.6f, -50);
    list->AddScreenPointColored(&onEdge, &white);
    list->AddScreenPointColored(&past, &white);
    list->AddScreenPointColored(&rounded, &white);
    list->End();
    list->Execute();
    EXPECT_EQ(view.Pixel(3, 5), kWhite);
    EXPECT_EQ(view.Pixel(13, 9), kWhite);
    EXPECT_EQ(view.Pixel(63, 40), kWhite);
    EXPECT_EQ(view.Pixel(30, 41), kWhite);
    // The line runs 10 columns across and 4 rows down, one pixel a column, which makes 11 with
    // both ends; the two visible points add the rest.
    EXPECT_EQ(CountPixels(view, kWhite), 11 + 2);
}

TEST(Rasterizer, NothingLandsOutsideTheBufferWhateverTheCoordinates) {
    SurfacePlane<std::uint32_t> picture;
    ASSERT_TRUE(picture.Allocate(16, 16, 0));
    // No depth plane, and a band of rows from 4 up to but not including 12: the picture has rows
    // on both sides of it where a write would show.
    RasterTarget target{&picture, nullptr, 4, 12};
    RasterState state;
    const float far = 1e30f, nan = std::numeric_limits<float>::quiet_NaN();
    // Used for all three corners in turn, 216 triples, which include triangles shrunk to a line or
    // a single point.
    const float coordinates[][2] = {{-far, -far}, {far, 3}, {8, far}, {nan, 2}, {5, 5}, {-3, 20}};
    for (const auto& a : coordinates)
        for (const auto& b : coordinates)
            for (const auto& c : coordinates) {
                RasterVertex va, vb, vc;
                // The colours 1, 2 and 3 differ from the cleared 0, so a write shows. Snapping can
                // refuse a position, and a triple with a refused corner is skipped because its
                // vertices are not all usable.
                const bool snapped = SnapRasterVertex(a[0], a[1], 0, 1, 0, 0, 1, va) &&
                                     SnapRasterVertex(b[0], b[1], 0, 2, 0, 0, 1, vb) &&
                                     SnapRasterVertex(c[0], c[1], 0, 3, 0, 0, 1, vc);
                if (!snapped)
                    continue;
                RasterizeTriangle(target, state, va, vb, vc);
                RasterizeLine(target, state, va, vb);
                RasterizePoint(target, state, vc);
            }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (y < 4 || y >= 12) {
                EXPECT_EQ(picture.Row(y)[x], 0u) << x << "," << y;
            }
    // Guards against an empty success: the position (5, 5) lies inside the band, so something must
    // have been drawn there.
    EXPECT_NE(picture.Row(5)[5], 0u);
}

// A white 1 x 1 texture leaves every colour as it is but sends a line through the general loop,
// so the row and column lines' own path can be held against it bit for bit.
TEST(Rasterizer, RowAndColumnLinesWriteWhatTheGeneralLoopWrites) {
    TextureImage white;
    white.width = white.height = 1;
    white.texels = std::make_unique<std::uint32_t[]>(1);
    white.texels[0] = kWhite;
    struct AxisLineCase {
        float ax, ay, az, bx, by, bz;
        bool depthTest, depthWrite;
    };
    // Equal to 0.0f under ==, but with another sign bit, so only a comparison of bytes can tell
    // whether a path loses the sign.
    const float negativeZero = -0.0f;
    const AxisLineCase cases[] = {
        {2, 3, 0.2f, 14, 3, 0.9f, true, true},     // a row, depth rising
        {14.4f, 9, 0.7f, -5, 9, 0.1f, true, true}, // a row leftwards, past the left edge
        {6, -8, 0.3f, 6, 30, 0.6f, true, true},    // a column through the whole band
        {9, 13, 0.5f, 9.45f, 2, 0.5f, true, true}, // upwards, snapping into one column
        {3, 5, negativeZero, 3, 11, negativeZero, true, true},
        {11, 1, 0.1f, 11, 15, 0.8f, false, true}, // no depth test
        {4, 6, 0.9f, 4, 10, 0.95f, true, false},  // no depth writing
        {5, 2, 0.4f, 5, 3.4f, 0.4f, true, true},  // outside the band
        {-2, 4, 0.4f, -2, 12, 0.4f, true, true},  // beside the picture
    };
    for (const AxisLineCase& line : cases) {
        SurfacePlane<std::uint32_t> pictures[2];
        SurfacePlane<float> depths[2];
        for (int path = 0; path < 2; ++path) {
            ASSERT_TRUE(pictures[path].Allocate(16, 16, 0));
            // Depth starts halfway, so a line can pass the test on one part and fail on the other:
            // the first case climbs from 0.2 to 0.9 over 12 columns and crosses 0.5 just after
            // column 7.
            ASSERT_TRUE(depths[path].Allocate(16, 16, 0.5f));
            RasterTarget target{&pictures[path], &depths[path], 4, 12};
            RasterState state;
            state.depthTest = line.depthTest;
            state.depthWrite = line.depthWrite;
            // The texture is the sole difference between the two runs; the target, state and
            // vertices are set up alike.
            state.texture = path == 0 ? nullptr : &white;
            RasterVertex a, b;
            ASSERT_TRUE(SnapRasterVertex(line.ax, line.ay, line.az, 0xFF336699, 0, 0, 1, a));
            ASSERT_TRUE(SnapRasterVertex(line.bx, line.by, line.bz, 0xFF336699, 0, 0, 1, b));
            RasterizeLine(target, state, a, b);
        }
        for (int y = 0; y < 16; ++y) {
            // Whole rows of 16 four-byte pixels are compared, those outside the band too, so a
            // stray write by one path alone is found as well.
            EXPECT_EQ(0, std::memcmp(pictures[0].Row(y), pictures[1].Row(y), 16 * 4))
                << line.ax << "," << line.ay << " row " << y;
            EXPECT_EQ(0, std::memcmp(depths[0].Row(y), depths[1].Row(y), 16 * 4))
                << line.ax << "," << line.ay << " row " << y;
        }
    }
}

// Lines a circle of that radius draws.
int CircleLines(bool colored, float radius) {
    // Large enough for the biggest circle tested: radius 100 around 200 spans 100 to 300, so
    // clipping removes no segment from the count.
    ListView view(400, 400);
    GAObjectRef white;
    auto list = view.NewList();
    list->BeginLines();
    const Vec3 center(200, 200, -50);
    if (colored)
        list->DrawCircleColored(&center, &radius, &white);
    else
        list->DrawCircle(&center, &radius);
    // Each line has two vertices of its own, since neighbouring segments do not share them.
    return list->CurrentNode()->vertexCount / 2;
}

TEST(Shapes, CirclesTakeTheirSegmentCounts) {
    EXPECT_EQ(CircleLines(false, 1), 8);
    EXPECT_EQ(CircleLines(true, 1), 4);
    EXPECT_EQ(CircleLines(false, 100), 36);
    EXPECT_EQ(CircleLines(true, 100), 36);
    EXPECT_EQ(CircleLines(true, 20), 15);
}

TEST(Shapes, ALineWhollyOutsideAddsNothingAndAsksForNoRoom) {
    ListView view(64, 64);
    GAObjectRef white;
    auto list = view.NewList();
    list->BeginPoints();
    const Vec3 point(1, 1, -1);
    // Fills the first node, so that a line asking for room would start a second one even if it
    // then wrote nothing.
    for (int i = 0; i < 1024; ++i)
        list->AddScreenPointColored(&point, &white);
    list->BeginLines();
    list->DrawLineColored(Vec3(70, 1, -1), Vec3(90, 50, -1), &white);
    // Its columns cross the view, but both rows lie above it, so a check of the columns alone
    // would not reject it.
    list->DrawLineColored(Vec3(-5, -1, -1), Vec3(90, -0.5f, -1), &white);
    EXPECT_EQ(NodesOldestFirst(*list).size(), 1u);
    list->DrawLineColored(Vec3(-5, 10, -1), Vec3(90, 10, -1), &white);
    ASSERT_EQ(NodesOldestFirst(*list).size(), 2u);
    // Cut at both sides of the clip rectangle, b written first.
    const auto& bytes = list->CurrentNode()->buffer;
    // A vertex takes 32 bytes and starts with x: byte 0 is b, cut from 90 to 63, and byte 32 is a,
    // cut from -5 to 0.
    EXPECT_FLOAT_EQ(FloatAt(bytes, 0), 63);
    EXPECT_FLOAT_EQ(FloatAt(bytes, 32), 0);
}

TEST(Shapes, AWorldLineBehindTheCameraIsCutAtTheNearPlaneOrDropped) {
    ListView view(64, 64);
    static const Matrix34 identity = IdentityMatrix();
    view.view.viewTransform = &identity;
    view.view.focalFactor = -1;
    view.view.SetFlags(kRenderCameraOrLightView);
    GAObjectRef white;
    auto list = view.NewList();
    list->BeginLines();
    list->DrawWorldLineColored(Vec3(0, 0, 1), Vec3(0.1f, 0, 2), &white);
    EXPECT_EQ(list->CurrentNode()->vertexCount, 0);
    // The camera looks along negative z, so a at -3 is in front and b at 1 behind. The line before
    // left the node empty, so both vertices counted next belong to this one.
    list->DrawWorldLineColored(Vec3(0, 0, -3), Vec3(0.2f, 0, 1), &white);
    ASSERT_EQ(list->CurrentNode()->vertexCount, 2);
    // b, the end behind, comes first: moved to depth -1.01.
    EXPECT_NEAR(FloatAt(list->CurrentNode()->buffer, 8), -1.01f / kDepthSpan, 1e-6f);
}

TEST(Shapes, AFilledRectangleIsClampedToTheClipRectangle) {
    ListView view(64, 64);
    view.view.clipLeft = 10;
    GAObjectRef white;
    SetPacked(white, kWhite);
    auto list = view.NewList();
    list->BeginTriangles();
    list->DrawFilledRectColored(-100, -100, 1000, 30, -50, &white);
    // Two triangles: the rectangle's sides are clamped before it is split, so clipping adds no
    // further corners.
    ASSERT_EQ(list->CurrentNode()->vertexCount, 6);
    list->End();
    list->Execute();
    EXPECT_EQ(Extent(view, kWhite), (std::array<int, 4>{10, 0, 63, 30}));
    // Columns 10 to 63 are 54 and rows 0 to 30 are 31, both ends included. The full count also
    // shows that the two triangles leave no gap along their shared diagonal.
    EXPECT_EQ(CountPixels(view, kWhite), 54 * 31);
}

} // namespace
