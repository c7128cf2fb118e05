// The shadow pass: a sun's parallel map darkens the floor under a box and nowhere else, every
// worker count draws the same maps, a light that does not use a map keeps no old one, and a
// bulb, which cannot, keeps its traced shadow.
#include "SceneTestSupport.h"

#include "animation/FigureUpdate.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "render/final/ShadowPass.h"

#include <cmath>

namespace {

// A final view that shows shadows.
class ShadowedView : public ModelRenderInfo {
public:
    bool ShowShadows() const override { return true; }
};

class ShadowPass : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        scene_ = Chor::ChorWithFlag(false);
        ASSERT_TRUE(scene_);
        FigureCache* floor = Load(
            WriteScratch("Floor.mdl", ReadWholeFile(TestDataPath("../../bench/scenes/Floor.mdl"))));
        FigureCache* box =
            Load(WriteScratch("Box.mdl", ReadWholeFile(TestDataPath("../../examples/Box.mdl"))));
        ASSERT_TRUE(floor && box);
        floor->modelFlags |= kModelPatchesStale;
        Figure::FigureFromCache(floor, scene_, true);
        Figure* lifted = Figure::FigureFromCache(box, scene_, true);
        lifted->restMatrix.row[2].w = 20; // the box from z = 20 to 30 over (0..10, 0..10)
        sun_ = AddLight("Sun", kLightSun, true);
        // 50 units up, shining down.
        sun_->restMatrix = Matrix34(Vec4(1, 0, 0, 0), Vec4(0, -1, 0, 0), Vec4(0, 0, -1, 50));
        ApplyConstraintsIteratively(ScriptObject::FirstChildObject(scene_), true);
    }
    void TearDown() override {
        delete scene_;
        ModelFileTest::TearDown();
    }

    Light* AddLight(const char* name, std::uint8_t type, bool useMap) {
        LightCache* cache = LightCache::LightCacheInParent(name, folder_);
        cache->type = type;
        if (useMap)
            cache->flags |= kLightUseShadowMaps;
        Light* light = Light::LightFromCache(cache, scene_, false, true);
        light->EvaluateChannels();
        return light;
    }
    void SetUpView(ShadowedView& view, int workers) {
        SetUpParallelView(view, 64, 4);
        view.sceneRoot = scene_;
        view.passWorkers = workers;
        view.SetFlags(kRenderFinal);
    }

    Chor* scene_ = nullptr;
    Light* sun_ = nullptr;
};

TEST_F(ShadowPass, ASunsMapDarkensTheFloorUnderTheBoxOnly) {
    ShadowedView view;
    SetUpView(view, 0);
    ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    const ShadowDepthMap& map = sun_->shadowDepthMap;
    ASSERT_TRUE(map.HasTiles());
    EXPECT_EQ(map.focalFactor, 0);
    EXPECT_LT(map.Lookup({5, 5, 0}), 0.5f);
    EXPECT_EQ(map.Lookup({-8, -8, 0}), 1);
    EXPECT_EQ(map.Lookup({5, 5, 31}), 1); // above the box
}

TEST_F(ShadowPass, ASpotLightsMapIsDrawnInPerspective) {
    Light* spot = AddLight("Spot", kLightKlieg, true);
    // 100 units above the box's middle, shining down.
    spot->restMatrix = Matrix34(Vec4(1, 0, 0, 5), Vec4(0, -1, 0, 5), Vec4(0, 0, -1, 100));
    ApplyConstraintsIteratively(ScriptObject::FirstChildObject(scene_), true);
    ShadowedView view;
    SetUpView(view, 3);
    ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    const ShadowDepthMap& map = spot->shadowDepthMap;
    ASSERT_TRUE(map.HasTiles());
    // Half the map over the tangent of the 15-degree half cone.
    EXPECT_NEAR(map.focalFactor, -128 / std::tan(15 / kDegreesPerRadian), 1e-2f);
    EXPECT_LT(map.Lookup({5, 5, 0}), 0.5f);
    // Inside the cone, beside the box's shadow, which is a little wider than the box.
    EXPECT_EQ(map.Lookup({-5, 5, 0}), 1);
    EXPECT_LT(map.Lookup({-0.3f, 5, 0}), 1);
}

TEST_F(ShadowPass, EveryWorkerCountDrawsTheSameMap) {
    std::vector<float> expected;
    for (int workers : {1, 2, 5}) {
        ShadowedView view;
        SetUpView(view, workers);
        ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
        std::vector<float> depths;
        const ShadowDepthMap& map = sun_->shadowDepthMap;
        for (int y = 0; y < map.size; ++y)
            for (int x = 0; x < map.size; ++x)
                depths.push_back(map.ReadDepth(x, y));
        if (expected.empty())
            expected = depths;
        EXPECT_TRUE(depths == expected) << workers << " workers";
    }
}

TEST_F(ShadowPass, ALightWithoutAMapKeepsNoOldOne) {
    Light* bulb = AddLight("Bulb", kLightBulb, false);
    ASSERT_TRUE(bulb->shadowDepthMap.Setup(0, 10000, *bulb));
    ASSERT_TRUE(bulb->shadowDepthMap.WriteDepth(1, 1, -5));
    ShadowedView view;
    SetUpView(view, 2);
    ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    EXPECT_FALSE(bulb->shadowDepthMap.HasTiles());
    EXPECT_EQ(bulb->shadowDepthMap.Lookup({5, 5, 0}), 1);
    EXPECT_TRUE(sun_->shadowDepthMap.HasTiles());
}

// A bulb 30 units over the middle of the box throws a shadow wider than the box, seen round it
// from the front as a dark ring on the floor; the maps box ticked on the bulb does not take it
// away (one map cannot hold what a bulb lights every way): the shadow is traced.
TEST_F(ShadowPass, ABulbWithTheMapsBoxTickedKeepsItsShadow) {
    // The bulb alone lights the floor.
    sun_->GetLightCache()->intensity = 0;
    sun_->EvaluateChannels();
    Light* bulb = AddLight("Bulb", kLightBulb, true);
    bulb->restMatrix = Matrix34(Vec4(1, 0, 0, 5), Vec4(0, 1, 0, 5), Vec4(0, 0, 1, 60));
    ApplyConstraintsIteratively(ScriptObject::FirstChildObject(scene_), true);
    ShadowedView view;
    SetUpView(view, 2);
    ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    EXPECT_FALSE(bulb->shadowDepthMap.HasTiles());
    ASSERT_TRUE(view.frameBuffer.Resolve(true, nullptr, false, false));
    // Four pixels a unit, the origin in the middle: the floor at (x, 5, 0).
    auto brightness = [&](float x) {
        const ColorBytes pixel = view.frameBuffer.GetImagePixel(32 + int(4 * x), 32 - 4 * 5);
        return pixel[0] + pixel[1] + pixel[2];
    };
    // From (5, 5, 60) past the box's top edge at x = 0, z = 30 the shadow reaches x = -5.
    for (float shadowed : {-0.5f, -2.5f, -4.5f})
        EXPECT_LT(brightness(shadowed), brightness(-7) / 2) << shadowed;
    EXPECT_EQ(brightness(-5.5f), brightness(-7));
}

TEST_F(ShadowPass, AnAbortOfTheMainRenderStopsThePass) {
    ShadowedView view;
    SetUpView(view, 2);
    view.SetFlags(kRenderAbort);
    ShadowRenderInfo shadow;
    EXPECT_EQ(shadow.RenderShadowMaps(view, ScriptObject::FirstChildObject(scene_), 1,
                                      RenderKind::kWhole),
              kRenderStopped);
}

} // namespace
