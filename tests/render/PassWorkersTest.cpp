// The visibility pass on band workers: every worker count, and the pass without bands, leave
// the same depths, patch numbers and edge bits; an abort stops every worker; and the buffers of
// the example box match their golden Targa files.
#include "SceneTestSupport.h"

#include "animation/FigureUpdate.h"
#include "images/ImageBuffer.h"
#include "images/Targa.h"
#include "render/final/PatchPass.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWorkersWidth = 160;
constexpr int kWorkersHeight = 120;

struct PixelState {
    float depth;
    std::uint32_t id;
    bool edge;
    bool operator==(const PixelState&) const = default;
};

std::vector<PixelState> Pixels(const RenderInfo& view) {
    std::vector<PixelState> pixels;
    for (int y = view.clipTop; y <= view.clipBottom; ++y)
        for (int x = view.clipLeft; x <= view.clipRight; ++x) {
            const PixelRecord* pixel = view.frameBuffer.PixelAt(x, y);
            pixels.push_back({view.frameBuffer.GetStoredDepth(x, y), view.frameBuffer.GetId(x, y),
                              pixel && (pixel->flags & kPixelEdge)});
        }
    return pixels;
}

class PassWorkers : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        scene_ = Chor::ChorWithFlag(false);
        ASSERT_TRUE(scene_);
    }
    void TearDown() override {
        delete scene_;
        ModelFileTest::TearDown();
    }

    FigureCache& LoadModel(const std::string& name, const std::string& path) {
        FigureCache* model = Load(WriteScratch(name, ReadWholeFile(path)));
        EXPECT_NE(model, nullptr);
        return *model;
    }
    void Place(FigureCache& model, const Vec3& offset) {
        // The placement moves the figure and, through the pose update, its bones.
        Figure* figure = Figure::FigureFromCache(&model, scene_, true);
        figure->restMatrix.row[0].w = offset.x;
        figure->restMatrix.row[1].w = offset.y;
        figure->restMatrix.row[2].w = offset.z;
    }
    // The example box and curved sheets, seen from above and aside in perspective.
    void BuildScene() {
        FigureCache& box = LoadModel("Box.mdl", TestDataPath("../../examples/Box.mdl"));
        FigureCache& sheets = LoadModel("Four.mdl", TestDataPath("render/FourCurvedPatches.mdl"));
        Place(box, {-5, -5, -5});
        Place(box, {6, -2, -12});
        Place(sheets, {-4, 4, 3});
        Place(sheets, {3, -3, 4});
    }
    void SetUpView(ModelRenderInfo& view, int workers) {
        SetUpParallelView(view, kWorkersWidth, 12);
        view.clipRight = kWorkersWidth - 1;
        view.clipBottom = kWorkersHeight - 1;
        view.windowCenterY = kWorkersHeight / 2;
        view.width = kWorkersWidth;
        view.height = kWorkersHeight;
        view.focalFactor = -40;
        view.depthUpperBound = -1;
        view.worldToView = EulerRotationXZY(25, 0, 35);
        view.worldToView.row[2].w = -40;
        view.viewToWorld = view.worldToView.InverseRigid();
        view.sceneRoot = scene_;
        view.passWorkers = workers;
        view.SetFlags(kRenderFinal | kRenderBoundPass);
    }

    // The scene drawn in one go, with the final tolerance, into a fresh buffer of the view;
    // with a pass, its patches are listed there instead.
    void DrawWhole(ModelRenderInfo& view, PatchPass* pass = nullptr) {
        ASSERT_TRUE(view.frameBuffer.SetRegion(0, 0, kWorkersWidth - 1, kWorkersHeight - 1, false));
        ASSERT_TRUE(view.frameBuffer.MakeTileTable());
        view.subdivisionTolerance = 0.002f;
        ScriptObject* top = ScriptObject::FirstChildObject(scene_);
        ApplyConstraintsIteratively(top, true, &view);
        view.TransformBones(top);
        scene_->lastDrawnContext = &view;
        TessellationContext walk(view);
        walk.pass = pass;
        ASSERT_EQ(walk.DrawObjects(top, 1, RenderKind::kWhole), kRenderDrawn);
    }

    Chor* scene_ = nullptr;
};

TEST_F(PassWorkers, EveryWorkerCountGivesTheSameBuffersAsThePassWithoutBands) {
    BuildScene();
    ModelRenderInfo unbanded;
    SetUpView(unbanded, 1);
    DrawWhole(unbanded);
    const std::vector<PixelState> expected = Pixels(unbanded);
    const int covered = static_cast<int>(std::count_if(
        expected.begin(), expected.end(), [](const PixelState& p) { return p.id != 0; }));
    ASSERT_GT(covered, kWorkersWidth * kWorkersHeight / 10);

    for (int workers : {1, 2, 3, 8}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        ModelRenderInfo view;
        SetUpView(view, workers);
        ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
        EXPECT_TRUE(Pixels(view) == expected);
    }
}

// Each band walks only the patches its clip can reach, which must be every patch that draws
// in it, whatever the band height.
TEST_F(PassWorkers, EveryBandHeightGivesTheSameBuffersAsThePassWithoutBands) {
    BuildScene();
    ModelRenderInfo unbanded;
    SetUpView(unbanded, 1);
    DrawWhole(unbanded);
    const std::vector<PixelState> expected = Pixels(unbanded);

    for (int rows : {8, 16, 40, kWorkersHeight}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        ModelRenderInfo view;
        SetUpView(view, 3);
        PatchPass pass;
        DrawWhole(view, &pass);
        ASSERT_FALSE(pass.patches.empty());
        EXPECT_EQ(pass.Run(
                      view, 0, 0, kWorkersWidth - 1, kWorkersHeight - 1, 3,
                      [](TessellationContext&) {}, rows),
                  0);
        EXPECT_TRUE(Pixels(view) == expected);
    }
}

// The bands go dearest first by the times given (row order without a time per band), the
// buffers are the same either way, and the times are replaced by the run's own.
TEST_F(PassWorkers, BandsAreTakenDearestFirstByTheGivenTimes) {
    BuildScene();
    ModelRenderInfo unbanded;
    SetUpView(unbanded, 1);
    DrawWhole(unbanded);
    const std::vector<PixelState> expected = Pixels(unbanded);

    constexpr int kRows = 40; // three bands
    const std::vector<double> wrongCount{1.0, 2.0};
    for (const auto& [given, order] : {std::pair{std::vector<double>{0.2, 0.1, 0.3}, "2 0 1 "},
                                       std::pair{wrongCount, "0 1 2 "}}) {
        SCOPED_TRACE(order);
        ModelRenderInfo view;
        SetUpView(view, 1);
        PatchPass pass;
        DrawWhole(view, &pass);
        std::vector<double> seconds = given;
        std::string taken;
        EXPECT_EQ(pass.Run(
                      view, 0, 0, kWorkersWidth - 1, kWorkersHeight - 1, 1,
                      [&](TessellationContext& band) {
                          taken += std::to_string(band.clipTop / kRows) + " ";
                      },
                      kRows, &seconds),
                  0);
        EXPECT_EQ(taken, order);
        EXPECT_TRUE(Pixels(view) == expected);
        ASSERT_EQ(seconds.size(), 3u);
        for (double time : seconds)
            EXPECT_GE(time, 0.0);
    }
}

// The shading walk lists the visible patches of a figure whose screen caches stayed as the
// visibility pass left them with that pass's entries, and fetches those of a figure bound
// again since (a model placed twice) afresh; either way the list is the one a walk of its
// own makes.
TEST_F(PassWorkers, TheShadingWalkTakesTheVisibilityEntriesOfFiguresWhoseCachesStayed) {
    FigureCache& box = LoadModel("Box.mdl", TestDataPath("../../examples/Box.mdl"));
    FigureCache& sheets = LoadModel("Four.mdl", TestDataPath("render/FourCurvedPatches.mdl"));
    Place(sheets, {-4, 4, 3});
    Place(box, {-5, -5, -5});
    Place(sheets, {3, -3, 4});
    ModelRenderInfo view;
    SetUpView(view, 1);
    PatchPass visibility;
    DrawWhole(view, &visibility);
    ASSERT_EQ(visibility.Run(view, 0, 0, kWorkersWidth - 1, kWorkersHeight - 1, 1,
                             [](TessellationContext&) {}),
              0);
    ASSERT_TRUE(view.frameBuffer.CollectIds(1));
    view.ClearFlags(kRenderBoundPass);

    ScriptObject* top = ScriptObject::FirstChildObject(scene_);
    auto walkVisible = [&](PatchPass& pass) {
        view.frameBuffer.nextPatchNumber = 1;
        view.frameBuffer.patchCursor = view.frameBuffer.PatchList();
        TessellationContext walk(view);
        walk.pass = &pass;
        EXPECT_EQ(walk.DrawObjects(top, 1, RenderKind::kWhole), kRenderDrawn);
        pass.DropEarlierEntries();
    };
    // A mark on every listed entry tells the taken ones from those fetched again.
    constexpr float kMark = 12345.0f;
    for (PassPatch& entry : visibility.patches)
        entry.screen.s0 = kMark;
    PatchPass shading(visibility);
    walkVisible(shading);
    PatchPass fresh;
    walkVisible(fresh);

    ASSERT_EQ(shading.patches.size(), fresh.patches.size());
    int taken = 0, fetched = 0;
    for (std::size_t i = 0; i < fresh.patches.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        PassPatch entry = shading.patches[i];
        const PassPatch& expected = fresh.patches[i];
        const bool fromBox = expected.patch->corners[0]->segment->GetModel() == &box;
        EXPECT_EQ(entry.screen.s0 == kMark, fromBox);
        (fromBox ? taken : fetched) += 1;
        entry.screen.s0 = expected.screen.s0;
        EXPECT_EQ(entry.patch, expected.patch);
        EXPECT_EQ(entry.segment, expected.segment);
        EXPECT_EQ(entry.number, expected.number);
        EXPECT_EQ(std::memcmp(&entry.screen, &expected.screen, sizeof(PatchPiece)), 0);
    }
    EXPECT_GT(taken, 0);
    EXPECT_GT(fetched, 0);
}

TEST_F(PassWorkers, AnAbortStopsEveryWorkerAndTheDriverAnswersTwo) {
    BuildScene();
    ModelRenderInfo view;
    SetUpView(view, 4);
    ASSERT_TRUE(view.frameBuffer.SetRegion(0, 0, kWorkersWidth - 1, 999, false));
    ASSERT_TRUE(view.frameBuffer.MakeTileTable());
    PatchPass pass;
    ScriptObject* top = ScriptObject::FirstChildObject(scene_);
    ApplyConstraintsIteratively(top, true, &view);
    view.TransformBones(top);
    TessellationContext walk(view);
    walk.pass = &pass;
    ASSERT_EQ(walk.DrawObjects(top, 1, RenderKind::kWhole), kRenderDrawn);
    ASSERT_FALSE(pass.patches.empty());
    // 32 bands; the first band taken sets the abort bit, and no worker takes another after it.
    std::atomic<int> bands{0};
    EXPECT_EQ(pass.Run(view, 0, 0, kWorkersWidth - 1, 999, 4,
                       [&](TessellationContext&) {
                           if (bands++ == 0)
                               view.SetFlags(kRenderAbort);
                       }),
              2);
    EXPECT_LE(bands.load(), 4);

    ModelRenderInfo aborted;
    SetUpView(aborted, 4);
    aborted.SetFlags(kRenderAbort);
    EXPECT_EQ(aborted.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderStopped);
    EXPECT_FALSE(aborted.HasFlag(kRenderBusy));
}

// The depths as grey levels from black (farthest) to white (nearest), empty pixels black; the
// patch numbers as colours far apart.
void WriteBuffers(const RenderInfo& view, ImageBuffer& depths, ImageBuffer& numbers) {
    ASSERT_TRUE(depths.Allocate(kWorkersWidth, kWorkersHeight, 3, nullptr));
    ASSERT_TRUE(numbers.Allocate(kWorkersWidth, kWorkersHeight, 3, nullptr));
    float nearest = -1e30f, farthest = 1e30f;
    for (int y = 0; y < kWorkersHeight; ++y)
        for (int x = 0; x < kWorkersWidth; ++x)
            if (view.frameBuffer.GetId(x, y)) {
                nearest = std::max(nearest, view.frameBuffer.GetStoredDepth(x, y));
                farthest = std::min(farthest, view.frameBuffer.GetStoredDepth(x, y));
            }
    for (int y = 0; y < kWorkersHeight; ++y)
        for (int x = 0; x < kWorkersWidth; ++x) {
            const std::uint32_t id = view.frameBuffer.GetId(x, y);
            const float depth = view.frameBuffer.GetStoredDepth(x, y);
            const auto grey = static_cast<std::uint8_t>(
                id ? 55 + 200 * (depth - farthest) / std::max(nearest - farthest, 1e-6f) : 0);
            const std::uint8_t colour[3] = {static_cast<std::uint8_t>(id * 97),
                                            static_cast<std::uint8_t>(id * 57),
                                            static_cast<std::uint8_t>(id * 151)};
            for (int c = 0; c < 3; ++c) {
                depths.Row(y, c)[x] = grey;
                numbers.Row(y, c)[x] = colour[c];
            }
        }
}

TEST_F(PassWorkers, TheExampleBoxMatchesItsGoldenDepthAndPatchNumberFiles) {
    FigureCache& box = LoadModel("Box.mdl", TestDataPath("../../examples/Box.mdl"));
    Place(box, {-5, -5, -5});
    ModelRenderInfo view;
    SetUpView(view, 0);
    view.SetScale(7);
    ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    ImageBuffer depths, numbers;
    WriteBuffers(view, depths, numbers);

    const char* regenerate = std::getenv("VESK_RENDER_GOLDEN_DIR");
    for (auto [image, name] :
         {std::pair{&depths, "box_depth.tga"}, {&numbers, "box_patches.tga"}}) {
        const std::filesystem::path path =
            regenerate ? std::filesystem::path(regenerate) / name : scratch_ / name;
        ASSERT_TRUE(WriteTargaFile(*image, path.string().c_str(), false));
        if (regenerate)
            continue;
        const std::string golden = ReadWholeFile(TestDataPath(std::string("render/") + name));
        EXPECT_TRUE(ReadWholeFile(path) == golden) << name;
    }
}

} // namespace
