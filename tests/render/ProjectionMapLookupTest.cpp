// Projection maps at a ray hit: which lookup a flags byte picks, the planar coordinates with
// repeat counts 0, 1 and 2, inside and outside the owner's box, flat bumps, and coordinates
// too large for the 16-bit fraction.
#include "RayShadingTestSupport.h"

#include "images/ImageBuffer.h"
#include "images/ImageSequence.h"
#include "render/ray/ProjectionMapLookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One uniform grey image is projected onto points in and around an owner box, and the image
// position, sample radius, colour and normal that come back are compared with values worked out by
// hand. The planar, cylindrical and spherical lookups are called directly and answer 1, or 0 when
// a coordinate cannot be handled. The last test goes one level up and lets a shade sample apply
// the map to its own surface attributes.
const ImageSequence kStill;

// A 20 x 10 opaque image of one grey, and an owner box from (0, 0, 0) to (9, 9, 9).
struct ProjectionFixture {
    ProjectionFixture() {
        EXPECT_TRUE(image.Allocate(20, 10, 4, nullptr));
        image.frame = -1;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                for (int c = 0; c < 3; ++c)
                    image.Row(y, c)[x] = 128;
                image.Row(y, 3)[x] = 255;
            }
        // The map borrows the image and the sequence, so both must outlive it; the image does as a
        // member declared earlier, the sequence as a constant of the whole program.
        map.image = &image;
        map.sequence = &kStill;
        for (int i = 0; i < 3; ++i)
            owner.maximum[i] = 9;
    }
    // The normal is handed over as a member so that a test can see afterwards whether the lookup
    // bent it.
    int Planar(const Vec3& world) {
        return SamplePlanarMap(owner, normal, world, map, out, 1.0f, 1, 0.5f, 0.5f);
    }
    ImageBuffer image;
    ProjectionMapView map;
    ProjectionOwner owner;
    ProjectionSample out;
    Vec3 normal{0, 0, 1};
};

} // namespace

TEST(ProjectionMap, TheFlagsPickOneLookup) {
    // The cylindrical bit wins over the spherical one, as 3 shows, and bit 4 has no say in the
    // choice: 4 goes with 0 and 6 with 2.
    const std::pair<std::uint8_t, ProjectionKind> cases[] = {
        {0, ProjectionKind::kPlanar},      {4, ProjectionKind::kPlanar},
        {1, ProjectionKind::kCylindrical}, {3, ProjectionKind::kCylindrical},
        {2, ProjectionKind::kSpherical},   {6, ProjectionKind::kSpherical},
        {8, ProjectionKind::kNone},
    };
    for (const auto& [flags, kind] : cases)
        EXPECT_EQ(ProjectionKindOf(flags), kind) << int(flags);
}

TEST(ProjectionMap, PlanarTable) {
    struct Case {
        const char* name;
        std::int16_t repeat;
        Vec3 world;
        float x, y, radius;
    };
    // The rows fit u = count * (x + 1) / 10 and v = count * y / 10, of which the fraction is kept;
    // the column is then 20 * u and the row 9 * (1 - v). For count 2 at (6.5, 2.5), u is 1.5 and v
    // is 0.5, giving column 10 and row 4.5. A negative coordinate has the fraction 0, hence column
    // 0 and row 9. The radius is twice the count.
    const std::vector<Case> cases = {
        {"counts 0: column 0 of the last row, radius 0", 0, {4, 4, 0}, 0, 9, 0},
        {"count 1 at the box minimum: u is 1 / (width + 1)", 1, {0, 0, 0}, 2, 9, 2},
        {"count 1 in the middle", 1, {4, 5, 0}, 10, 4.5f, 2},
        {"count 2 tiles twice", 2, {6.5f, 2.5f, 0}, 10, 4.5f, 4},
        {"outside the box the fraction is 0", 1, {-5, -5, 0}, 0, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectionFixture f;
        f.map.repeatS = f.map.repeatT = c.repeat;
        EXPECT_EQ(f.Planar(c.world), 1);
        EXPECT_NEAR(f.out.x, c.x, 1e-4f);
        EXPECT_NEAR(f.out.y, c.y, 1e-4f);
        EXPECT_NEAR(f.out.radius, c.radius, 1e-4f);
        EXPECT_NEAR(f.out.color.z, 128 / 255.0f, 1e-3f);
    }
}

TEST(ProjectionMap, AFlatBumpKeepsTheNormal) {
    for (std::uint8_t flags : {std::uint8_t(0), kProjectCylindrical, kProjectSpherical}) {
        SCOPED_TRACE(int(flags));
        ProjectionFixture f;
        // This map type bends the normal by differences in brightness; the image is one grey
        // throughout, so there is no slope and the normal must come back unchanged from all three
        // lookups.
        f.map.type = 2;
        f.map.flags = flags;
        f.map.repeatS = f.map.repeatT = 1;
        const Vec3 world(3, 4, 5);
        int answer = 0;
        switch (ProjectionKindOf(flags)) {
        case ProjectionKind::kPlanar:
            answer = f.Planar(world);
            break;
        case ProjectionKind::kCylindrical:
            answer = SampleCylindricalMap(f.owner, f.normal, world, f.map, f.out, 1, 1, 0.5f);
            break;
        default:
            answer = SampleSphericalMap(f.owner, f.normal, world, f.map, f.out, 1, 1);
            break;
        }
        EXPECT_EQ(answer, 1);
        EXPECT_TRUE(f.normal.Equals(Vec3(0, 0, 1)));
    }
}

TEST(ProjectionMap, ACoordinateBeyondSixteenBitsFailsTheLookup) {
    ProjectionFixture f;
    f.map.repeatS = f.map.repeatT = 1;
    // With count 1 the coordinate comes to about 1e8, far beyond 16 bits, and the lookup answers
    // 0.
    EXPECT_EQ(f.Planar(Vec3(1e9f, 4, 0)), 0);
    float fraction = 9;
    EXPECT_TRUE(Fract16(2.75f, fraction));
    EXPECT_FLOAT_EQ(fraction, 0.75f);
    // A negative value succeeds but has the fraction 0, not 0.75 or 0.25, which is why points
    // below the box minimum land on the image's edge. 40000 fails because it exceeds 32767, the
    // largest signed 16-bit number.
    EXPECT_TRUE(Fract16(-2.75f, fraction));
    EXPECT_EQ(fraction, 0);
    EXPECT_FALSE(Fract16(40000, fraction));
}

TEST(ProjectionMap, ASampleTakesWhatTheMapAnswers) {
    struct Case {
        const char* name;
        std::uint8_t type;
        std::uint8_t alpha;
        float diffuse, transparency;
    };
    // The surface starts at 0.2 and the image grey is 128 / 255, about 0.502, so a changed colour
    // is plain to see. Opacity 0 hides a Color map but makes a Cookie-Cut map turn the surface
    // fully transparent, while its colour stays at 0.2.
    const Case cases[] = {
        {"a Color map mixes its colour in", 0, 255, 128 / 255.0f, 0},
        {"a Cookie-Cut map where the image is clear removes the surface", 7, 0, 0.2f, 1},
        {"a Color map where the image is clear changes nothing", 0, 0, 0.2f, 0},
        {"a Fractal map changes nothing", 8, 255, 0.2f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectionFixture f;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                f.image.Row(y, 3)[x] = c.alpha;
        f.map.type = c.type;
        f.map.repeatS = f.map.repeatT = 1;
        ShadeSample sample;
        SetColor(sample.attributes.diffuseColor, Vec3(0.2f, 0.2f, 0.2f));
        sample.normal = &f.normal;
        sample.worldPosition = Vec3(4, 5, 0);
        sample.ApplyProjectionMap(f.map, f.owner, 1);
        // Image and surface are both grey, so one channel stands for all three.
        EXPECT_NEAR(sample.attributes.diffuseColor[1], c.diffuse, 1e-4f);
        EXPECT_EQ(sample.attributes.transparency[0], c.transparency);
    }
}
