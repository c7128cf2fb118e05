// Shaded triangles: the shade colour rule, fans, software clipping and the lit box.
#include "DisplayListSupport.h"
#include "display/ShadeTriangle.h"
#include "materials/SurfaceAttributes.h"
#include "model/BoneCache.h"
#include "render/ShadeContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Checks shaded triangles mostly through the vertices a list has written, which VerticesOf reads
// back from the node's raw buffer, and in one case through drawn pixels. The tests go from the
// colour rule through fans and clipping to the lit box, and Triangle builds the contexts for the
// clipping ones. StepwiseShadeList sends the same strip of triangles through the base class's
// separate steps, so its nodes can be compared with those written in one step. A list needs
// BeginTriangles before any of these draws.
TEST(ShadeColor, ScalesAddsTheBaseAndHoldsAt255) {
    const float scale[3] = {0.5f, 2.0f, 1.0f};
    struct Case {
        Vec3 shade;
        const float* scale;
        Vec3 base;
        std::uint32_t expected;
    };
    // The shade's x goes to the lowest byte and z to the third. In the second case 100 x 0.5 + 10
    // = 60, 100 x 2 + 20 = 220 and 100 + 30 = 130 give 3C, DC and 82. One negative component,
    // whichever it is, leaves the base alone, without scale. Fractions are dropped: 12.9 becomes
    // 0C.
    const Case cases[] = {
        {{300, 10, 10}, nullptr, {0, 0, 0}, 0xFF0A0AFF},
        {{100, 100, 100}, scale, {10, 20, 30}, 0xFF82DC3C},
        {{-1, 50, 50}, nullptr, {1, 2, 3}, 0xFF030201},
        {{50, 50, -0.5f}, scale, {7, 8, 9}, 0xFF090807},
        {{0, 0, 0}, nullptr, {12.9f, 0, 255}, 0xFFFF000C},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShadeColor(c.shade, c.scale, c.base), c.expected)
            << c.shade.x << " " << c.shade.y << " " << c.shade.z;
}

ShadeClipVertex Corner(float x, float y) {
    return {x, y, -50, {100, 100, 100}, 0, 0};
}

TEST(ShadeFan, DrawsOneTriangleFromThreeVerticesAndNothingFromFewer) {
    ListView view(64, 64);
    ShadeContext shade;
    const ShadeClipVertex fan[4] = {Corner(5, 5), Corner(40, 5), Corner(40, 40), Corner(5, 40)};
    struct Case {
        int count, vertices;
    };
    // A fan of n vertices makes n - 2 triangles of three written vertices, so four give 6. Too few
    // vertices still return 1 and write nothing.
    for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{3, 3}, Case{4, 6}}) {
        auto list = view.NewList();
        list->BeginTriangles();
        // The fan is passed through a non-const pointer, so each case gets its own copy.
        ShadeClipVertex copy[4] = {fan[0], fan[1], fan[2], fan[3]};
        EXPECT_EQ(list->DrawShadeFan(&shade, copy, c.count), 1);
        EXPECT_EQ(list->CurrentNode()->vertexCount, c.vertices) << c.count;
    }
}

// The triangle of a context, inside a 64-pixel view unless moved.
ShadeContext Triangle(Vec3 a, Vec3 b, Vec3 c) {
    ShadeContext shade;
    const Vec3 corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        shade.vertices[i].x = corners[i].x;
        shade.vertices[i].y = corners[i].y;
        shade.vertices[i].z = corners[i].z;
        // Shade x and y equal the corner's position, so the colour of a cut point can be foretold
        // from where it lies. A corner with a negative coordinate therefore counts as unshaded.
        shade.vertexColors[i] = {corners[i].x, corners[i].y, 10};
    }
    return shade;
}

struct Written {
    float x, y, depth;
    std::uint32_t color;
};

// Reads the current node only, 32 bytes to a vertex: x, y and depth as floats at 0, 4 and 8, and
// the packed colour at 16. Vertices in earlier nodes of a longer list are not returned.
std::vector<Written> VerticesOf(const D3DDisplayList& list) {
    std::vector<Written> vertices;
    const D3DDisplayListNode& node = *list.CurrentNode();
    for (int i = 0; i < node.vertexCount; ++i)
        vertices.push_back({FloatAt(node.buffer, i * 32), FloatAt(node.buffer, i * 32 + 4),
                            FloatAt(node.buffer, i * 32 + 8), Word(node.buffer, i * 32 + 16)});
    return vertices;
}

TEST(ClippedShadeTriangle, OneCornerLeftOfTheViewMakesAQuadrilateral) {
    ListView view(64, 64);
    auto list = view.NewList();
    list->BeginTriangles();
    // The edges to both right corners cross x = 0 a third of the way along, 20 of 60 pixels, so
    // one lost corner is replaced by two points.
    ShadeContext shade = Triangle({-20, 30, -20}, {40, 10, -40}, {40, 50, -40});
    EXPECT_EQ(list->DrawClippedShadeTriangle(&shade), 1);
    const auto vertices = VerticesOf(*list);
    ASSERT_EQ(vertices.size(), 6u); // two triangles of a fan of four
    int onLeft = 0;
    for (const Written& v : vertices) {
        EXPECT_GE(v.x, 0);
        if (v.x == 0) {
            ++onLeft;
            // Depth -20 + (-40 + 20) x 1/3 = -26.67, normalised and moved back 0.002; the
            // shade's blue is x, so 0.
            EXPECT_NEAR(v.depth, 26.6667f / 100 + 0.002f, 1e-5f);
            EXPECT_EQ(v.color & 0xFF, 0u);
        }
    }
    // There are two cut points, and one that both triangles of the fan share is written twice, so
    // the count may exceed two.
    EXPECT_GE(onLeft, 2);
}

TEST(ClippedShadeTriangle, PointsCutOnTheEdgesOfAShadedTriangleStayShaded) {
    ListView view(64, 64);
    view.view.clipLeft = 4;
    auto list = view.NewList();
    list->BeginTriangles();
    ShadeContext shade = Triangle({-30, 32, -50}, {56, 8, -50}, {56, 56, -50});
    // Shade z ends up in the red byte. The cut at x = 4 lies 34/86 along each edge from this
    // corner, which leaves 200 x (1 - 34/86) = 120.9, and 140.9 with the ambient. The other
    // corners have zeros there, not negative values, and so count as shaded.
    shade.vertexColors[0] = {0, 0, 200};
    shade.vertexColors[1] = {200, 0, 0};
    shade.vertexColors[2] = {0, 200, 0};
    shade.ambient = {20, 20, 20};
    list->DrawClippedShadeTriangle(&shade);
    for (const Written& v : VerticesOf(*list))
        // Red about 0.6 x 200 + 20, never the ambient colour alone.
        if (v.x == 4) {
            EXPECT_NEAR(static_cast<int>(v.color >> 16 & 0xFF), 141, 1) << v.y;
        }
}

TEST(ClippedShadeTriangle, ATriangleOverTheWholeViewBecomesItsFourCorners) {
    ListView view(64, 64);
    auto list = view.NewList();
    list->BeginTriangles();
    // The long side follows x + y = 500 and the view's far corner sums to only 126, so the view
    // lies wholly within the triangle and none of its own corners survives.
    ShadeContext shade = Triangle({-500, -500, -50}, {1000, -500, -50}, {-500, 1000, -50});
    EXPECT_EQ(list->DrawClippedShadeTriangle(&shade), 1);
    auto vertices = VerticesOf(*list);
    ASSERT_EQ(vertices.size(), 6u);
    for (const Written& v : vertices) {
        EXPECT_TRUE(v.x == 0 || v.x == 63) << v.x;
        EXPECT_TRUE(v.y == 0 || v.y == 63) << v.y;
    }
    list->End();
    list->Execute();
    // Two opposite corner pixels show that the clipped shape reaches the first and the last row
    // and column.
    EXPECT_NE(view.Pixel(0, 0), ListView::kBackground);
    EXPECT_NE(view.Pixel(63, 63), ListView::kBackground);
}

TEST(ClippedShadeTriangle, WhollyOutsideOrWithoutAreaDrawsNothing) {
    ListView view(64, 64);
    // The first two triangles lie right and left of the view. The others cross its left edge, so
    // they are not simply outside: one has all corners on y = 5, one repeats a corner, and one has
    // a height that is not a number.
    const ShadeContext cases[] = {
        Triangle({70, 1, -5}, {80, 5, -5}, {90, 50, -5}),
        Triangle({-1, -1, -5}, {-30, 5, -5}, {-9, 50, -5}),
        Triangle({-10, 5, -5}, {10, 5, -5}, {30, 5, -5}),
        Triangle({-10, 5, -5}, {-10, 5, -5}, {30, 5, -5}),
        Triangle({-10, NAN, -5}, {30, 5, -5}, {30, 9, -5}),
    };
    // Taken by value, because the draw call needs a context it may write to and the array is
    // const.
    for (ShadeContext shade : cases) {
        auto list = view.NewList();
        list->BeginTriangles();
        EXPECT_EQ(list->DrawClippedShadeTriangle(&shade), 1);
        EXPECT_EQ(list->CurrentNode()->vertexCount, 0);
    }
}

// A list that takes every step of the shaded triangles one at a time, to hold the one-step
// writing against.
class StepwiseShadeList : public D3DDisplayList {
public:
    using D3DDisplayList::D3DDisplayList;
    // Naming DisplayList skips the override in D3DDisplayList, so the general step-by-step version
    // runs.
    int DrawClippedShadeTriangle(ShadeContext* shade) override {
        return DisplayList::DrawClippedShadeTriangle(shade);
    }

protected:
    // Overridden too, so that packed triangles also go through the base class and not through the
    // writing under test.
    int DrawPackedTriangle(const Vec3* points, const std::uint32_t* colors, const float* u,
                           const float* v) override {
        return DisplayList::DrawPackedTriangle(points, colors, u, v);
    }
};

// Triangles over three nodes, most inside the view, some cut by its edges or lying outside,
// with shaded and unshaded corners, with and without a colour scale.
void FillShadedStrip(DisplayList& list, const SurfaceAttributes& attributes) {
    list.BeginTriangles();
    for (int i = 0; i < 1100; ++i) {
        // x runs from -3.5 to 65.5, over both side edges of a 64-pixel view. As 70 and 61 share no
        // factor, no position repeats within the 1100 triangles.
        const float x = static_cast<float>(i % 70) - 3.5f, y = static_cast<float>(i % 61) * 1.03f;
        ShadeContext shade = Triangle({x, y, -10.0f - i % 90}, {x + 6.25f, y + 0.5f, -40.5f},
                                      {x + 2.0f, y + 5.75f, -70.0f - i % 13});
        // Changes one corner, a different one each time. Every seventh triangle gets a negative
        // value there, which makes the corner unshaded; the others get 300, above what a channel
        // holds.
        shade.vertexColors[i % 3] = {i % 7 == 0 ? -1.0f : 300.0f, 17.5f, 99.9f};
        shade.attributes = i % 2 ? &attributes : nullptr;
        shade.ambient = {3.5f, 7.0f, 11.25f};
        for (int k = 0; k < 3; ++k) {
            // s grows with the triangle's number, so a vertex written in the wrong place would
            // show in the buffers.
            shade.s[k] = 0.25f * k + i;
            shade.t[k] = 1.0f - 0.5f * k;
        }
        list.DrawClippedShadeTriangle(&shade);
    }
    list.End();
}

TEST(ClippedShadeTriangle, WrittenInOneStepAsTheStepsWouldWriteIt) {
    SurfaceAttributes attributes;
    attributes.diffuseColor[0] = 0.5f;
    attributes.diffuseColor[1] = 1.25f;
    attributes.diffuseColor[2] = 0.75f;
    // Both ways of writing must also agree when the depth span is zero.
    for (const float span : {kDepthSpan, 0.0f}) {
        ListView view(64, 64);
        view.view.depthSpan = span;
        StepwiseShadeList stepwise(&view.view, 0);
        FillShadedStrip(stepwise, attributes);
        // Both lists widen the same view's dirty rectangle, so the first result is saved and the
        // rectangle emptied before the second list fills.
        const WindowRect stepwiseDirty = view.view.dirtyRect;
        view.view.dirtyRect = kEmptyDirtyRect;
        auto list = view.NewList();
        FillShadedStrip(*list, attributes);
        const auto expected = NodesOldestFirst(stepwise), written = NodesOldestFirst(*list);
        ASSERT_EQ(written.size(), expected.size()) << span;
        // Makes sure the strip ran over node boundaries, where writing in one step has to go on in
        // a new node.
        ASSERT_GE(written.size(), 3u);
        for (std::size_t k = 0; k < written.size(); ++k)
            EXPECT_TRUE(written[k]->buffer == expected[k]->buffer) << "node " << k << " " << span;
        EXPECT_EQ(view.view.dirtyRect.left, stepwiseDirty.left);
        EXPECT_EQ(view.view.dirtyRect.right, stepwiseDirty.right);
        EXPECT_EQ(view.view.dirtyRect.top, stepwiseDirty.top);
        EXPECT_EQ(view.view.dirtyRect.bottom, stepwiseDirty.bottom);
    }
}

TEST(LitBox, AViewWithoutViewTransformDrawsNothing) {
    ListView view(64, 64);
    auto list = view.NewList();
    list->BeginTriangles();
    const Vec3 corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                             {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Without a transform the box cannot be placed. The call still returns 1 and just writes no
    // vertices.
    view.view.viewTransform = nullptr;
    EXPECT_EQ(list->DrawLitBox(corners, nullptr), 1);
    EXPECT_EQ(list->CurrentNode()->vertexCount, 0);
}

// Bone boxes and segment bounds list their corners in orders of opposite turn; both light the
// face that looks at the light.
TEST(LitBox, TwelveTrianglesLitByTheLastLightAndTurnedAwayInTheBaseColour) {
    Vec3 loopFirst[8], boundsOrder[8];
    // Bits 0, 1 and 2 of each entry choose the sign of x, y and z, so 0, 1, 3, 2 goes round the
    // face at z = -10 and the rest round the one at z = 10.
    const int order[8] = {0, 1, 3, 2, 4, 5, 7, 6};
    for (int i = 0; i < 8; ++i)
        loopFirst[i] = Vec3(order[i] & 1 ? 10.0f : -10.0f, order[i] & 2 ? 10.0f : -10.0f,
                            order[i] & 4 ? 10.0f : -10.0f);
    MakeBoxCorners(Vec3(-10, -10, -10), Vec3(10, 10, 10), boundsOrder);
    for (const Vec3* corners : {loopFirst, boundsOrder}) {
        ListView view(64, 64);
        // Places the box wholly inside the view, at z from -60 to -40, so nothing is clipped and
        // twelve triangles give exactly 36 vertices.
        const Matrix34 turn = TranslationMatrix(Vec3(32, -32, -50));
        view.view.viewTransform = &turn;
        view.view.windowCenterX = view.view.windowCenterY = 0;
        auto list = view.NewList();
        list->BeginTriangles();
        EXPECT_EQ(list->DrawLitBox(corners, nullptr), 1);
        const auto vertices = VerticesOf(*list);
        ASSERT_EQ(vertices.size(), 36u);
        // The default light shines along -z: the face towards +z, nearest the viewer, is lit
        // fully, the one towards -z turns away and takes the base colour, black.
        float nearest = vertices[0].depth;
        // Smaller depths are nearer, so the minimum is the depth of the face towards the viewer.
        for (const Written& v : vertices)
            nearest = std::min(nearest, v.depth);
        int lit = 0, black = 0;
        for (const Written& v : vertices) {
            lit += v.color == 0xFFFFFFFF;
            black += v.color == 0xFF000000;
            if (v.color == 0xFFFFFFFF) {
                EXPECT_EQ(v.depth, nearest);
            }
        }
        const char* order = corners == loopFirst ? "loop first" : "bounds order";
        // Six vertices are the two triangles of one face, so exactly one face is fully lit. Black
        // is only bounded from below, because faces edge-on to the light may come out black too.
        EXPECT_EQ(lit, 6) << order;
        EXPECT_GE(black, 6) << order;
    }
}

} // namespace
