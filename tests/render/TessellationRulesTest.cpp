// The tessellator's rules seen from outside: culling of bulging and straddling patches, the
// hook counters, the winding and data of reversed and degenerate leaves, the normal at a
// three-sided patch's centre and the splitting of twisted patches.
#include "PatchSurface.h"
#include "TessellationTestSupport.h"

#include "choreography/Light.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A four-sided patch from four 2-point splines; `right` runs through corners 1 and 2 and may
// go on beyond them, which bends edge 1 without making more patches.
struct QuadModel {
    TestModel fixture;

    QuadModel(Vec3 c0, Vec3 c1, Vec3 c2, Vec3 c3, std::vector<Vec3> right = {}) {
        auto bottom = fixture.AddSpline({c0, c1});
        auto top = fixture.AddSpline({c3, c2});
        auto left = fixture.AddSpline({c0, c3});
        if (right.empty())
            right = {c1, c2};
        auto side = fixture.AddSpline(right);
        auto at = [&](const Vec3& p) {
            return *std::find_if(side.begin(), side.end(),
                                 [&](ControlPoint* point) { return point->position.Equals(p); });
        };
        Stack({bottom[0], left[0]});
        Stack({bottom[1], at(c1)});
        Stack({top[0], left[1]});
        Stack({top[1], at(c2)});
        MakeBoxCorners(Vec3(-4, -4, -4), Vec3(4, 4, 4), fixture.Model().bounds);
        MarkStale(fixture.Model());
    }
    FigureCache& Model() { return fixture.Model(); }
};

} // namespace

TEST(TessellationCulling, AHandleBulgingIntoTheClipKeepsThePatchExceptInVectorMode) {
    SubdivisionsScope scope(0);
    // Corners at x 0 and 1; the spline through corners 1 and 2 swings out to x of about 1.17
    // at its handles.
    struct Case {
        int clipLeft;
        bool vectorMode;
        std::size_t leaves;
    };
    for (Case c : {Case{5, false, 1}, Case{11, false, 1}, Case{11, true, 0}, Case{13, false, 0}}) {
        QuadModel quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                       {{0, -1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 2, 0}});
        CapturingPolygons output;
        output.SetScale(10);
        output.clipLeft = static_cast<std::int16_t>(c.clipLeft);
        if (c.vectorMode)
            output.SetFlags(kRenderVectorMode);
        TessellateAll(quad.Model(), output);
        EXPECT_EQ(output.quads.size(), c.leaves)
            << "clip left " << c.clipLeft << (c.vectorMode ? " vector mode" : "");
    }
}

TEST(TessellationCulling, APieceStraddlingTheEyePlaneSplitsUntilItIsBeyondOrClipped) {
    SubdivisionsScope scope(0);
    // Depth upper bounds beyond the eye plane, as final renders have them, and behind it, as
    // interactive views have them (the scene's extent).
    for (float upperBound : {-1.0f, -0.5f, 10000.0f}) {
        // Tilted through the eye plane: its far edge at depth -3, its near edge behind the eye.
        QuadModel quad({-1, -1, -3}, {1, -1, -3}, {1, 1, 1}, {-1, 1, 1});
        CapturingPolygons output;
        output.focalFactor = -1;
        output.SetScale(100);
        output.depthUpperBound = upperBound;
        TessellateAll(quad.Model(), output);
        // Split alternately in s and t: the far half and its strips come out whole.
        EXPECT_GT(output.quads.size(), 4u) << upperBound;
        EXPECT_LT(output.quads.size(), 20000u) << upperBound;
        for (const auto& leaf : output.quads)
            for (const Vec3& corner : leaf)
                ASSERT_LE(corner.z, -0.99f) << upperBound;
    }
}

namespace {

// How far along a straight edge whose handles lie `handle` of its length from its ends the
// point of parameter u lies.
float AlongEdge(float handle, float u) {
    float v = 1 - u;
    return 3 * v * v * u * handle + 3 * v * u * u * (1 - handle) + u * u * u;
}

// The leaves of a flat unit patch with hooks on the given edges, as parameter rectangles
// (s0, t0, s1, t1) in the order they came, each parameter given as the fraction of the way
// along its straight edge where the parameter lies.
struct HookedLeaves {
    std::vector<std::array<float, 4>> leaves;
    float handleS = 0, handleT = 0;

    explicit HookedLeaves(std::uint32_t hookBits) {
        GridModel grid(2);
        FigureCache& model = grid.fixture.Model();
        EXPECT_EQ(model.FindPatches(), 1);
        Patch& patch = *model.GetPatch(0);
        patch.flags |= hookBits;
        CapturingPolygons output;
        TessellationContext context(output);
        context.currentPatch = &patch;
        context.SubdividePatch();
        // The polygon output's screen is the model's x, -y.
        const Vec3 c0 = patch.corners[0]->position;
        const Vec3 ds = patch.corners[1]->position - c0, dt = patch.corners[3]->position - c0;
        auto fractions = [&](const Vec3& screen) {
            Vec3 p(screen.x - c0.x, -screen.y - c0.y, 0);
            float s = std::fabs(ds.x) > 0.5f ? p.x / ds.x : p.y / ds.y;
            float t = std::fabs(dt.x) > 0.5f ? p.x / dt.x : p.y / dt.y;
            return std::pair{s, t};
        };
        handleS = fractions(*patch.GetEdge0NearHandle(output)).first;
        handleT = fractions(*patch.GetEdge3FarHandle(output)).second;
        for (const auto& quad : output.quads) {
            auto [s0, t0] = fractions(quad[0]);
            auto [s1, t1] = fractions(quad[2]);
            leaves.push_back({s0, t0, s1, t1});
        }
    }
};

} // namespace

TEST(TessellationHooks, CountersSplitAcrossAndAlongTheirEdges) {
    SubdivisionsScope scope(0);
    using Rect = std::array<float, 4>;
    struct Case {
        const char* name;
        std::uint32_t bits;
        std::vector<Rect> leaves;
    };
    const std::uint32_t edge0 = kPatchHookEdge, edge1 = kPatchHookEdge << 1,
                        edge2 = kPatchHookEdge << 2, edge3 = kPatchHookEdge << 3;
    const std::vector<Rect> quarterS = {
        {0, 0, 0.25f, 1}, {0.25f, 0, 0.5f, 1}, {0.5f, 0, 0.75f, 1}, {0.75f, 0, 1, 1}};
    const std::vector<Rect> quarterT = {
        {0, 0, 1, 0.25f}, {0, 0.25f, 1, 0.5f}, {0, 0.5f, 1, 0.75f}, {0, 0.75f, 1, 1}};
    const Case cases[] = {
        // 3 becomes 1 in both halves of a split across the edge, 0 after the next.
        {"edge 0", edge0, quarterS},
        {"edge 2", edge2, quarterS},
        {"edge 3", edge3, quarterT},
        {"edge 1", edge1, quarterT},
        // Edge 3 splits in t first; edge 0, halved along, keeps 2 in the half that holds it
        // and the new inner edge gets 0: only the strip along edge 0 splits in s, once.
        {"edges 0 and 3",
         edge0 | edge3,
         {{0, 0, 0.5f, 0.25f},
          {0.5f, 0, 1, 0.25f},
          {0, 0.25f, 1, 0.5f},
          {0, 0.5f, 1, 0.75f},
          {0, 0.75f, 1, 1}}},
    };
    for (const Case& c : cases) {
        HookedLeaves hooked(c.bits);
        const auto& leaves = hooked.leaves;
        ASSERT_EQ(leaves.size(), c.leaves.size()) << c.name;
        for (std::size_t i = 0; i < leaves.size(); ++i)
            for (int k = 0; k < 4; ++k) {
                float handle = k % 2 == 0 ? hooked.handleS : hooked.handleT;
                EXPECT_NEAR(leaves[i][k], AlongEdge(handle, c.leaves[i][k]), 1e-5f)
                    << c.name << " leaf " << i;
            }
    }
}

namespace {

// The corner (0 to 3) a vertex came from, by its patch parameters.
int CornerOf(float s, float t) {
    return s < 0.5f ? (t < 0.5f ? 0 : 3) : (t < 0.5f ? 1 : 2);
}

std::array<int, 3> Corners(const ShadeContext& triangle) {
    return {CornerOf(triangle.s[0], triangle.t[0]), CornerOf(triangle.s[1], triangle.t[1]),
            CornerOf(triangle.s[2], triangle.t[2])};
}

// A parallel final render at ten pixels a unit down and `horizontalScale` across.
void SetParallelFinalView(ModelRenderInfo& view, float horizontalScale) {
    view.clipLeft = view.clipTop = -100;
    view.clipRight = view.clipBottom = 100;
    view.aspect = 10 / horizontalScale;
    view.SetScale(horizontalScale);
    view.SetFlags(kRenderFinal);
    view.subdivisionTolerance = 0.002f;
}

// The shading pass's triangles of one patch in a parallel final render.
std::vector<ShadeContext> FinalTriangles(FigureCache& model, float horizontalScale) {
    ModelRenderInfo view;
    SetParallelFinalView(view, horizontalScale);
    CapturingTriangles shading;
    TessellationContext context(view);
    context.shadingConsumer = &shading;
    TessellateAll(model, view, &context);
    return shading.triangles;
}

} // namespace

TEST(TessellationLeaves, ALeafSeenFromBehindIsReversedWithNegatedNormals) {
    GridModel grid(2);
    FigureCache& model = grid.fixture.Model();
    // A mirrored screen turns the same patch round.
    auto front = FinalTriangles(model, 10);
    model.modelFlags |= kModelPatchesStale;
    ForEachModelPoint(model.splines,
                      [](ControlPoint* point) { point->flags &= ~CP_SCREEN_CACHE_BITS; });
    auto back = FinalTriangles(model, -10);
    ASSERT_EQ(front.size(), 2u);
    ASSERT_EQ(back.size(), 2u);
    const std::array<int, 3> unreversed[2] = {{2, 3, 1}, {0, 1, 3}};
    const std::array<int, 3> reversed[2] = {{2, 1, 3}, {0, 3, 1}};
    bool frontUnreversed = Corners(front[0]) == unreversed[0];
    const auto& plain = frontUnreversed ? front : back;
    const auto& turned = frontUnreversed ? back : front;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(Corners(plain[k]), unreversed[k]) << k;
        EXPECT_EQ(Corners(turned[k]), reversed[k]) << k;
        for (int v = 0; v < 3; ++v) {
            // The same corner's normal, negated in the triangle that faces away.
            const std::array<int, 3> turnedCorners = Corners(turned[k]);
            int c = Corners(plain[k])[v];
            int w = int(std::find(turnedCorners.begin(), turnedCorners.end(), c) -
                        turnedCorners.begin());
            ExpectNear(turned[k].vertices[w].normal, -plain[k].vertices[v].normal);
        }
    }
}

TEST(TessellationLeaves, ALeafSeenFromBehindInAViewHasNegatedColoursAndTurnedParameters) {
    SubdivisionsScope scope(0);
    GridModel grid(2);
    FigureCache& model = grid.fixture.Model();
    Light bulb;
    bulb.position = Vec3(0.2f, 0.3f, 2);
    bulb.falloffSquared = 1e6f;
    auto draw = [&](float horizontalScale) {
        ModelRenderInfo view;
        view.clipLeft = view.clipTop = -100;
        view.clipRight = view.clipBottom = 100;
        view.aspect = 10 / horizontalScale;
        view.SetScale(horizontalScale);
        RecordingDisplayList list(&view);
        TessellationContext context(view);
        context.displayList = &list;
        context.firstLight = &bulb;
        ForEachModelPoint(model.splines,
                          [](ControlPoint* point) { point->flags &= ~CP_SCREEN_CACHE_BITS; });
        TessellateAll(model, view, &context);
        return list.triangles;
    };
    auto front = draw(10), back = draw(-10);
    ASSERT_EQ(front.size(), 2u);
    ASSERT_EQ(back.size(), 2u);
    bool frontPlain = Corners(front[0]) == std::array<int, 3>{2, 3, 1};
    const auto& plain = frontPlain ? front : back;
    const auto& turned = frontPlain ? back : front;
    std::map<int, Vec3> colorOf;
    for (const ShadeContext& triangle : plain)
        for (int v = 0; v < 3; ++v)
            colorOf[CornerOf(triangle.s[v], triangle.t[v])] = triangle.vertexColors[v];
    ASSERT_EQ(colorOf.size(), 4u);
    EXPECT_FALSE(colorOf[0].Equals(colorOf[2]));
    for (const ShadeContext& triangle : turned) {
        for (int v = 0; v < 3; ++v) {
            // (s, t) became (1 - t, s).
            float s = triangle.t[v], t = 1 - triangle.s[v];
            ExpectNear(triangle.vertexColors[v], -colorOf[CornerOf(s, t)]);
        }
    }
}

TEST(TessellationLeaves, CollinearCornersKeepTheUnreversedOrder) {
    // Seen edge-on: every corner lands on one screen row.
    QuadModel quad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1});
    auto triangles = FinalTriangles(quad.Model(), 10);
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(Corners(triangles[0]), (std::array<int, 3>{2, 3, 1}));
    EXPECT_EQ(Corners(triangles[1]), (std::array<int, 3>{0, 1, 3}));
    const Patch& patch = *quad.Model().GetPatch(0);
    auto unit = [](Vec3 v) { return v * (1 / v.Length()); };
    const Vec3 c0 = patch.corners[0]->position;
    Vec3 normal =
        unit(c0 - patch.corners[3]->position).Cross(unit(patch.corners[1]->position - c0));
    for (const ShadeContext& triangle : triangles)
        for (const ShadeVertex& vertex : triangle.vertices)
            ExpectNear(vertex.normal, normal);
}

// A three-sided patch is cut into three pieces that meet at its centre: the normal there faces
// the way the pieces' own normals do, so a flat one shades with one normal everywhere.
TEST(TessellationLeaves, AFlatThreeSidedPatchFacesOneWayAtItsCentreToo) {
    TriangleModel triangle;
    const std::vector<ShadeContext> triangles = FinalTriangles(triangle.fixture.Model(), 10);
    ASSERT_GE(triangles.size(), 6u);
    // The corner normals are products of unit tangents, as long as the sine of their angle.
    const float facing = triangles[0].vertices[0].normal.z;
    for (const ShadeContext& shade : triangles)
        for (int v = 0; v < 3; ++v) {
            const Vec3& normal = shade.vertices[v].normal;
            EXPECT_TRUE(normal.z * facing > 0 && normal.x == 0 && normal.y == 0)
                << "at s " << shade.s[v] << ", t " << shade.t[v] << ": " << normal.x << " "
                << normal.y << " " << normal.z;
        }
}

// The bends of a saddle's straight edges call it flat, yet two triangles would miss its middle
// by a quarter of its height: its leaves are split until every triangle's middle lies within a
// quarter of a pixel of the surface.
TEST(TessellationLeaves, ATwistedPatchIsSplitUntilItsTrianglesFollowIt) {
    constexpr float kHeight = 1, kPixelsPerUnit = 10;
    QuadModel saddle({0, 0, 0}, {1, 0, kHeight}, {1, 1, 0}, {0, 1, kHeight});
    FigureCache& model = saddle.Model();
    const std::vector<ShadeContext> triangles = FinalTriangles(model, kPixelsPerUnit);
    ASSERT_FALSE(triangles.empty());

    // The patch in the view's space.
    ModelRenderInfo view;
    SetParallelFinalView(view, kPixelsPerUnit);
    PatchPiece p{};
    FetchPatchScreenPoints(*model.GetPatch(0), view, false, p);
    for (Vec3* point : {&p.P00, &p.P01, &p.P02, &p.P03, &p.P10, &p.P13, &p.P20, &p.P23, &p.P30,
                        &p.P31, &p.P32, &p.P33})
        view.UnprojectViewPoint(*point);
    float worst = 0;
    for (const ShadeContext& shade : triangles) {
        Vec3 middle(0, 0, 0);
        float s = 0, t = 0;
        for (int v = 0; v < 3; ++v) {
            Vec3 vertex(shade.vertices[v].x, shade.vertices[v].y, shade.vertices[v].z);
            view.UnprojectViewPoint(vertex);
            middle += vertex * (1.0f / 3);
            s += shade.s[v] / 3;
            t += shade.t[v] / 3;
        }
        // Across the surface: how far the middle stands off it, not where along it it lies.
        const Vec3 off = middle - PatchSurfacePoint(p, s, t);
        worst = std::max(worst, std::fabs(off.Dot(PatchPiece::GetNormal(p, s, t))));
    }
    EXPECT_LE(worst * kPixelsPerUnit, 0.25f);
}
