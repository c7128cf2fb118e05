// Lighting a point: ambient, diffuse and highlight terms against hand values, transparency and
// the refracted ray, the refraction formula and the medium flag, and rays that end at once.
#include "RayShadingTestSupport.h"

#include "foundation/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A point at the origin of an upward-facing surface, seen straight from above, lit by a sun
// that arrives at `cosine` to the normal.
struct PointFixture {
    // The context, hit and sample hold pointers to this fixture's own members, so a fixture must
    // stay where it was built: a copy would still point into the first one. The sun's direction
    // has length 1 by construction, for instance (0, 0.6, -0.8) for a cosine of 0.8.
    explicit PointFixture(float cosine = 1.0f)
        : sun(Vec3(0, std::sqrt(1 - cosine * cosine), -cosine)) {
        context.firstLight = &sun.light;
        owner.renderFlags = kInitialRenderFlags;
        hit.point = Vec3(0, 0, 0);
        hit.owner = &owner;
        view.backgroundFloats[0] = 0.1f;
        view.backgroundFloats[1] = 0.2f;
        view.backgroundFloats[2] = 0.3f;
        sample.normal = &normal;
        SetColor(sample.attributes.diffuseColor, Vec3(0.5f, 0.4f, 0.2f));
        sample.attributes.ambiance = 0.1f;
        sample.attributes.specularSize = 0;
        sample.attributes.flags = kAttributesAdditive;
    }
    // The ray looks straight down the normal, so the sun's mirrored direction makes the same angle
    // with the way back to the eye as the sun makes with the normal. One cosine therefore drives
    // both the diffuse term and the highlight.
    int Shade() {
        return context.ShadePoint(1, 1.0f, normal, Vec3(0, 0, -1), hit, color, 1.0f, unshadowed,
                                  transmission, 10.0f, &sample);
    }
    // Ambiance 0.1 times the diffuse colour (0.5, 0.4, 0.2).
    Vec3 Ambient() const { return Vec3(0.05f, 0.04f, 0.02f); }
    // The ambient tenth plus the nine tenths left to a head-on sun, in red 0.05 + 0.45 = 0.5.
    Vec3 Diffuse() const { return Vec3(0.5f, 0.4f, 0.2f); }

    ShadingView view;
    // Must stay below the view: members are built in declaration order, and this one is built from
    // the view.
    TessellationContext context{view};
    TestSun sun;
    BaseObject owner;
    RayHit hit;
    ShadeSample sample;
    Vec3 normal{0, 0, 1};
    // No result expected from shading comes near 7, so an output left unwritten shows up.
    Vec3 color{7, 7, 7};
    Vec3 unshadowed{7, 7, 7};
    float transmission = 1.0f;
};

} // namespace

TEST(ShadePoint, LightingTable) {
    struct Case {
        std::string name;
        float cosine;
        float specularSize, specularIntensity;
        Vec3 specularColor, lightColor;
        Vec3 expected; // beyond the ambient colour
    };
    const Vec3 white(1, 1, 1);
    const Vec3 lit = Vec3(0.45f, 0.36f, 0.18f);
    // `r` is the cosine between the mirrored sun and the eye. The exponent is 2^9 + 8 = 520 at
    // size 0 and 9 at size 1, so a larger size gives a broader highlight; at 0.8 and size 1 the
    // result is 0.8^9, about 0.134.
    auto highlight = [](float r, float size, float intensity) {
        return std::pow(r, std::pow(2.0f, 9 * (1 - size)) + 8) * intensity;
    };
    // The sun's tint scales the diffuse part (0.45 * 0.2 = 0.09 in red) but neither the ambient
    // part nor a specular colour of its own. Intensity 100 makes the hard edge visible: at 0.49
    // the formula would still give about 0.16, yet nothing is expected, against 0.23 at 0.51. The
    // last row is head-on, where any exponent gives 1, so only the size threshold can remove the
    // highlight.
    const std::vector<Case> cases = {
        {"diffuse head-on", 1.0f, 0, 1, {0, 0, 0}, white, lit},
        {"diffuse at 0.8", 0.8f, 0, 1, {0, 0, 0}, white, lit * 0.8f},
        {"exponent 9 of size 1",
         0.8f,
         1.0f,
         1,
         {0, 0, 0},
         white,
         lit * 0.8f + white * highlight(0.8f, 1.0f, 1)},
        {"exponent 2^4.5 + 8 of size 0.5",
         0.9f,
         0.5f,
         1,
         {0, 0, 0},
         white,
         lit * 0.9f + white * highlight(0.9f, 0.5f, 1)},
        {"a zero specular colour takes the light's",
         0.8f,
         1.0f,
         1,
         {0, 0, 0},
         {0.2f, 0.5f, 1.0f},
         Vec3(0.09f, 0.18f, 0.18f) * 0.8f + Vec3(0.2f, 0.5f, 1.0f) * highlight(0.8f, 1, 1)},
        {"a specular colour of its own",
         0.8f,
         1.0f,
         1,
         {1, 0, 0},
         {0.2f, 0.5f, 1.0f},
         Vec3(0.09f, 0.18f, 0.18f) * 0.8f + Vec3(1, 0, 0) * highlight(0.8f, 1, 1)},
        {"inside the hard edge",
         0.51f,
         1.0f,
         100,
         {0, 0, 0},
         white,
         lit * 0.51f + white * highlight(0.51f, 1, 100)},
        {"outside the hard edge", 0.49f, 1.0f, 100, {0, 0, 0}, white, lit * 0.49f},
        {"size at 0.005 gives none", 1.0f, 0.005f, 1, {0, 0, 0}, white, lit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointFixture f(c.cosine);
        f.sample.attributes.specularSize = c.specularSize;
        f.sample.attributes.specularIntensity = c.specularIntensity;
        SetColor(f.sample.attributes.specularColor, c.specularColor);
        SetColor(f.sun.light.color, c.lightColor);
        EXPECT_EQ(f.Shade(), 0);
        ExpectColorNear(f.color, f.Ambient() + c.expected);
        EXPECT_EQ(f.transmission, 0); // opaque
    }
}

TEST(ShadePoint, AmbientOnlyWhenTheLightIsBehind) {
    PointFixture f;
    // The cosine is now -1; a diffuse term that was not cut off at 0 would darken the ambient
    // colour.
    f.sun.light.direction = Vec3(0, 0, 1);
    f.Shade();
    ExpectColorNear(f.color, f.Ambient());
    ExpectColorNear(f.unshadowed, f.Ambient());
}

TEST(ShadePoint, AnUnlitOwnerLeavesEverythingAlone) {
    PointFixture f;
    // Without bit 0x02 the outputs keep their starting values, and the answer is 0 just as for a
    // lit point.
    f.owner.renderFlags = kInitialRenderFlags & ~0x02u;
    EXPECT_EQ(f.Shade(), 0);
    ExpectColorNear(f.color, Vec3(7, 7, 7));
    ExpectColorNear(f.unshadowed, Vec3(7, 7, 7));
    EXPECT_EQ(f.transmission, 1);
}

TEST(ShadePoint, FullyTransparentMultiplicativeShowsOnlyTheRefractedRay) {
    PointFixture f;
    f.view.shadows = f.view.reflections = true;
    // Without the additive flag, full transparency leaves no share for the surface's own ambient
    // and diffuse light, nor for a reflection despite reflectivity 1.
    f.sample.attributes.flags = 0;
    f.sample.attributes.reflectivity = 1;
    SetColor(f.sample.attributes.transparency, Vec3(1, 1, 1));
    f.Shade();
    // The refracted ray meets nothing: black, with the background as what it would show lit.
    ExpectColorNear(f.color, Vec3(0, 0, 0));
    ExpectColorNear(f.unshadowed, Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(f.transmission, 1);
}

// In additive mode transparency does not dim the surface's own colour, and a refracted ray that
// misses brings black, so only the transmission differs from the opaque point.
TEST(ShadePoint, AnAdditiveMissAddsNothing) {
    PointFixture opaque;
    opaque.Shade();
    PointFixture clear;
    SetColor(clear.sample.attributes.transparency, Vec3(0.5f, 0.5f, 0.5f));
    clear.Shade();
    ExpectColorNear(clear.color, opaque.color);
    EXPECT_FLOAT_EQ(clear.transmission, 0.5f);
}

TEST(ShadePoint, TransparencyAtTheThresholdGivesNoTransmission) {
    PointFixture f;
    SetColor(f.sample.attributes.transparency, Vec3(0.005f, 0.005f, 0.005f));
    f.Shade();
    EXPECT_EQ(f.transmission, 0);
}

TEST(ShadePoint, AReflectionThatMeetsNothingShowsTheBackground) {
    PointFixture f;
    f.view.reflections = true;
    f.sample.attributes.reflectivity = 0.5f;
    f.Shade();
    // Half the background is added to the undimmed surface colour. Unlike a refracted miss, it
    // lands in the colour itself.
    ExpectColorNear(f.color, f.Diffuse() + Vec3(0.05f, 0.1f, 0.15f));
}

// The ratio multiplies the sine of the incoming angle: 1.5 * 0.5 = 0.75 leaves a cosine of sqrt(1
// - 0.5625). At 45 degrees 1.5 * 0.707 = 1.06 exceeds 1, so the answer is 0 and the output is the
// mirrored direction.
TEST(Refract, Table) {
    const float c30 = std::cos(kPi / 6), c45 = std::sqrt(0.5f);
    struct Case {
        const char* name;
        float ratio;
        Vec3 direction;
        int answer;
        Vec3 expected;
    };
    const std::vector<Case> cases = {
        {"ratio 1 goes straight on", 1.0f, {0.5f, 0, -c30}, 1, {0.5f, 0, -c30}},
        {"1.5 at 30 degrees", 1.5f, {0.5f, 0, -c30}, 1, {0.75f, 0, -std::sqrt(0.4375f)}},
        {"1.5 at 45 degrees is totally reflected", 1.5f, {c45, 0, -c45}, 0, {c45, 0, c45}},
        {"0.5 head-on", 0.5f, {0, 0, -1}, 1, {0, 0, -1}},
    };
    const Vec3 normal(0, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 out(9, 9, 9);
        EXPECT_EQ(Refract(c.ratio, c.direction, normal, out, -c.direction.Dot(normal)), c.answer);
        ExpectColorNear(out, c.expected);
    }
}

// Bit 1 of the query's flags is set while the ray is outside. The last two rows end in total
// reflection, and both finish with the bit set, whichever side the ray started on.
TEST(ShadePoint, TheMediumFlagAfterARefraction) {
    struct Case {
        const char* name;
        bool outsideBefore;
        float index, refraction;
        Vec3 direction;
        bool outsideAfter;
    };
    const float c45 = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {"entering glass", true, 1.0f, 1.5f, {0, 0, -1}, false},
        {"leaving glass", false, 1.0f, 1.5f, {0, 0, -1}, true},
        {"an index at most 1 toggles", true, 1.0f, 1.0f, {c45, 0, -c45}, false},
        {"trapped inside sets the flag", false, 2.25f, 1.5f, {c45, 0, -c45}, true},
        {"n itself from outside, totally reflected", true, 1.0f, 1.5f, {c45, 0, -c45}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointFixture f;
        SetColor(f.sample.attributes.transparency, Vec3(1, 1, 1));
        f.sample.attributes.refraction = c.refraction;
        f.context.rayQuery.flags = c.outsideBefore ? 1 : 0;
        f.context.ShadePoint(1, 1, f.normal, c.direction, f.hit, f.color, c.index, f.unshadowed,
                             f.transmission, 10, &f.sample);
        EXPECT_EQ((f.context.rayQuery.flags & 1) != 0, c.outsideAfter);
    }
}

// The unshadowed colour tells this from a miss: both return 1e8 and black, but a miss also writes
// the background there.
TEST(TraceRay, EndsAtTheDepthLimitWithoutLooking) {
    PointFixture f;
    RayHit hit;
    for (std::int16_t depth : {std::int16_t(5), std::int16_t(9)}) {
        f.color = f.unshadowed = Vec3(7, 7, 7);
        f.transmission = 0.25f;
        EXPECT_EQ(f.context.TraceRay(depth, 1, Vec3(0, 0, 5), Vec3(0, 0, -1), f.color, 1,
                                     f.unshadowed, f.transmission, hit, 0),
                  1e8f);
        ExpectColorNear(f.color, Vec3(0, 0, 0));
        ExpectColorNear(f.unshadowed, Vec3(7, 7, 7));
        EXPECT_EQ(f.transmission, 0.25f);
    }
}

TEST(TraceRay, AMissShowsTheBackgroundUnshadowed) {
    PointFixture f;
    RayHit hit;
    f.transmission = 1;
    EXPECT_EQ(f.context.TraceRay(1, 1, Vec3(0, 0, 5), Vec3(0, 0, -1), f.color, 1, f.unshadowed,
                                 f.transmission, hit, 0),
              1e8f);
    ExpectColorNear(f.color, Vec3(0, 0, 0));
    ExpectColorNear(f.unshadowed, Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(f.transmission, 1);
}
