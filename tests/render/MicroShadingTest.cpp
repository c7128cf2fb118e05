// Shading micro-triangles into the frame buffer: which pixels a triangle shades and how, the
// anti-aliased supersampling, packing, and the sample geometry under it (view rays against the
// triangle, coverage corners, bump lookups).
#include "RayShadingTestSupport.h"

#include "images/ImageBuffer.h"
#include "images/ImageSequence.h"
#include "images/Surface.h"
#include "model/Patch.h"
#include "model/Segment.h"
#include "render/FragmentBlock.h"
#include "render/ShadeContext.h"
#include "render/final/SampleEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Shades hand-made triangles into a small frame buffer and reads back the pixel records: colour,
// opacity, flags and the chain of fragments. A pixel is given its depth and edge bit before the
// triangle is shaded, as the visibility pass would do, and that bit decides what happens: a
// settled pixel takes a colour if the depth matches, an edge pixel collects fragments with
// coverage masks. Cases that must not influence each other build a new fixture. The last tests
// leave the frame buffer out and call the sampling functions directly, with geometry and images
// made on the spot.
constexpr int kShadingSize = 16;
// Depths are negative in front of the viewer, and the value closer to 0 is the nearer one.
constexpr float kDepth = -5.0f;

class MicroView : public ShadingView {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentModel; }
    bool IsAntiAliased() const override { return antiAliased; }
    bool IsFlatShaded() const override { return flat; }
    bool antiAliased = false;
    bool flat = false;
};

// A 16 x 16 parallel final view at one pixel per unit, one patch of a segment lit by a sun
// shining straight into the screen, and a frame buffer whose pixels the test sets up.
struct MicroFixture {
    // The context, the patch and the light list are tied together by pointers into this object, so
    // a fixture must be passed by reference and not copied. Because the patch points to the
    // attributes, a test can still change them after construction.
    MicroFixture() : sun(Vec3(0, 0, -1)) {
        // Clip bounds are inclusive, so 16 pixels end at 15, while width and height hold the full
        // 16.
        view.clipRight = view.clipBottom = kShadingSize - 1;
        view.width = view.height = kShadingSize;
        view.windowCenterX = view.windowCenterY = kShadingSize / 2;
        view.SetFlags(kRenderFinal);
        EXPECT_TRUE(view.frameBuffer.SetRegion(0, 0, kShadingSize - 1, kShadingSize - 1, false));
        EXPECT_TRUE(view.frameBuffer.MakeTileTable());
        segment.renderFlags = kInitialRenderFlags;
        patch.groupAttributes = &attributes;
        // The channels run blue, green, red, and the three values differ so that a swapped channel
        // shows up.
        SetColor(attributes.diffuseColor, Vec3(1.0f, 0.25f, 0.5f));
        attributes.ambiance = 0.2f;
        // The context is constructed from the view before this body runs, when the view does not
        // have its bounds yet, so the context's own clip edges are set here too.
        context.clipRight = context.clipBottom = kShadingSize - 1;
        context.currentPatch = &patch;
        context.currentSegment = &segment;
        context.fragments = &fragments;
        context.firstLight = &sun.light;
    }

    // A triangle of constant depth with upward normals; screen order as the tessellator hands
    // it over (cross product of the edges 0 or below).
    ShadeContext Triangle(Vec3 a, Vec3 b, Vec3 c) const {
        ShadeContext shade;
        const Vec3 corners[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            shade.vertices[i].x = corners[i].x;
            shade.vertices[i].y = corners[i].y;
            shade.vertices[i].z = corners[i].z;
            shade.vertices[i].normal = Vec3(0, 0, 1);
        }
        // The triangle in parametric form: a point is C + p * A + q * B, with p the weight of the
        // second corner and q that of the third.
        shade.A = b - a;
        shade.B = c - a;
        shade.C = a;
        // The focal factor is read at this moment, so a test that wants perspective has to set it
        // before it builds the triangle.
        shade.focalLength = view.focalFactor * view.HorizontalScale();
        return shade;
    }
    // A triangle that covers every pixel of the view whole.
    ShadeContext Cover(float depth = kDepth) const {
        // The long side lies on x + y = 39, and the far corner of the last pixel, (16, 16), sums
        // to only 32, so no pixel is cut.
        return Triangle(Vec3(-1, -1, depth), Vec3(-1, 40, depth), Vec3(40, -1, depth));
    }
    void Settle(int x, int y, float depth = kDepth) {
        view.frameBuffer.SetDepthAndId(x, y, depth, 1, false);
    }
    void MakeEdge(int x, int y, float depth = kDepth) {
        view.frameBuffer.SetDepthAndId(x, y, depth, 1, true);
    }
    const PixelRecord& Pixel(int x, int y) const { return *view.frameBuffer.PixelAt(x, y); }
    // Collects the masks in the order of the chain. A pixel without fragments gives an empty list,
    // and the tests do not depend on which triangle comes first.
    std::vector<CoverageMask> Masks(int x, int y) const {
        std::vector<CoverageMask> masks;
        for (const Fragment* f = Pixel(x, y).fragments; f; f = f->next)
            masks.push_back(f->mask);
        return masks;
    }
    bool Shaded(int x, int y) const { return (Pixel(x, y).opacity & 0xFF) != 0; }

    // Members are initialised in the order of declaration, so the view has to stay above the
    // context that is built from it.
    MicroView view;
    TestSun sun;
    Segment segment;
    Patch patch{};
    SurfaceAttributes attributes;
    FragmentBlock fragments;
    TessellationContext context{view};
};

} // namespace

TEST(MicroShading, ATriangleEndsInsideTheRowOfItsLastVertex) {
    MicroFixture f;
    // The rows above and below are edges as well, so that a triangle running past its last row
    // would leave fragments there to be found.
    for (int y = 4; y <= 6; ++y)
        for (int x = 0; x < kShadingSize; ++x)
            f.MakeEdge(x, y);
    // Thin, from sub-row 0 to sub-row 2 of row 5; then one whose vertices share one y.
    ShadeContext thin =
        f.Triangle(Vec3(2, 5.1f, kDepth), Vec3(2, 5.6f, kDepth), Vec3(12, 5.3f, kDepth));
    ASSERT_EQ(f.context.ShadeTriangle(thin), 1);
    ShadeContext flat =
        f.Triangle(Vec3(2, 5.5f, kDepth), Vec3(12, 5.5f, kDepth), Vec3(7, 5.5f, kDepth));
    ASSERT_EQ(f.context.ShadeTriangle(flat), 1);
    int fragmentsInRow = 0;
    for (int x = 0; x < kShadingSize; ++x) {
        EXPECT_TRUE(f.Masks(x, 4).empty()) << x;
        EXPECT_TRUE(f.Masks(x, 6).empty()) << x;
        // A mask has one byte for each of the four sub-rows, the topmost in the lowest byte.
        // Sub-row 3 starts at y = 5.75, below both triangles.
        for (CoverageMask mask : f.Masks(x, 5)) {
            ++fragmentsInRow;
            EXPECT_EQ(mask >> 24, 0u) << x; // sub-row 3 is below the triangle
        }
    }
    // The thin triangle spans ten pixels, from x = 2 to 12. Asking for eight leaves room at its
    // tip, and keeps the loop above from passing on empty lists.
    EXPECT_GE(fragmentsInRow, 8);
}

TEST(MicroShading, ASettledPixelIsShadedOnlyAtItsOwnDepth) {
    struct Case {
        const char* name;
        float stored;
        bool shaded;
    };
    // The match is exact to the last bit. A stored depth behind the triangle rejects it just as
    // one in front does, so this is a test for equality and not for the nearer surface. All
    // corners of the triangle share one depth, which keeps interpolation out of the comparison.
    const Case cases[] = {
        {"equal", kDepth, true},
        {"last bit nearer", std::nextafter(kDepth, 0.0f), false},
        {"last bit farther", std::nextafter(kDepth, -1e9f), false},
    };
    for (const Case& c : cases) {
        MicroFixture f;
        f.Settle(5, 5, c.stored);
        ShadeContext shade = f.Cover();
        ASSERT_EQ(f.context.ShadeTriangle(shade), 1);
        EXPECT_EQ(f.Shaded(5, 5), c.shaded) << c.name;
    }
}

TEST(MicroShading, AnEdgePixelTakesAFragmentFromEveryTriangleThatTouchesIt) {
    MicroFixture f;
    f.MakeEdge(5, 5);
    // The left half of the pixel at the stored depth, the right half far behind it.
    ShadeContext left =
        f.Triangle(Vec3(5.5f, -1, kDepth), Vec3(-20, -1, kDepth), Vec3(5.5f, 40, kDepth));
    // This half lies at -50, far behind the stored -5, and must still leave a fragment: the depth
    // kept in an edge pixel does not turn triangles away.
    ShadeContext right = f.Triangle(Vec3(5.5f, -1, -50), Vec3(5.5f, 40, -50), Vec3(40, -1, -50));
    ASSERT_EQ(f.context.ShadeTriangle(left), 1);
    ASSERT_EQ(f.context.ShadeTriangle(right), 1);
    const std::vector<CoverageMask> masks = f.Masks(5, 5);
    ASSERT_EQ(masks.size(), 2u);
    // The halves must differ and together fill the pixel. Whether they share sub-pixels along x =
    // 5.5 is left open.
    EXPECT_NE(masks[0], masks[1]);
    EXPECT_EQ(masks[0] | masks[1], kFullCoverage);
    for (CoverageMask mask : masks)
        EXPECT_NE(mask, 0u);
}

TEST(MicroShading, TrianglesThatMeetLeaveNoSubPixelUncovered) {
    // Fans round an inner point, their outlines well outside pixels 4 to 6, the inner point
    // in the middle, near the top and near the bottom of its sub-row.
    for (const Vec3& centre : {Vec3(5.3f, 5.6f, kDepth), Vec3(5.05f, 5.26f, kDepth),
                               Vec3(5.9f, 5.74f, kDepth), Vec3(4.6f, 6.01f, kDepth)}) {
        MicroFixture f;
        // Edge pixels are laid out wider than the area checked, since only pixels 4 to 6 lie
        // wholly inside the outline.
        for (int y = 2; y <= 8; ++y)
            for (int x = 2; x <= 8; ++x)
                f.MakeEdge(x, y);
        const Vec3 outline[6] = {Vec3(2.9f, 2.7f, kDepth), Vec3(5.6f, 2.2f, kDepth),
                                 Vec3(8.2f, 3.1f, kDepth), Vec3(8.1f, 8.3f, kDepth),
                                 Vec3(5.2f, 8.9f, kDepth), Vec3(2.6f, 7.9f, kDepth)};
        for (int i = 0; i < 6; ++i) {
            const Vec3& a = outline[i];
            // The remainder closes the ring: the sixth corner is joined to the first.
            const Vec3& b = outline[(i + 1) % 6];
            // Screen order with a cross product of 0 or below.
            const Vec3 ab = b - a, ac = centre - a;
            // For the first side and the centre (5.3, 5.6), ab is (2.7, -0.5) and ac is (2.4,
            // 2.9). The cross product is 7.83 + 1.2 = 9.03, above 0, so the last two corners are
            // swapped.
            ShadeContext shade = ab.x * ac.y - ab.y * ac.x <= 0 ? f.Triangle(a, b, centre)
                                                                : f.Triangle(a, centre, b);
            ASSERT_EQ(f.context.ShadeTriangle(shade), 1);
        }
        for (int y = 4; y <= 6; ++y)
            for (int x = 4; x <= 6; ++x) {
                // The masks of all six triangles are joined. A sub-pixel that two neighbours each
                // leave to the other stays 0 here, whichever side of the fan lost it.
                CoverageMask covered = 0;
                for (CoverageMask mask : f.Masks(x, y))
                    covered |= mask;
                EXPECT_EQ(covered, kFullCoverage) << x << ", " << y << " " << centre.x;
            }
    }
}

TEST(MicroShading, AntiAliasedSeeThroughPixelsAverageFourLitSlots) {
    // Normals that tilt across the pixel, so that each slot is lit differently.
    auto tilted = [](MicroFixture& f, float dx, float dy) {
        ShadeContext shade =
            f.Triangle(Vec3(-1 + dx, -1 + dy, kDepth), Vec3(-1 + dx, 15 + dy, kDepth),
                       Vec3(15 + dx, -1 + dy, kDepth));
        // Both tilted normals have unit length, 0.64 + 0.36 = 1, so the corners differ in
        // direction only.
        shade.vertices[1].normal = Vec3(0, 0.8f, 0.6f);
        shade.vertices[2].normal = Vec3(0.8f, 0, 0.6f);
        return shade;
    };
    auto shadedColor = [&](bool antiAliased, float transparency, float dx, float dy) {
        MicroFixture f;
        f.view.antiAliased = antiAliased;
        f.attributes.transparency[0] = f.attributes.transparency[1] = f.attributes.transparency[2] =
            transparency;
        f.Settle(5, 5);
        // The shift moves the triangle in x and y only. Its depth stays the same everywhere, so
        // the settled pixel still matches after the move.
        ShadeContext shade = tilted(f, dx, dy);
        EXPECT_EQ(f.context.ShadeTriangle(shade), 1);
        return f.Pixel(5, 5).color;
    };
    // Each slot alone: the pixel's own sample sits at (x + 0.999, y + 0.999), so a triangle
    // moved by the difference puts the slot's point of the triangle there.
    const float offsets[4][2] = {{0.25f, 0.25f}, {0.8f, 0.4f}, {0.999f, 0.999f}, {0.2f, 0.8f}};
    std::uint32_t red = 0, green = 0, blue = 0;
    std::vector<std::uint32_t> slots;
    for (const auto& offset : offsets) {
        // For the first slot the shift is 0.999 - 0.25 = 0.749, which carries the triangle's point
        // at 5.25 to 5.999, where the single sample is taken.
        const std::uint32_t color =
            shadedColor(false, 0.6f, 0.999f - offset[0], 0.999f - offset[1]);
        slots.push_back(color);
        red += PackedRed(color);
        green += PackedGreen(color);
        // The blue field has one bit less than red and green, so it is doubled to their scale here
        // and halved again when the average is packed.
        blue += PackedBlueField(color) * 2;
    }
    // If the slots came out alike, their average would equal any one of them and the next check
    // would prove nothing.
    ASSERT_NE(slots[0], slots[2]);
    // The slots are summed before the division. Dividing each one first would lose its remainder:
    // four slots of 7 would give 4 instead of 7.
    EXPECT_EQ(shadedColor(true, 0.6f, 0, 0), PackColor(red / 4, green / 4, blue / 4 / 2));
    // At 0.4 only the pixel's own slot is lit.
    EXPECT_EQ(shadedColor(true, 0.4f, 0, 0), shadedColor(false, 0.4f, 0, 0));
}

TEST(MicroShading, FlatShadingWritesTheDiffuseColourOpaqueWithoutShadowEdges) {
    for (bool antiAliased : {false, true}) {
        MicroFixture f;
        f.view.flat = true;
        f.view.antiAliased = antiAliased;
        // Shadows are switched on so that the clear shadow-edge flag at the end comes from flat
        // shading, not from a view without shadows.
        f.view.shadows = true;
        f.Settle(5, 5);
        ShadeContext shade = f.Cover();
        ASSERT_EQ(f.context.ShadeTriangle(shade), 1);
        const PixelRecord& pixel = f.Pixel(5, 5);
        // Diffuse blue 1.0, green 0.25, red 0.5: blue keeps ten bits, 1023, read back as 2046.
        EXPECT_EQ(PackedRed(pixel.color), 1023u);
        // The fraction is dropped, not rounded: a quarter of the eleven-bit range is 511.75 of
        // 2047 and reads back as 511. Neither the light nor the ambiance takes part.
        EXPECT_EQ(PackedGreen(pixel.color), 511u);
        EXPECT_EQ(PackedBlueField(pixel.color), 1023u);
        EXPECT_EQ(PackedBlueField(pixel.color) * 2, 2046u);
        EXPECT_EQ(pixel.opacity & 0xFF, 255u);
        EXPECT_EQ(pixel.flags & kPixelShadowEdge, 0u);
    }
}

TEST(MicroShading, APixelInFrontOfTheEyePlaneIsSkippedOnlyInPerspective) {
    for (bool perspective : {true, false}) {
        MicroFixture f;
        if (perspective)
            f.view.focalFactor = -16;
        // The stored depth equals the triangle's, so the depth comparison alone would let the
        // pixel be shaded in both views.
        f.Settle(5, 5, -0.5f);
        ShadeContext shade = f.Cover(-0.5f);
        // Skipping the pixel is not a failure: the call returns 1 either way.
        ASSERT_EQ(f.context.ShadeTriangle(shade), 1);
        EXPECT_EQ(f.Shaded(5, 5), !perspective) << perspective;
    }
}

TEST(SampleEvaluation, CoverageCorners) {
    struct Case {
        const char* name;
        // Eight bits for each sub-row, the top one lowest. Within a byte the highest bit is the
        // leftmost column, so 0x40 is column 1 and 0x01 is column 7.
        CoverageMask mask;
        float corners[4][2]; // offsets: top-left, bottom-left, bottom-right, top-right
    };
    // Top corners come from the first sub-row with coverage, bottom corners from the last. Columns
    // lie at n / 7 and rows at n * 0.333, with 0.999 as the far end so that a corner stays inside
    // its pixel. In the last case sub-row 1 covers columns 2 to 5, giving 2/7 and 5/7, while
    // sub-row 2 covers column 1 alone, so both bottom corners are at 1/7.
    const Case cases[] = {
        {"full", kFullCoverage, {{0, 0}, {0, 0.999f}, {0.999f, 0.999f}, {0.999f, 0}}},
        {"bottom row only",
         0xFFu << 24,
         {{0, 0.999f}, {0, 0.999f}, {0.999f, 0.999f}, {0.999f, 0.999f}}},
        {"rightmost column of the top row only",
         0x01u,
         {{0.999f, 0}, {0.999f, 0}, {0.999f, 0}, {0.999f, 0}}},
        {"rows 1 and 2, columns 2 to 5 and 1",
         (0x3Cu << 8) | (0x40u << 16),
         {{0.2857143f, 0.333f},
          {0.14285715f, 0.666f},
          {0.14285715f, 0.666f},
          {0.71428573f, 0.333f}}},
    };
    for (const Case& c : cases) {
        Vec3 corners[4];
        GetCoverageCorners(c.mask, 10, 20, corners);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(corners[i].x, 10 + c.corners[i][0]) << c.name << i;
            EXPECT_FLOAT_EQ(corners[i].y, 20 + c.corners[i][1]) << c.name << i;
        }
    }
}

TEST(SampleEvaluation, ViewRayWeightsAreClampedEachButNotInTheirSum) {
    ShadeContext shade;
    shade.A = Vec3(1, 0, 0);
    shade.B = Vec3(0, 1, 0);
    shade.E = shade.A.Cross(shade.B);
    // Three different depths, so that a weight given to the wrong vertex changes the result.
    shade.vertices[0].z = -1;
    shade.vertices[1].z = -2;
    shade.vertices[2].z = -3;
    struct Case {
        float x, y;
        float p, q;
    };
    // The first point has weights adding up to 1.5 and is left alone, although it lies outside the
    // triangle. Its first corner then weighs -0.5, and the depth is 0.5 - 1.6 - 2.1 = -3.2. The
    // others show each weight being limited to 0 to 1 separately.
    for (Case c : {Case{0.8f, 0.7f, 0.8f, 0.7f}, Case{-0.5f, 0.25f, 0, 0.25f},
                   Case{2.0f, 3.0f, 1.0f, 1.0f}}) {
        shade.D = Vec3(-c.x, -c.y, 0); // the parallel ray through (x, y)
        // Starting outside the range 0 to 1 means that a weight the call failed to write cannot
        // pass for a result.
        float p = -1, q = -1;
        const float depth = shade.IntersectViewRay(p, q);
        EXPECT_FLOAT_EQ(p, c.p) << c.x;
        EXPECT_FLOAT_EQ(q, c.q) << c.x;
        EXPECT_FLOAT_EQ(depth, -(1 - p - q) - 2 * p - 3 * q) << c.x;
    }
    // A ray along the triangle's plane meets it nowhere: the weights stay.
    shade.viewRay = Vec3(1, 0, 0);
    float p = 0.3f, q = 0.4f;
    // The miss is reported through the depth alone, a value far behind any depth used here, so a
    // caller has to look at it before using the weights.
    EXPECT_EQ(shade.IntersectViewRay(p, q), -1e8f);
    EXPECT_EQ(p, 0.3f);
    EXPECT_EQ(q, 0.4f);
}

TEST(SampleEvaluation, BumpImagesTiltTheNormalOnlyByTheirRedChannel) {
    struct Case {
        const char* name;
        bool redVaries, othersVary;
        bool tilted;
    };
    const Case cases[] = {
        {"uniform", false, false, false},
        {"uniform red", false, true, false},
        {"varying red", true, false, true},
    };
    for (const Case& c : cases) {
        ImageBuffer image;
        ASSERT_TRUE(image.Allocate(8, 8, 4, nullptr));
        image.frame = -1;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The largest value is 20 * 7 + 10 * 7 = 210, so the ramp fits a byte without
                // wrapping, which would put a false step into the bump.
                const auto varying = static_cast<std::uint8_t>(20 * x + 10 * y);
                image.Row(y, 0)[x] = c.redVaries ? varying : 100;
                image.Row(y, 1)[x] = c.othersVary ? varying : 100;
                image.Row(y, 2)[x] = c.othersVary ? varying : 100;
                image.Row(y, 3)[x] = 255;
            }
        Surface bump;
        bump.image = &image;
        bump.mapType = 2;
        bump.value = 1.0f;
        MicroView view;
        ShadeSample sample;
        Vec3 normal(0, 0, 1);
        // The sample only points to the normal. The lookup tilts it in place, and that is how the
        // test sees the effect.
        sample.normal = &normal;
        const float points[4][2] = {{4, 4}, {4, 4}, {4, 4}, {4, 4}};
        // A bump lookup returns 0 even when it tilts the normal, whereas the colour lookup in the
        // next test returns 1.
        EXPECT_EQ(SampleImageMap(view, bump, points, sample, -1.0f), 0) << c.name;
        EXPECT_EQ(normal.x != 0 || normal.y != 0, c.tilted) << c.name;
        // The surface merely borrows this local image, so the pointer is taken back before the two
        // go out of scope.
        bump.image = nullptr;
    }
}

TEST(SampleEvaluation, AFootprintWithoutAreaIsLookedUpAtItsPoint) {
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(8, 8, 4, nullptr));
    image.frame = -1;
    // With one value everywhere, each footprint must give 200 / 255, about 0.784, whatever its
    // shape or filtering.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                image.Row(y, c)[x] = 200;
    Surface colour;
    colour.image = &image;
    struct Case {
        const char* name;
        float points[4][2];
    };
    // One sub-row of coverage, or a wedge, gives corners that enclose nothing.
    const Case cases[] = {
        {"square", {{2, 2}, {2, 4}, {4, 4}, {4, 2}}},
        {"line", {{2, 3}, {4, 3}, {4, 3}, {2, 3}}},
        {"point", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
    };
    MicroView view;
    for (const Case& c : cases) {
        ShadeSample sample;
        // The square encloses an area and serves as the reference. The line and the point enclose
        // none, so an average over their area would have nothing to divide by, yet they must
        // report success and the same colour.
        EXPECT_EQ(SampleImageMap(view, colour, c.points, sample, 2.0f), 1) << c.name;
        EXPECT_NEAR(sample.sampledColor.x, 200 / 255.0f, 0.01f) << c.name;
    }
    colour.image = nullptr;
}
