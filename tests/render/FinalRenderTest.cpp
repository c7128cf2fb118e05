// Final renders end to end: a model's visible patches shaded into the frame buffer and
// resolved.
#include "SceneTestSupport.h"

#include "display/GABuffer.h"
#include "images/ImageBuffer.h"
#include "model/ControlPoint.h"
#include "model/Patch.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Views are 64 x 64, so 4096 pixels; the pixel counts the tests ask for are to be read against
// that total.
constexpr int kFinalViewSize = 64;

// A view whose quality settings come from its own members instead of from outside, so each test
// states what it renders with. All start off and must be set before the render call. Dithering
// stays off, which keeps exact pixel comparisons meaningful.
class FinalView : public ModelRenderInfo {
public:
    bool IsAntiAliased() const override { return antiAliased; }
    bool IsDithered() const override { return false; }
    bool ShowShadows() const override { return shadows; }
    bool ShowReflections() const override { return reflections; }
    bool antiAliased = false;
    bool shadows = false;
    bool reflections = false;
};

class FinalRender : public ModelFileTest {
protected:
    // A failed assertion here makes gtest skip the test body but still run TearDown, where
    // deleting the null scene_ does nothing.
    void SetUp() override {
        ModelFileTest::SetUp();
        scene_ = Chor::ChorWithFlag(false);
        ASSERT_TRUE(scene_);
    }
    void TearDown() override {
        // The scene goes first, while the base fixture it was set up on is still in place.
        delete scene_;
        ModelFileTest::TearDown();
    }
    Chor* scene_ = nullptr;
};

// The resolved image of the region, row by row.
std::vector<ColorBytes> ResolvedPixels(FrameBuffer& frame) {
    // RenderScene leaves the frame unresolved, so this has to run before any pixel is read. EXPECT
    // rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(frame.Resolve(true, nullptr, false, false));
    std::vector<ColorBytes> pixels;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            pixels.push_back(frame.GetImagePixel(x, y));
    return pixels;
}

// The one-worker image is the reference and the three-worker image must equal it pixel for pixel.
// The reference is kept per anti-aliasing setting, since the two settings are not compared with
// each other.
TEST_F(FinalRender, ShadesTheVisiblePatchesTheSameOnAnyNumberOfWorkers) {
    FigureCache* model =
        Load(WriteScratch("model.mdl", ReadWholeFile(TestDataPath("render/TwoCurvedPatches.mdl"))));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->FindPatches(), 1);
    float* diffuse = model->surfaceAttributes.diffuseColor;
    diffuse[0] = diffuse[1] = 0; // red: blue, green, red
    model->surfaceAttributes.ambiance = 0.5f;
    Figure::FigureFromCache(model, scene_, true);
    for (bool antiAliased : {false, true}) {
        std::vector<ColorBytes> first;
        for (int workers : {1, 3}) {
            FinalView view;
            view.antiAliased = antiAliased;
            view.passWorkers = workers;
            // At 12 pixels a unit the 64 pixels show about 5.3 units each way.
            SetUpParallelView(view, kFinalViewSize, 12);
            view.sceneRoot = scene_;
            view.SetFlags(kRenderFinal);
            ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
            std::vector<ColorBytes> pixels = ResolvedPixels(view.frameBuffer);
            int red = 0;
            // Resolved pixels hold red at index 0, the reverse of the diffuse colour above. The
            // limit 127 lies just under half of 255, matching the ambiance of 0.5.
            for (const ColorBytes& pixel : pixels)
                red += pixel[0] >= 127 && pixel[1] == 0 && pixel[2] == 0;
            // Without this, two equally blank images would pass the comparison below.
            EXPECT_GT(red, 500) << antiAliased;
            if (first.empty())
                first = pixels;
            else
                EXPECT_TRUE(pixels == first) << antiAliased;
        }
    }
}

TEST_F(FinalRender, TheEntryShowsTheResolvedFrameAndLetsItsFragmentsGo) {
    FigureCache* model =
        Load(WriteScratch("model.mdl", ReadWholeFile(TestDataPath("render/TwoCurvedPatches.mdl"))));
    ASSERT_TRUE(model);
    float* diffuse = model->surfaceAttributes.diffuseColor;
    diffuse[0] = diffuse[1] = 0;
    Figure::FigureFromCache(model, scene_, true);
    // Declared before the view, so it is destroyed after it: the view's render buffer may come
    // from this driver.
    InstalledDisplayDriver driver;
    ASSERT_TRUE(driver.Initialized());
    FinalView view;
    view.antiAliased = true;
    if (!view.renderBuffer)
        view.renderBuffer = driver.Driver().NewRenderBuffer();
    // The rectangle's last column and row are inclusive: 0 to 63 gives 64 pixels.
    ASSERT_TRUE(view.SetViewRect(0, 0, kFinalViewSize - 1, kFinalViewSize - 1));
    SetUpParallelView(view, kFinalViewSize, 12);
    view.sceneRoot = scene_;
    view.SetFlags(kRenderFinal);
    ASSERT_EQ(view.Render(nullptr, 1, RenderKind::kWhole), 1);
    // Render, unlike RenderScene, has resolved and shown the frame by now and let its image go, so
    // the picture is read back from the render buffer instead.
    EXPECT_EQ(view.frameBuffer.Image(), nullptr);
    EXPECT_EQ(view.frameBuffer.FragmentBytes(), 0u);
    ImageBuffer shown;
    ASSERT_TRUE(shown.Allocate(kFinalViewSize, kFinalViewSize, 4, nullptr));
    ASSERT_EQ(view.renderBuffer->ReadToChannels(&shown), 1);
    int red = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const std::uint32_t pixel = shown.GetPixel(x, y); // 0xAABBGGRR
            // Alpha is ignored: 0xFF0000C8 has red 200 with green and blue 0, and counts.
            red += (pixel & 0xFF) >= 127 && (pixel & 0xFFFF00) == 0;
        }
    EXPECT_GT(red, 500);
}

TEST_F(FinalRender, ShadowEdgesGiveTheSameImageOnAnyNumberOfWorkers) {
    FigureCache* model =
        Load(WriteScratch("model.mdl", ReadWholeFile(TestDataPath("render/TwoCurvedPatches.mdl"))));
    ASSERT_TRUE(model);
    // The default sun shines along -z: the nearer figure shades half of the farther one.
    Figure* near = Figure::FigureFromCache(model, scene_, true);
    Figure* far = Figure::FigureFromCache(model, scene_, true);
    // The w of rows 0 and 2 moves a figure along x and z. The two stand 1.2 units apart in x,
    // about 14 pixels, so they overlap only in part.
    near->restMatrix.row[0].w = -0.6f;
    near->restMatrix.row[2].w = 2;
    far->restMatrix.row[0].w = 0.6f;
    std::vector<ColorBytes> first;
    for (int workers : {1, 2, 5}) {
        FinalView view;
        view.antiAliased = true;
        view.shadows = true;
        view.passWorkers = workers;
        SetUpParallelView(view, kFinalViewSize, 12);
        view.sceneRoot = scene_;
        view.SetFlags(kRenderFinal);
        ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
        std::vector<ColorBytes> pixels = ResolvedPixels(view.frameBuffer);
        if (first.empty()) {
            first = pixels;
            std::set<int> levels;
            for (const ColorBytes& pixel : pixels)
                levels.insert(pixel[0]);
            // Checked on the first image alone, as the others must equal it. Lit, shaded and
            // background account for three levels; a fourth needs blended or graded pixels.
            EXPECT_GT(levels.size(), 3u); // lit, shaded, background and edges between
        } else {
            EXPECT_TRUE(pixels == first) << workers;
        }
    }
}

// Finishing at all is the main check: an endless ray walk would show as a hang, not as a failed
// expectation.
TEST_F(FinalRender, TheRigWithItsCutterFinishesWithShadowsAndReflections) {
    // The rig's Boolean cutter lets its rays meet the transparent surface they leave at no
    // distance: a shadow ray's walk through it never ended. Inside its partly clear,
    // reflecting surface every hit split into a reflected and a refracted ray, thousands of
    // rays a sample.
    FigureCache* model =
        Load(WriteScratch("Rig.mdl", ReadWholeFile(TestDataPath("model/Rig.mdl"))));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->FindPatches(), 1);
    // Guards the test's premise: without the cutter the render would pass without exercising those
    // rays.
    ASSERT_TRUE(model->modelFlags & kModelHasBooleans);
    Figure::FigureFromCache(model, scene_, true);
    // The box starts inside out, so the first corner replaces both limits.
    Vec3 low(1e8f, 1e8f, 1e8f), high(-1e8f, -1e8f, -1e8f);
    for (std::int32_t i = 0; i < model->patches.count; ++i)
        for (ControlPoint* corner : model->GetPatch(i)->corners) {
            const Vec3 p = corner->PosedPosition();
            low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    for (bool reflections : {false, true}) {
        SCOPED_TRACE(reflections);
        FinalView view;
        view.antiAliased = true;
        view.shadows = true;
        view.reflections = reflections;
        // Fits the larger side of the box to 90% of the view: a side of 20 units gives 57.6 / 20 =
        // 2.88 pixels a unit. The margin matters because curved patches can bulge past their
        // corners, which are all the box measures.
        SetUpParallelView(view, kFinalViewSize,
                          0.9f * kFinalViewSize / std::max(high.x - low.x, high.y - low.y));
        // Moves the box's centre to the view's: x from 2 to 6 gives a pan of -4.
        view.panX = -(low.x + high.x) / 2;
        view.panY = -(low.y + high.y) / 2;
        view.sceneRoot = scene_;
        view.SetFlags(kRenderFinal);
        ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
        int covered = 0;
        // Any pixel that is not black counts, whatever its colour; this only shows that the rig
        // was drawn.
        for (const ColorBytes& pixel : ResolvedPixels(view.frameBuffer))
            covered += pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
        EXPECT_GT(covered, 100);
    }
}

} // namespace
