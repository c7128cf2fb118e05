// Filling a shading sample: the effect of each map type on the attributes, maps whose lookup
// failed, the roughness bend, and decal lookups at a ray hit on a quadrangle.
#include "RayShadingTestSupport.h"

#include "choreography/Camera.h"
#include "images/ImageBuffer.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"
#include "model/Patch.h"
#include "render/ray/Quadrangle.h"
#include "render/ray/RayMapLookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the shading steps directly on hand-built samples, hits and contexts, so the expected
// numbers can be worked out by hand without rendering a scene. The sample tests start from a grey
// of 0.2 with other attributes at 0.9, far enough apart for a wrongly touched attribute to show.
// The decal tests use a fixture that ties a quadrangle, an image, a decal and its mapping entry to
// one hit, then read back what the lookup wrote. The last two tests set a ray hit or a camera on a
// context and query it. The calls report through fields and reference arguments, so starting
// values matter.
ShadeSample GreySample() {
    ShadeSample sample;
    SetColor(sample.attributes.diffuseColor, Vec3(0.2f, 0.2f, 0.2f));
    sample.attributes.reflectivity = 0.9f;
    sample.attributes.ambiance = 0.9f;
    sample.attributes.specularSize = 0.9f;
    return sample;
}

} // namespace

// Each row gives the inputs of one ApplyMapEffect call and the full set of attributes expected
// afterwards, so a map type that also changes an attribute it should leave alone fails too. The
// rows are positional initialisers: a field added to or moved within Case shifts the meaning of
// every row.
TEST(ShadeSample, MapEffectTable) {
    struct Case {
        std::string name;
        std::uint8_t type;
        // Chooses the channel for reflectivity and ambiance: with the sample {0.1, 0.2, 0.7}, a
        // decal reads 0.7 and a projection map 0.1.
        bool projection;
        float value, alpha;
        Vec3 sampled;
        Vec3 diffuse, transparency;
        float reflectivity, ambiance, specularSize, diffuseFactor;
        bool multiplicative;
    };
    const Vec3 grey(0.2f, 0.2f, 0.2f), none(0, 0, 0);
    // Colour moves from the grey towards the sample by value: red is 0.2 + (1 - 0.2) * 0.5 = 0.6
    // and blue 0.2 - 0.2 * 0.5 = 0.1. Specularity replaces the old 0.9 with 0.8 * 0.5 = 0.4.
    // Cookie-Cut at alpha 0.25 gives a colour of 0.2 + 0.8 * 0.25 = 0.4 and a transparency of 1 -
    // 0.25 = 0.75, and sets the multiplicative flag; at alpha 1 nothing is cut and the flag stays
    // clear.
    const std::vector<Case> cases = {
        {"Color 0.5",
         0,
         false,
         0.5f,
         1,
         {1, 0.6f, 0},
         {0.6f, 0.4f, 0.1f},
         none,
         0.9f,
         0.9f,
         0.9f,
         1,
         false},
        {"Transparency reads c0: clear",
         1,
         false,
         1,
         1,
         {0, 1, 1},
         grey,
         {1, 1, 1},
         0.9f,
         0.9f,
         0.9f,
         1,
         false},
        {"Transparency reads c0: opaque",
         1,
         false,
         1,
         1,
         {1, 0, 0},
         grey,
         none,
         0.9f,
         0.9f,
         0.9f,
         1,
         false},
        {"Specularity reads c2",
         3,
         false,
         0.5f,
         1,
         {0, 0, 0.8f},
         grey,
         none,
         0.9f,
         0.9f,
         0.4f,
         1,
         false},
        {"Diffuse of value 1 is c2",
         4,
         false,
         1,
         1,
         {0.9f, 0.9f, 0.3f},
         grey,
         none,
         0.9f,
         0.9f,
         0.9f,
         0.3f,
         false},
        {"Diffuse of value 0 is 1",
         4,
         false,
         0,
         1,
         {0.9f, 0.9f, 0.3f},
         grey,
         none,
         0.9f,
         0.9f,
         0.9f,
         1,
         false},
        {"Reflectivity decal reads c2",
         5,
         false,
         1,
         1,
         {0.1f, 0.2f, 0.7f},
         grey,
         none,
         0.7f,
         0.9f,
         0.9f,
         1,
         false},
        {"Reflectivity projection map reads c0",
         5,
         true,
         1,
         1,
         {0.1f, 0.2f, 0.7f},
         grey,
         none,
         0.1f,
         0.9f,
         0.9f,
         1,
         false},
        {"Ambiance decal reads c2",
         6,
         false,
         0.5f,
         1,
         {0.1f, 0.2f, 0.7f},
         grey,
         none,
         0.9f,
         0.35f,
         0.9f,
         1,
         false},
        {"Ambiance projection map reads c0",
         6,
         true,
         0.5f,
         1,
         {0.1f, 0.2f, 0.7f},
         grey,
         none,
         0.9f,
         0.05f,
         0.9f,
         1,
         false},
        {"Cookie-Cut at alpha 0.25",
         7,
         false,
         1,
         0.25f,
         {1, 1, 1},
         {0.4f, 0.4f, 0.4f},
         {0.75f, 0.75f, 0.75f},
         0.9f,
         0.9f,
         0.9f,
         1,
         true},
        {"Cookie-Cut at alpha 1 cuts nothing",
         7,
         false,
         1,
         1,
         {1, 1, 1},
         {1, 1, 1},
         none,
         0.9f,
         0.9f,
         0.9f,
         1,
         false},
        {"Bump changes nothing here",
         2,
         false,
         1,
         1,
         {1, 1, 1},
         grey,
         none,
         0.9f,
         0.9f,
         0.9f,
         1,
         false},
        {"Fractal changes nothing",
         9,
         false,
         1,
         1,
         {1, 1, 1},
         grey,
         none,
         0.9f,
         0.9f,
         0.9f,
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sample for every row, because the effect is written in place and a colour or
        // flag left by one row would leak into the next.
        ShadeSample sample = GreySample();
        // The looked-up colour and alpha reach ApplyMapEffect through the sample, not as
        // arguments, so both must be set before the call.
        sample.sampledColor = c.sampled;
        sample.mapAlpha = c.alpha;
        sample.ApplyMapEffect(c.type, c.value, c.projection);
        const SurfaceAttributes& a = sample.attributes;
        ExpectColorNear(Vec3(a.diffuseColor[0], a.diffuseColor[1], a.diffuseColor[2]), c.diffuse);
        ExpectColorNear(Vec3(a.transparency[0], a.transparency[1], a.transparency[2]),
                        c.transparency);
        EXPECT_NEAR(a.reflectivity, c.reflectivity, 1e-6f);
        EXPECT_NEAR(a.ambiance, c.ambiance, 1e-6f);
        EXPECT_NEAR(a.specularSize, c.specularSize, 1e-6f);
        EXPECT_NEAR(sample.diffuseFactor, c.diffuseFactor, 1e-6f);
        EXPECT_EQ((sample.sampleFlags & kSampleMultiplicative) != 0, c.multiplicative);
    }
}

TEST(ShadeSample, AFailedLookupCutsOutOnlyCookieCutMaps) {
    for (std::uint8_t type = 0; type < 10; ++type) {
        // The cast makes the trace print a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(int(type));
        ShadeSample sample = GreySample();
        sample.ApplyMissedMap(type);
        // Type 7 is the Cookie-Cut of the table above: a miss makes the point fully transparent,
        // while the other types keep the transparency at 0.
        float expected = type == 7 ? 1.0f : 0.0f;
        EXPECT_EQ(sample.attributes.transparency[1], expected);
        EXPECT_EQ((sample.sampleFlags & kSampleMultiplicative) != 0, type == 7);
    }
}

// The sample holds a pointer to the local normal, so FinishAttributes changes that variable
// directly. The first pass has no roughness and must leave it exactly equal, while the colour
// becomes 0.2 * 0.5 = 0.1. The second pass, on the same sample with roughness 0.5, must turn the
// normal yet keep it at unit length; the colour is not checked again.
TEST(ShadeSample, FinishingWithoutRoughnessKeepsTheNormalAndAppliesTheDiffuseFactor) {
    ShadeSample sample = GreySample();
    Vec3 normal(0.6f, 0, 0.8f);
    sample.normal = &normal;
    sample.diffuseFactor = 0.5f;
    sample.EvaluateMaterials(); // no base attributes, no material: nothing changes
    sample.FinishAttributes();
    EXPECT_TRUE(normal.Equals(Vec3(0.6f, 0, 0.8f)));
    EXPECT_FLOAT_EQ(sample.attributes.diffuseColor[0], 0.1f);

    sample.attributes.roughness = 0.5f;
    sample.worldPosition = Vec3(0.3f, 1.7f, 2.9f);
    sample.FinishAttributes();
    EXPECT_FALSE(normal.Equals(Vec3(0.6f, 0, 0.8f)));
    EXPECT_NEAR(normal.Length(), 1, 1e-5f);
}

namespace {

// A unit quadrangle hit on its triangle 1 at weights (a, b), a decal entry that maps the
// patch onto `size` x `size` pixels, and an 8 x 8 image whose blue runs along x by `slope`.
struct DecalFixture {
    DecalFixture(std::uint8_t type, float size, int slope, float a, float b)
        : quad(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0), 0, 1, 0, 1) {
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(image.Allocate(8, 8, 4, nullptr));
        image.frame = -1;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                image.Row(y, 0)[x] = 100;
                image.Row(y, 1)[x] = 50;
                // With slope 20 this plane runs from 60 to 200 across the row. A slope above 27
                // would pass 255 at x = 7 and wrap in the cast.
                image.Row(y, 2)[x] = static_cast<std::uint8_t>(60 + slope * x);
                image.Row(y, 3)[x] = 255;
            }
        decal.mapType = type;
        decal.value = 1;
        decal.image = &image;
        const float third = size / 3;
        // The outline runs row by row: four points on the first edge, the two end points of each
        // inner row, then four on the last edge. Entries 0, 3, 8 and 11 are therefore the corners.
        // Spacing by thirds keeps the mapping even; for size 8 the first edge lies at 0, 2.67,
        // 5.33 and 8.
        const Vec3 outline[12] = {{0, 0, 0},         {third, 0, 0},        {2 * third, 0, 0},
                                  {size, 0, 0},      {0, third, 0},        {size, third, 0},
                                  {0, 2 * third, 0}, {size, 2 * third, 0}, {0, size, 0},
                                  {third, size, 0},  {2 * third, size, 0}, {size, size, 0}};
        for (int i = 0; i < 12; ++i)
            entry.mapping[i] = outline[i];
        entry.next = nullptr;
        entry.ownerMap = &decal;
        entry.ownerStamp = nullptr;
        // The hit, the entry and the decal point at members of this same fixture, so a copy of it
        // would still refer to the original's quadrangle, decal and image.
        hit.object = &quad;
        hit.triangle = 1;
        hit.a = a;
        hit.b = b;
    }
    // Runs before the members are destroyed, so the decal's own destructor finds no pointer to the
    // image, which is a member here and not the decal's to release.
    ~DecalFixture() { decal.image = nullptr; }
    // Overwrites color, alpha and normal in place and returns the lookup's answer, 1 when the
    // decal was applied and 0 when it was not.
    int Lookup() {
        return SampleDecalAtHit(entry, color, IdentityMatrix(), alpha, hit, normal, 1.0f, 1);
    }

    Quadrangle quad;
    ImageBuffer image;
    Surface decal;
    SurfacePatchEntry entry{};
    RayHit hit;
    // Nines differ from anything the image holds, so a colour that was not written can be
    // recognised.
    Vec3 color{9, 9, 9};
    float alpha = 9;
    Vec3 normal{0, 0, 1};
};

} // namespace

TEST(DecalAtHit, MapPointInterpolatesTheHitTriangle) {
    DecalFixture f(0, 8, 0, 0.25f, 0.5f);
    Vec3 point(0, 0, 0);
    // Weights 0.25 and 0.5 on an 8-pixel outline must land at (2, 4). The coordinates differ, so
    // swapped axes would fail.
    MapPointAtHit(f.entry, f.hit, point);
    EXPECT_NEAR(point.x, 2, 1e-5f);
    EXPECT_NEAR(point.y, 4, 1e-5f);
}

// One hit is reused with different decals. At size 80 a weight of 0.25 already stands for 20
// pixels, well past the 8 the image has, so the lookup answers 0. The bump rows differ only in
// slope: equal pixels give no tilt and answer 0, while steps of 20 per pixel bend the normal.
TEST(DecalAtHit, LookupTable) {
    struct Case {
        const char* name;
        std::uint8_t type;
        float size;
        int slope;
        int answer;
        bool tilted;
    };
    const std::vector<Case> cases = {
        {"a colour decal inside the image", 0, 8, 0, 1, false},
        {"a colour decal outside the image", 0, 80, 0, 0, false},
        {"a flat bump is not applied", 2, 8, 0, 0, false},
        {"a sloped bump tilts the normal", 2, 8, 20, 1, true},
        {"a flat displacement is not applied", 8, 8, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecalFixture f(c.type, c.size, c.slope, 0.5f, 0.25f);
        EXPECT_EQ(f.Lookup(), c.answer);
        // An exact comparison: a decal that does not tilt must leave the normal untouched, not
        // merely close to it.
        EXPECT_EQ(!f.normal.Equals(Vec3(0, 0, 1)), c.tilted);
        if (c.tilted) {
            EXPECT_NEAR(f.normal.Length(), 1, 1e-5f);
        }
    }
}

TEST(DecalAtHit, AFractalDecalNeverSamples) {
    DecalFixture f(9, 8, 0, 0.5f, 0.25f);
    f.decal.image = nullptr; // a lookup would have nothing to read
    // The answer is 1 although nothing was read, so callers cannot take 1 to mean that the colour
    // was filled in.
    EXPECT_EQ(f.Lookup(), 1);
    EXPECT_TRUE(f.color.Equals(Vec3(9, 9, 9)));
}

TEST(MotionVectorAtSample, NoMotionUnlessASegmentsLeafWasHit) {
    ShadingView view;
    TessellationContext context(view);
    BaseObject notASegment;
    Quadrangle leaf(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0), 0, 1, 0, 1);
    BinNode node;
    struct Case {
        const char* name;
        BaseObject* owner;
        RObject* object;
    };
    const Case cases[] = {
        {"nothing hit", nullptr, nullptr},
        {"an owner that is no segment", &notASegment, &leaf},
        {"a node, not a leaf", &notASegment, &node},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.rayQuery.primaryHit.owner = c.owner;
        context.rayQuery.primaryHit.object = c.object;
        // Starts away from zero, so the test passes only if the call writes a zero vector itself
        // instead of leaving the output alone.
        Vec3 out(9, 9, 9);
        context.MotionVectorAtSample(out);
        EXPECT_TRUE(out.Equals(Vec3(0, 0, 0)));
    }
}

// The rectangle reads as width, height, left, top, and sample pixels count from the window centre
// with y upwards. For (-20, 15) the column is 50 - 20 = 30, so u = (30 - 10) / 40 = 0.5; the row
// is 50 - 15 = 35, so v = (35 - 20) / 30 = 0.5. Without a usable rectangle both coordinates are 1.
TEST(RotoscopeCoordinates, MeasuredInTheCamerasRotoscopeRectangle) {
    struct Case {
        const char* name;
        bool withRotoscope;
        ScreenRect rect;
        std::int16_t x, y;
        float u, v;
    };
    const Case cases[] = {
        {"no rotoscope", false, {40, 30, 10, 20}, 0, 0, 1, 1},
        {"the rectangle's top left", true, {40, 30, 10, 20}, -40, 30, 0, 0},
        {"its centre, rows counted down from its top", true, {40, 30, 10, 20}, -20, 15, 0.5f, 0.5f},
        {"an empty rectangle counts as none", true, {0, 30, 10, 20}, -20, 15, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadingView view;
        view.windowCenterX = 50;
        view.windowCenterY = 50;
        Camera camera;
        Rotoscope rotoscope;
        rotoscope.screenRect = c.rect;
        if (c.withRotoscope)
            camera.rotoscope = &rotoscope;
        view.camera = &camera;
        TessellationContext context(view);
        context.SetSamplePixel(c.x, c.y);
        EXPECT_FLOAT_EQ(context.RotoscopeU(), c.u);
        EXPECT_FLOAT_EQ(context.RotoscopeV(), c.v);
        // The rotoscope is declared after the camera and so destroyed first; clearing the pointer
        // keeps the camera's destructor from meeting a dead local.
        camera.rotoscope = nullptr;
    }
}
