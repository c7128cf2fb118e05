// The render entry and the scene driver: what each render kind draws, the busy and abort bits,
// the interruptible redraw, and the numbering of patches in the visibility and shading passes.
#include "SceneTestSupport.h"

#include "animation/FigureUpdate.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/Patch.h"
#include "render/final/PatchPass.h"

#include <chrono>
#include <set>
#include <thread>

namespace {

constexpr int kDriverViewSize = 200;

// A placed object that is not a model: it counts its draws and may wait for the abort bit.
class CountingObject : public ScriptObject {
public:
    int Draw(TessellationContext& context, int, RenderKind) override {
        ++draws;
        if (waitForAbort) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!context.renderInfo.HasFlag(kRenderAbort) &&
                   std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }
    int draws = 0;
    bool waitForAbort = false;
};

// A model view that shows its grid and counts the per-frame hook, which follows each clear.
class CountingView : public ModelRenderInfo {
public:
    bool IsGridOn() const override { return true; }
    void PerFrameHook() override { ++clears; }
    int clears = 0;
};

// Records the patch number of every triangle of the shading pass.
class PatchNumbers : public TriangleConsumer {
public:
    int ConsumeTriangle(TessellationContext& context, ShadeContext&) override {
        if (numbers.empty() || numbers.back() != context.patchNumber)
            numbers.push_back(context.patchNumber);
        return 1;
    }
    std::vector<std::uint32_t> numbers;
};

class SceneDriver : public ModelFileTest {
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

    FigureCache& LoadModel(const std::string& path) {
        FigureCache* model = Load(WriteScratch("model.mdl", ReadWholeFile(path)));
        EXPECT_NE(model, nullptr);
        EXPECT_EQ(model->FindPatches(), 1);
        return *model;
    }
    // A figure of the model in the scene, placed `offset` along x.
    Figure* Place(FigureCache& model, float offset = 0) {
        Figure* figure = Figure::FigureFromCache(&model, scene_, true);
        figure->restMatrix.row[0].w = offset;
        return figure;
    }
    CountingObject* PlaceObject() {
        auto* object = new CountingObject;
        scene_->AppendChild(object);
        return object;
    }

    Chor* scene_ = nullptr;
};

TEST_F(SceneDriver, EachRenderKindDrawsItsObjectsAndPatches) {
    SubdivisionsScope subdivisions(0);
    InstalledLoggingDriver driver;
    TestRenderHost host;
    FigureCache& model = LoadModel(TestDataPath("render/TwoCurvedPatches.mdl"));
    // Placed figures draw by their own switches: shaded, so that their patches are drawn.
    for (Figure* figure : {Place(model, -3), Place(model, 0), Place(model, 3)})
        figure->scriptFlags |= kScriptShaded;
    Figure* moved = scene_->firstFigure;
    CountingObject* still = PlaceObject();
    CountingObject* changed = PlaceObject();
    // Every patch is shown shaded; the first lies near the selection.
    for (std::int32_t i = 0; i < model.patches.count; ++i)
        model.GetPatch(i)->flags |= kPatchShaded | (i == 0 ? kPatchNearSelection : 0);
    // Segments draw into lists of their own; without wireframe they draw no lines, so that
    // the grid's are the only ones.
    int segments = 0;
    ForEachBoneInTree(moved->FirstChildBone(), [&](Bone* bone) {
        if (bone->GetTypeId() == 2) {
            ++segments;
            bone->definition->boneFlags &= ~kBoneWireframe;
        }
    });

    struct Case {
        RenderKind kind;
        int figures, patches, still, changed;
        bool cleared, grid;
        // Whether the kind lets the segments of the still figures draw.
        bool segmentLists;
    };
    // A kind past the named ones draws as kShadedFigures does.
    const auto unnamedKind = static_cast<RenderKind>(7);
    const Case cases[] = {
        {RenderKind::kWhole, 3, 6, 1, 1, true, true, true},
        {RenderKind::kStill, 3, 3, 1, 0, true, true, true},
        {RenderKind::kMoving, 1, 1, 0, 1, false, false, false},
        {RenderKind::kWithoutStride, 3, 6, 1, 1, true, true, true},
        {RenderKind::kNearSelection, 3, 3, 1, 1, false, false, false},
        {RenderKind::kAwayFromSelection, 3, 3, 1, 1, true, true, true},
        {unnamedKind, 0, 0, 0, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)));
        CountingView view;
        SetUpParallelView(view, kDriverViewSize, 20);
        view.sceneRoot = scene_;
        DrawingLog& log = driver.Log();
        log = DrawingLog();
        still->draws = changed->draws = 0;
        moved->state |= kBoneStateMoving;
        changed->state |= kBoneStateMoving;
        // kStill marks the object it starts from as the one that changed.
        EXPECT_EQ(view.RenderScene(c.kind == RenderKind::kStill ? changed : nullptr, 1, c.kind),
                  kRenderDrawn);
        const bool gridDrawn = !log.lines.empty();
        EXPECT_EQ(log.lists - (gridDrawn ? 1 : 0) - (c.segmentLists ? 3 * segments : 0), c.figures);
        EXPECT_EQ(log.triangles, 2 * c.patches);
        EXPECT_EQ(still->draws, c.still);
        EXPECT_EQ(changed->draws, c.changed);
        EXPECT_EQ(view.clears, c.cleared ? 1 : 0);
        EXPECT_EQ(gridDrawn, c.grid);
    }
}

TEST_F(SceneDriver, AMovingRedrawThroughAMovingCameraDrawsEverything) {
    // The camera draws its glyph through a display list of the driver.
    InstalledDisplayDriver driver;
    CameraCache* definition = CameraCache::CameraCacheInParent("Camera1", folder_);
    ASSERT_TRUE(definition);
    Camera* camera = Camera::CameraFromCache(definition, scene_, false, true);
    ASSERT_TRUE(camera);
    CountingObject* still = PlaceObject();
    ModelRenderInfo view;
    SetUpParallelView(view, 16, 1);
    view.sceneRoot = scene_;
    view.viewKind = 100;
    view.ApplyViewAngle();
    ASSERT_EQ(view.camera, camera);
    EXPECT_TRUE(view.HasFlag(kRenderCameraOrLightView));
    EXPECT_EQ(view.RenderScene(nullptr, 1, RenderKind::kMoving), kRenderDrawn);
    EXPECT_EQ(still->draws, 0);
    camera->state |= kBoneStateMoving;
    EXPECT_EQ(view.RenderScene(nullptr, 1, RenderKind::kMoving), kRenderDrawn);
    EXPECT_EQ(still->draws, 1);
}

TEST_F(SceneDriver, ABusyContextAnswersAtOnceAndAnEmptySceneShowsTheBackground) {
    ModelRenderInfo view;
    SetUpParallelView(view, 16, 1);
    view.sceneRoot = scene_;
    view.SetFlags(kRenderBusy);
    EXPECT_EQ(view.Render(nullptr, 1, RenderKind::kWhole), 0);
    EXPECT_TRUE(view.HasFlag(kRenderBusy));
    view.ClearFlags(kRenderBusy);

    EXPECT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    EXPECT_EQ(view.Render(nullptr, 1, RenderKind::kWhole), 1);
    EXPECT_FALSE(view.HasFlag(kRenderBusy));
    EXPECT_EQ(view.backgroundColor, view.GetBackgroundColor());
    EXPECT_EQ(view.frameBuffer.backgroundColor, view.GetBackgroundColor());
}

// A view drawn before it is given a scene (a new window's first paint) shows the background.
TEST_F(SceneDriver, AContextWithoutASceneShowsTheBackground) {
    ModelRenderInfo view;
    SetUpParallelView(view, 16, 1);
    EXPECT_EQ(view.Render(nullptr, 1, RenderKind::kWhole), 1);
    EXPECT_FALSE(view.HasFlag(kRenderBusy));
    EXPECT_EQ(view.frameBuffer.backgroundColor, view.GetBackgroundColor());
}

TEST_F(SceneDriver, UserInputStopsAnInterruptibleRedrawAfterItsLimit) {
    TestRenderHost host;
    host.interruptDrawing = true;
    host.interruptLimit = 0;
    host.userInterrupted = true;
    CountingObject* object = PlaceObject();
    object->waitForAbort = true;
    ModelRenderInfo view;
    SetUpParallelView(view, 16, 1);
    view.sceneRoot = scene_;
    EXPECT_EQ(view.Render(nullptr, 1, RenderKind::kWhole), 0);
    EXPECT_EQ(object->draws, 1);
    EXPECT_TRUE(view.HasFlag(kRenderAbort));
    EXPECT_FALSE(view.HasFlag(kRenderBusy));

    // Kinds 1, 4 and 6 never run on a worker: without an interrupt the object would wait.
    object->waitForAbort = false;
    EXPECT_EQ(view.Render(nullptr, 1, RenderKind::kWithoutStride), 1);
    EXPECT_EQ(object->draws, 2);
}

TEST_F(SceneDriver, AnAbortedBoundPassRestoresItsBitAndTheNextRenderDraws) {
    FigureCache& model = LoadModel(TestDataPath("render/TwoCurvedPatches.mdl"));
    Place(model);
    ModelRenderInfo view;
    SetUpParallelView(view, kDriverViewSize, 40);
    view.sceneRoot = scene_;
    view.SetFlags(kRenderFinal);
    ASSERT_TRUE(view.frameBuffer.SetRegion(0, 0, kDriverViewSize - 1, kDriverViewSize - 1, false));
    ApplyConstraintsIteratively(ScriptObject::FirstChildObject(scene_), true, &view);
    view.TransformBones(ScriptObject::FirstChildObject(scene_));
    view.SetFlags(kRenderAbort);
    EXPECT_EQ(view.RunBoundPass(ScriptObject::FirstChildObject(scene_), 1, RenderKind::kWhole),
              kRenderStopped);
    EXPECT_FALSE(view.HasFlag(kRenderBoundPass));

    view.ClearFlags(kRenderAbort);
    EXPECT_EQ(view.RunBoundPass(ScriptObject::FirstChildObject(scene_), 1, RenderKind::kWhole),
              kRenderDrawn);
    EXPECT_FALSE(view.HasFlag(kRenderBoundPass));
    EXPECT_NE(view.frameBuffer.GetId(kDriverViewSize / 2, kDriverViewSize / 2), 0u);
}

TEST_F(SceneDriver, FiguresAreNumberedInTurnAndShadeTheirVisiblePatchesInOrder) {
    FigureCache& model = LoadModel(TestDataPath("render/TwoCurvedPatches.mdl"));
    Place(model, -1.5f);
    Place(model, 1.5f);
    // A hidden corner on the second patch: it is skipped but keeps its number.
    Patch& hidden = *model.GetPatch(1);
    ControlPoint* corner = nullptr;
    for (ControlPoint* candidate : hidden.corners) {
        bool shared = false;
        for (ControlPoint* other : model.GetPatch(0)->corners)
            shared = shared || other == candidate;
        if (!shared)
            corner = candidate;
    }
    ASSERT_TRUE(corner);
    corner->flags |= CP_HIDDEN;

    ModelRenderInfo view;
    SetUpParallelView(view, kDriverViewSize, 30);
    view.sceneRoot = scene_;
    view.SetFlags(kRenderFinal | kRenderBoundPass);
    EXPECT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    std::set<std::uint32_t> seen;
    for (int y = 0; y < kDriverViewSize; ++y)
        for (int x = 0; x < kDriverViewSize; ++x)
            if (std::uint32_t id = view.frameBuffer.GetId(x, y))
                seen.insert(id);
    EXPECT_EQ(seen, (std::set<std::uint32_t>{1, 3}));

    // The shading pass: the visible numbers, figure by figure, in ascending order.
    view.ClearFlags(kRenderBoundPass);
    ScriptObject* top = ScriptObject::FirstChildObject(scene_);
    ASSERT_EQ(view.RunBoundPass(top, 1, RenderKind::kWhole), kRenderDrawn);
    PatchNumbers numbers;
    TessellationContext shading(view);
    shading.shadingConsumer = &numbers;
    EXPECT_EQ(shading.DrawObjects(top, 1, RenderKind::kWhole), kRenderDrawn);
    EXPECT_EQ(numbers.numbers, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(view.frameBuffer.nextPatchNumber, 5u);
}

// A final view with streak blur.
class BlurredView : public ModelRenderInfo {
public:
    int GetBlurType() const override { return 1; }
};

TEST_F(SceneDriver, StreakBlurKeepsEachPointsPreviousPositionForOneRender) {
    FigureCache& model = LoadModel(TestDataPath("render/TwoCurvedPatches.mdl"));
    Figure* figure = Place(model);
    BlurredView view;
    SetUpParallelView(view, kDriverViewSize, 30);
    view.sceneRoot = scene_;
    view.SetFlags(kRenderFinal);
    ASSERT_TRUE(view.PrepareStreakBlur());
    EXPECT_NE(figure->previousPositions, nullptr);
    EXPECT_NE(view.frameBuffer.Image(), nullptr);

    view.SetFlags(kRenderBoundPass);
    ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    ControlPoint* point = model.GetPatch(0)->corners[2];
    Vec3 before = *point->GetScreenPosition(view);
    view.UnprojectViewPoint(before);
    // Moved one unit along x, the figure's points remember where they were.
    figure->restMatrix.row[0].w = 1;
    figure->lastTranslate = {1, 1, 1}; // so that its pose is composed again

    ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    const Vec3* previous = point->GetPreviousViewPosition();
    ASSERT_NE(previous, nullptr);
    EXPECT_NEAR(previous->x, before.x, 1e-3f);
    EXPECT_NEAR(previous->y, before.y, 1e-3f);
    Vec3 after = *point->GetScreenPosition(view);
    view.UnprojectViewPoint(after);
    EXPECT_NEAR(after.x, before.x + 1, 1e-3f);

    view.ReleaseRenderCaches();
    EXPECT_EQ(figure->previousPositions, nullptr);
    EXPECT_EQ(view.frameBuffer.Image(), nullptr);

    // The first final render of a new view has a region to make the image for.
    BlurredView fresh;
    SetUpParallelView(fresh, kDriverViewSize, 30);
    fresh.sceneRoot = scene_;
    fresh.SetFlags(kRenderFinal);
    EXPECT_EQ(fresh.Render(nullptr, 1, RenderKind::kWhole), 1);
    EXPECT_EQ(figure->previousPositions, nullptr);
    // The shading pass had the scene's level of the ray-trace hierarchy built.
    EXPECT_NE(scene_->firstNode, nullptr);
}

TEST_F(SceneDriver, APassPastTheLargestPatchNumberAnswersOne) {
    FigureCache& model = LoadModel(TestDataPath("render/TwoCurvedPatches.mdl"));
    Figure* figure = Place(model);
    ModelRenderInfo view;
    SetUpParallelView(view, 16, 1);
    view.SetFlags(kRenderFinal | kRenderBoundPass);
    TessellationContext context(view);
    view.frameBuffer.nextPatchNumber = kLargestPixelPatch;
    EXPECT_EQ(context.DrawFigurePatches(*figure, RenderKind::kWhole), kRenderFailed);
}

} // namespace
