// A small scene traced pixel by pixel through camera rays: a mirror ball and a glass ball over
// a checker floor under a shadow-casting spot and a sun, against a golden Targa file made once
// and checked by eye (tests/data/render/make_golden.sh), the same bytes on 1 and 4 workers, and
// a ray caught inside the glass by total internal reflection; the progressive preview of the
// same view paints what the camera rays trace; and a ball whose patches are pushed out by a
// displacement decal, against a golden file of its own.
#include "../model/ModelFileTestSupport.h"
#include "DisplacedTestSupport.h"
#include "PreviewTestSupport.h"
#include "RayShadingTestSupport.h"
#include "RayTestSupport.h"

#include "foundation/Angles.h"
#include "images/ImageBuffer.h"
#include "images/Targa.h"
#include "render/interactive/InteractiveRenderOptions.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kTracedWidth = 160, kTracedHeight = 120;

class TracedBalls : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        scene_.reset(new Chor);
        for (const char* name : ModelNames()) {
            FigureCache* model = Load(WriteScratch(
                name, ReadWholeFile(TestDataPath(std::string("../../bench/scenes/") + name))));
            ASSERT_TRUE(model) << name;
            model->modelFlags |= kModelPatchesStale;
            Figure* figure = Figure::FigureFromCache(model, scene_.get(), true);
            model->BindFigure(figure);
            ASSERT_EQ(figure->BuildRayHierarchy(), 0) << name;
            figures_.push_back(figure);
        }
        ASSERT_EQ(scene_->BuildRayScene(), 0);
        PaintCheckers(*figures_[0]);
        SetUpCamera(Vec3(0, -24, 10), Vec3(0, 0, 1));
        SetUpLights();
    }
    virtual std::vector<const char*> ModelNames() const {
        return {"Floor.mdl", "MirrorBall.mdl", "GlassBall.mdl"};
    }
    void TearDown() override {
        scene_.reset();
        ModelFileTest::TearDown();
    }

    // The floor's 2 x 2 squares alternate white (the model's colour) and dark grey.
    void PaintCheckers(Figure& floor) {
        dark_ = floor.GetModel()->surfaceAttributes;
        for (float& c : dark_.diffuseColor)
            c = 0.15f;
        for (PatchBound* bound : PatchBoundsOf(floor)) {
            const PatchPiece& piece = bound->geometry->piece;
            Vec3 centre = (piece.P00 + piece.P33) * 0.5f;
            int column = static_cast<int>(std::floor((centre.x + 12) / 2));
            int row = static_cast<int>(std::floor((centre.y + 12) / 2));
            if ((column + row) % 2)
                bound->geometry->patch->groupAttributes = &dark_;
        }
    }

    // From `eye` towards `target`, 45 degrees across the 160 columns.
    void SetUpCamera(const Vec3& eye, const Vec3& target) {
        view_.sceneRoot = scene_.get();
        view_.subdivisionTolerance = 0.01f;
        view_.shadows = view_.reflections = true;
        view_.aspect = 1;
        view_.SetScale(1);
        view_.focalFactor = -(kTracedWidth / 2) / std::tan(kPi / 8);
        view_.backgroundFloats[0] = 0.35f;
        view_.backgroundFloats[1] = 0.2f;
        view_.backgroundFloats[2] = 0.1f;
        Vec3 forward = target - eye;
        forward.Normalize();
        Vec3 right = forward.Cross(Vec3(0, 0, 1));
        right.Normalize();
        const Vec3 up = right.Cross(forward);
        view_.viewToWorld =
            Matrix34(Vec4(right.x, up.x, -forward.x, eye.x), Vec4(right.y, up.y, -forward.y, eye.y),
                     Vec4(right.z, up.z, -forward.z, eye.z));
    }

    void SetUpLights() {
        spotCache_.type = kLightKlieg;
        spotCache_.flags = kLightCastShadows;
        spot_.cache = &spotCache_;
        spot_.color[0] = spot_.color[1] = spot_.color[2] = 1;
        spot_.intensity = 1;
        spot_.position = Vec3(8, -12, 14);
        spot_.direction = Vec3(0, -2, 0) - spot_.position;
        spot_.direction.Normalize();
        spot_.falloffSquared = 40 * 40;
        spot_.coneCosine = std::cos(20 * kPi / 180);
        spot_.innerCosine = std::cos(10 * kPi / 180);
        spot_.cosineDifference = spot_.innerCosine - spot_.coneCosine;
        sunCache_.type = kLightSun;
        sunCache_.flags = 0;
        sun_.cache = &sunCache_;
        sun_.color[0] = 0.85f;
        sun_.color[1] = 0.95f;
        sun_.color[2] = 1;
        sun_.intensity = 0.6f;
        sun_.direction = Vec3(0.4f, 0.3f, -0.866f);
        sun_.direction.Normalize();
        spot_.nextLight = &sun_;
    }

    // Rows w, w + workers, ... of the image, each worker through its own context; pixels
    // 0xAABBGGRR.
    std::vector<std::uint32_t> Trace(int workers) {
        std::vector<std::uint32_t> pixels(kTracedWidth * kTracedHeight);
        auto band = [&](int first) {
            TessellationContext context(view_);
            context.firstLight = &spot_;
            for (int y = first; y < kTracedHeight; y += workers)
                for (int x = 0; x < kTracedWidth; ++x)
                    pixels[std::size_t(y * kTracedWidth + x)] = TracePixel(context, x, y);
        };
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back(band, w);
        for (std::thread& thread : threads)
            thread.join();
        return pixels;
    }

    std::uint32_t TracePixel(TessellationContext& context, int x, int y) {
        const auto px = static_cast<std::int16_t>(x - kTracedWidth / 2);
        const auto py = static_cast<std::int16_t>(kTracedHeight / 2 - y);
        context.SetSamplePixel(px, py);
        Vec3 color(0, 0, 0), unshadowed(0, 0, 0);
        float transmission = 0;
        context.TracePixelRay(px, py, color, unshadowed, transmission);
        // The background shows through by the transmission, as the progressive preview mixes.
        const Vec3 background(view_.backgroundFloats[0], view_.backgroundFloats[1],
                              view_.backgroundFloats[2]);
        if (transmission != 0)
            color = background * transmission + color * (1 - transmission);
        auto byte = [](float c) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
        };
        return 0xFF000000u | byte(color.x) << 16 | byte(color.y) << 8 | byte(color.z);
    }

    Owned<Chor> scene_;
    std::vector<Figure*> figures_;
    SurfaceAttributes dark_;
    ShadingView view_;
    LightCache spotCache_, sunCache_;
    Light spot_, sun_;
};

// Writes the pixels as a Targa file and compares it with the golden one of that name, at most
// 2 levels apart; with VESK_RENDER_GOLDEN_DIR set the file is written there instead.
void ExpectGolden(const std::vector<std::uint32_t>& pixels, const std::string& name) {
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(kTracedWidth, kTracedHeight, 4, nullptr));
    for (int y = 0; y < kTracedHeight; ++y)
        for (int x = 0; x < kTracedWidth; ++x)
            for (int c = 0; c < 4; ++c)
                image.Row(y, c)[x] =
                    std::uint8_t(pixels[std::size_t(y * kTracedWidth + x)] >> (8 * c));
    const char* regenerate = std::getenv("VESK_RENDER_GOLDEN_DIR");
    ScratchFolder scratch;
    const std::filesystem::path path =
        regenerate ? std::filesystem::path(regenerate) / name : scratch / name;
    ASSERT_TRUE(WriteTargaFile(image, path.string().c_str(), false));
    if (regenerate)
        return;
    const std::string made = ReadWholeFile(path);
    const std::string golden = ReadWholeFile(TestDataPath("render/" + name));
    ASSERT_EQ(made.size(), golden.size());
    int differing = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        int difference = std::abs(int(std::uint8_t(made[i])) - int(std::uint8_t(golden[i])));
        if (difference > 2 && ++differing <= 5)
            ADD_FAILURE() << "byte " << i << " differs by " << difference;
    }
}

TEST_F(TracedBalls, MatchTheGoldenImage) {
    ExpectGolden(Trace(1), "traced_balls.tga");
}

TEST_F(TracedBalls, OneAndFourWorkersTraceTheSameBytes) {
    const std::vector<std::uint32_t> one = Trace(1);
    for (Figure* figure : figures_)
        figure->UpdateRayBounds();
    scene_->BuildRayScene();
    EXPECT_TRUE(Trace(4) == one);
}

TEST_F(TracedBalls, TheProgressivePreviewPaintsWhatTheCameraRaysTrace) {
    const std::vector<std::uint32_t> traced = Trace(1);

    // The same view as a choreography's preview context, whose shadows and reflections are
    // the interactive options.
    const int shadows = InteractiveRenderOptions.ShowShadows.exchange(1);
    const int reflections = InteractiveRenderOptions.ShowReflections.exchange(1);
    BoundQualityRenderInfo preview(kDocumentChoreography);
    preview.sceneRoot = view_.sceneRoot;
    preview.subdivisionTolerance = view_.subdivisionTolerance;
    preview.aspect = view_.aspect;
    preview.focalFactor = view_.focalFactor;
    preview.viewToWorld = view_.viewToWorld;
    for (int i = 0; i < 3; ++i)
        preview.backgroundFloats[i] = view_.backgroundFloats[i];
    preview.windowCenterX = kTracedWidth / 2;
    preview.windowCenterY = kTracedHeight / 2;
    preview.clipRight = kTracedWidth - 1;
    preview.clipBottom = kTracedHeight - 1;
    MemoryWindow window(kTracedWidth, kTracedHeight);
    preview.previewWindow = &window;
    TessellationContext context(preview);
    context.firstLight = &spot_;
    EXPECT_EQ(context.RenderProgressive(), 0);
    InteractiveRenderOptions.ShowShadows = shadows;
    InteractiveRenderOptions.ShowReflections = reflections;

    // The preview truncates where the traced image rounds.
    int differing = 0;
    for (int y = 0; y < kTracedHeight; ++y) {
        for (int x = 0; x < kTracedWidth; ++x) {
            const std::uint32_t want = traced[std::size_t(y * kTracedWidth + x)];
            const std::uint32_t got = window.At(x, y);
            for (int shift : {0, 8, 16}) {
                // 0xAABBGGRR against 0x00RRGGBB.
                const int wanted = int(want >> (16 - shift) & 0xFF);
                const int painted = int(got >> shift & 0xFF);
                if (std::abs(wanted - painted) > 1 && ++differing <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << painted << " for "
                                  << wanted;
            }
        }
    }
}

TEST_F(TracedBalls, ARayCaughtByTotalInternalReflectionEnds) {
    TessellationContext context(view_);
    context.firstLight = &spot_;
    // Inside the glass ball, 1.3 from its centre, along a chord met at 60 degrees: every chord
    // of a sphere meets the surface at the same angle, so the ray is reflected for ever.
    context.rayQuery.flags = 0;
    Vec3 color(0, 0, 0), unshadowed(0, 0, 0);
    float transmission = 1;
    RayHit hit;
    RayQueryScope scope;
    float t = context.TraceRay(1, 1, Vec3(1.3f, -5, 1.5f), Vec3(0, 1, 0), color, 2.25f, unshadowed,
                               transmission, hit, 0);
    EXPECT_NEAR(t, std::sqrt(1.5f * 1.5f - 1.3f * 1.3f), 0.05f);
    EXPECT_EQ(context.pathRefractions, 0);
}

// The decal ball on the floor, close up, the middle of each patch pushed out by up to 0.15
// along its normal.
class DisplacedBall : public TracedBalls {
protected:
    void SetUp() override {
        TracedBalls::SetUp();
        Figure& ball = *figures_[1];
        // Full red on the image's inner 2 x 2 pixels, none on its rim, so that neighbouring
        // patches meet undisplaced.
        decal_ = std::make_unique<DisplacementDecal>(kMapDisplacement, 0.5f, [](int x, int y) {
            return std::uint8_t(x % 3 && y % 3 ? 255 : 0);
        });
        decal_->LayOnEvery(*ball.GetModel());
        DisplacementFactorOf(ball) = 0.3f / 255;
        ball.UpdateRayBounds();
        ASSERT_EQ(scene_->BuildRayScene(), 0);
        SetUpCamera(Vec3(5, -11, 4.5f), Vec3(5, -5, 1.5f));
    }
    void TearDown() override {
        decal_.reset();
        TracedBalls::TearDown();
    }
    std::vector<const char*> ModelNames() const override { return {"Floor.mdl", "DecalBall.mdl"}; }

    std::unique_ptr<DisplacementDecal> decal_;
};

TEST_F(DisplacedBall, MatchesTheGoldenImageOnOneAndFourWorkers) {
    const std::vector<std::uint32_t> one = Trace(1);
    ExpectGolden(one, "traced_displaced_ball.tga");
    figures_[1]->UpdateRayBounds();
    EXPECT_TRUE(Trace(4) == one);
}

} // namespace
