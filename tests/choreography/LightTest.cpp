// How much of a bulb, a spot or the sun reaches a point.
#include "choreography/Light.h"
#include "choreography/LightCache.h"

#include <gtest/gtest.h>

namespace {

// Places one light at the origin, facing down -z with intensity 0.8, and compares what
// GetLightVector returns and writes through its three reference arguments with a table of points.
// Each case builds its own fixture, so the light type is the only thing that differs between them.
struct LightFixture {
    LightCache cache;
    Light light;

    // The light points at the cache inside the same object, so a fixture must stay where it was
    // built: a copy's light would still point at the first one's cache.
    explicit LightFixture(std::uint8_t type) {
        cache.type = type;
        light.cache = &cache;
        light.intensity = 0.8f;
        light.position = Vec3(0, 0, 0);
        light.direction = Vec3(0, 0, -1);
        light.falloffSquared = 100; // fall-off distance 10
        light.coneCosine = 0.5f;    // 60 degrees
        light.innerCosine = 0.75f;
        light.cosineDifference = 0.25f;
    }
};

} // namespace

TEST(Light, GetLightVector) {
    struct Case {
        const char* name;
        std::uint8_t type;
        Vec3 point;
        float intensity, distance, falloff;
        Vec3 direction;
    };
    // The fall-off is 100 over the squared distance: 100/25 = 4 at distance 5, 100/400 = 0.25 at
    // 20. It dims only below 1, hence 0.8 and 0.2. In the soft edge the cosine is 0.6, so (0.6 -
    // 0.5) / 0.25 = 0.4 of 0.8 remains, 0.32.
    const Case cases[] = {
        {"sun", kLightSun, {5, 5, 5}, 0.8f, 1e8f, 1, {0, 0, -1}},
        {"bulb within its fall-off", kLightBulb, {0, 5, 0}, 0.8f, 5, 4, {0, 1, 0}},
        {"bulb beyond its fall-off", kLightBulb, {0, 0, 20}, 0.2f, 20, 0.25f, {0, 0, 1}},
        {"spot on its axis", kLightKlieg, {0, 0, -4}, 0.8f, 4, 6.25f, {0, 0, -1}},
        {"spot behind, on its axis", kLightKlieg, {0, 0, 4}, 0.8f, 4, 6.25f, {0, 0, 1}},
        {"spot outside its cone", kLightKlieg, {4, 0, -1}, 0, 0, 0, {0, 0, 0}},
        {"spot in its soft edge", kLightKlieg, {0.8f, 0, -0.6f}, 0.32f, 1, 100, {0.8f, 0, -0.6f}},
        {"spot at its inner edge", kLightKlieg, {0.6614378f, 0, -0.75f}, 0.8f, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        LightFixture fixture(c.type);
        // Start values that no case expects, so an output left unwritten fails its comparison.
        Vec3 direction(9, 9, 9);
        float distance = -1, falloff = -1;
        float answer = fixture.light.GetLightVector(c.point, direction, distance, falloff);
        EXPECT_NEAR(answer, c.intensity, 1e-5f) << c.name;
        // A zero distance in the table marks a case where only the intensity is compared.
        if (c.intensity == 0 || c.distance == 0)
            continue;
        EXPECT_NEAR(distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(falloff, c.falloff, 1e-3f) << c.name;
        EXPECT_NEAR(direction.x, c.direction.x, 1e-5f) << c.name;
        EXPECT_NEAR(direction.y, c.direction.y, 1e-5f) << c.name;
        EXPECT_NEAR(direction.z, c.direction.z, 1e-5f) << c.name;
    }
    // A fall-off distance of 0 lets nothing of a bulb through.
    LightFixture dark(kLightBulb);
    dark.light.falloffSquared = 0;
    Vec3 direction;
    float distance, falloff;
    EXPECT_EQ(dark.light.GetLightVector({0, 3, 0}, direction, distance, falloff), 0);
}
