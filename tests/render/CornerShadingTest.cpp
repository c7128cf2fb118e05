// The data a patch's corners carry into the tessellation: normals from the boundary, the
// interactive views' light per corner and streak-blur motion vectors.
#include "TessellationTestSupport.h"

#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <cmath>

namespace {

// The unit square in the xy-plane with evenly spaced handles; its normal is +z.
PatchPiece FlatSquare() {
    PatchPiece p{};
    const float third = 1.0f / 3, twoThirds = 2.0f / 3;
    p.P00 = {0, 0, 0}, p.P01 = {third, 0, 0}, p.P02 = {twoThirds, 0, 0}, p.P03 = {1, 0, 0};
    p.P10 = {0, third, 0}, p.P13 = {1, third, 0}, p.P20 = {0, twoThirds, 0};
    p.P23 = {1, twoThirds, 0};
    p.P30 = {0, 1, 0}, p.P31 = {third, 1, 0}, p.P32 = {twoThirds, 1, 0}, p.P33 = {1, 1, 0};
    p.s1 = p.t1 = 1;
    return p;
}

// A context of one patch of a flat grid (it supplies the surface attributes of the lighting).
struct CornerFixture {
    GridModel grid{2};
    ModelRenderInfo view;
    TessellationContext context{view};

    CornerFixture() {
        EXPECT_EQ(grid.fixture.Model().FindPatches(), 1);
        context.currentPatch = grid.fixture.Model().GetPatch(0);
    }
    CornerShading Shade(const PatchPiece& piece) {
        CornerShading shading{};
        context.ShadePatchCorners(piece, false, shading);
        return shading;
    }
};

} // namespace

TEST(CornerNormals, TakenAlongTheBoundaryWithTheChordWhereAHandleVanishes) {
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        void (*change)(PatchPiece&);
        int corner;
        Vec3 normal;
    };
    const Case cases[] = {
        {"flat", [](PatchPiece&) {}, 0, {0, 0, 1}},
        {"flat, corner 2", [](PatchPiece&) {}, 2, {0, 0, 1}},
        // The product of the unit factors is not normalised again.
        {"slanted handle",
         [](PatchPiece& p) {
             p.P01 = {1.0f / 3, -1.0f / 3, 0};
         },
         0,
         {0, 0, h}},
        // Without its edge-0 handle corner 0 takes the chord to corner 1 instead.
        {"handle on the corner",
         [](PatchPiece& p) {
             p.P01 = p.P00;
             p.P03 = {1, 0, 1};
         },
         0,
         {-h, 0, h}},
        {"both handles on the corner", [](PatchPiece& p) { p.P01 = p.P10 = p.P00; }, 0, {0, 0, 0}},
        // At corner 1 the first factor is the one replaced.
        {"corner 1 handle on the corner",
         [](PatchPiece& p) {
             p.P02 = p.P03;
             p.P00 = {0, 0, 1};
         },
         1,
         {h, 0, h}},
    };
    for (const Case& c : cases) {
        CornerFixture fixture;
        fixture.view.SetFlags(kRenderFinal);
        PatchPiece piece = FlatSquare();
        c.change(piece);
        SCOPED_TRACE(c.name);
        ExpectNear(fixture.Shade(piece).normals[c.corner], c.normal);
    }
}

TEST(CornerNormals, VectorModeSharesOneNormalWhileTheLightStillDiffers) {
    CornerFixture fixture;
    fixture.view.SetFlags(kRenderVectorMode);
    PatchPiece piece = FlatSquare();
    piece.P33 = {1, 1, 1};
    Light bulb;
    bulb.position = {0, 0, 2};
    bulb.falloffSquared = 1e6f;
    fixture.context.firstLight = &bulb;
    CornerShading shading = fixture.Shade(piece);
    const float h = std::sqrt(0.5f);
    for (const Vec3& normal : shading.normals)
        ExpectNear(normal, {0, -h, h});
    EXPECT_GT(std::fabs(shading.colors[0].x - shading.colors[1].x), 1);
}

namespace {

struct Sun {
    LightCache cache;
    Light light;

    Sun(float intensity, Vec3 direction) {
        cache.type = kLightSun;
        light.cache = &cache;
        light.intensity = intensity;
        light.direction = direction;
        light.color[0] = 1, light.color[1] = 0.5f, light.color[2] = 0.25f;
    }
};

} // namespace

TEST(CornerLighting, LightsAddUnclampedAndBelowTheCutOffNotAtAll) {
    struct Case {
        const char* name;
        float intensity;
        Vec3 direction;
        int lights;
        float blue;
    };
    const Case cases[] = {
        {"facing", 1, {0, 0, -1}, 1, 255},
        {"two lights, unclamped", 1, {0, 0, -1}, 2, 510},
        {"from behind the surface", 1, {0, 0, 1}, 1, -255},
        {"at the cut-off", 0.005f, {0, 0, -1}, 1, 0},
        {"above the cut-off", 0.0051f, {0, 0, -1}, 1, 255 * 0.0051f},
    };
    for (const Case& c : cases) {
        CornerFixture fixture;
        Sun first(c.intensity, c.direction), second(c.intensity, c.direction);
        if (c.lights == 2)
            first.light.nextLight = &second.light;
        fixture.context.firstLight = &first.light;
        CornerShading shading = fixture.Shade(FlatSquare());
        SCOPED_TRACE(c.name);
        for (const Vec3& color : shading.colors)
            ExpectNear(color, {c.blue, c.blue * 0.5f, c.blue * 0.25f}, 1e-3f);
    }
}

TEST(MotionVectors, AHalfOpenShutterHalvesThem) {
    TestModel fixture;
    ControlPoint* point = fixture.AddSpline({{1, 2, -5}, {3, 2, -5}})[0];
    std::vector<Vec3> previous(point->serial + 1, Vec3(0, 0, 0));
    previous[point->serial] = {2, 3, -4};
    fixture.segment->previousPositions = previous.data();
    fixture.segment->previousPositionCount = static_cast<std::uint32_t>(previous.size());
    struct Case {
        std::uint32_t shutter;
        float focalFactor;
        Vec3 motion;
    };
    // (1, 1, 1) in view space, scaled by the shutter, then to pixels (y downwards), and in
    // perspective by the focal factor over the depth.
    for (Case c : {Case{360, 0, {10, -10, 1}}, Case{180, 0, {5, -5, 0.5f}},
                   Case{180, -10, {10, -10, 0.5f}}}) {
        ModelRenderInfo view;
        view.SetScale(10);
        view.focalFactor = c.focalFactor;
        view.shutterAngle = c.shutter;
        point->flags &= ~CP_SCREEN_CACHE_BITS;
        Vec3 motion;
        view.GetMotionVector(motion, *point);
        ExpectNear(motion, c.motion, 1e-4f);
    }
    fixture.segment->previousPositions = nullptr;
    fixture.segment->previousPositionCount = 0;
}
