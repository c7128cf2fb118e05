// The stride guide of action views: the ground grid that slides back under the figure at the
// stride's speed, the stride's line with its ticks, squares and frame labels, the guide's
// half-width kept in the cache, and strides no action file should hold.
#include "SceneTestSupport.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "render/interactive/StrideGuide.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStrideViewSize = 200;

// An action view that shows its grid at the action windows' default spacing.
class StrideView : public ActionRenderInfo {
public:
    bool IsGridOn() const override { return true; }
    float GetGridSpacing() const override { return 5; }
};

// What one drawing of the guide left in the log.
struct StrideDrawing {
    std::vector<RecordedLine> gridLines;   // world lines
    std::vector<RecordedLine> strideLines; // window lines of the stride: its line and ticks
    std::size_t squares = 0;
};

StrideDrawing SplitStrideLog(const DrawingLog& log) {
    StrideDrawing drawing;
    for (const RecordedLine& line : log.lines)
        (line.world ? drawing.gridLines : drawing.strideLines).push_back(line);
    drawing.squares = log.rects.size();
    return drawing;
}

// The cross lines of the grid: those across x, in view space (the front view keeps z).
std::vector<float> CrossLineDepths(const StrideDrawing& drawing) {
    std::vector<float> depths;
    for (const RecordedLine& line : drawing.gridLines)
        if (line.a.z == line.b.z && line.a.y == line.b.y && line.a.x != line.b.x)
            depths.push_back(line.a.z);
    return depths;
}

// Examples/Box.mdl in an action window's private scene, playing a copy of examples/Lift.act
// that walks Walk.act's stride: 58 units in frames 1 to 30, 0.5 frames per unit.
class StrideGuideScene : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        model_ = Load(String(ExamplePath("Box.mdl").string().c_str()));
        ASSERT_NE(model_, nullptr);
        scene_.reset(Chor::ChorWithFlag(false));
        figure_ = Figure::FigureFromCache(model_, scene_.get(), true);
        ASSERT_NE(figure_, nullptr);
        cache_ = LoadStrideCache();
        ASSERT_NE(cache_, nullptr);
        ASSERT_NE(Action::ActionWithOwner(figure_, cache_), nullptr);
        view_ = std::make_unique<StrideView>();
        ASSERT_TRUE(view_->SetViewRect(0, 0, kStrideViewSize - 1, kStrideViewSize - 1));
        SetUpParallelView(*view_, kStrideViewSize, 4);
        view_->sceneRoot = scene_.get();
    }
    void TearDown() override {
        view_.reset();
        scene_.reset();
        ModelFileTest::TearDown();
    }

    // The fixture's cache read into `project`'s Actions folder.
    static ActionCache* ReadStrideCache(Project& project) {
        String path(TestDataPath("render/LiftStride.act").string().c_str());
        return FindOrLoadActionCache(path, project.GetActionsFolder(), false);
    }
    ActionCache* LoadStrideCache() { return ReadStrideCache(*project_); }
    StrideDrawing DrawGuide() {
        driver_.Log() = DrawingLog();
        DrawStrideGuide(*view_, 1);
        return SplitStrideLog(driver_.Log());
    }

    InstalledLoggingDriver driver_;
    TestRenderHost host_;
    FigureCache* model_ = nullptr;
    std::unique_ptr<Chor> scene_;
    Figure* figure_ = nullptr;
    ActionCache* cache_ = nullptr;
    std::unique_ptr<StrideView> view_;
};

TEST_F(StrideGuideScene, TheGridLinesTheStrideTicksEveryFrameAndSquaresMarkItsEnds) {
    host_.manipulatorSize = 3;
    ASSERT_FLOAT_EQ(cache_->framesPerUnit, 0.5f);
    const StrideDrawing drawing = DrawGuide();
    // The box reaches from x = 0 to 10: W = 10, lines along z every 5 from -10 to 10; a cross
    // line every 10 units walked, 30 / 5 + 5 = 11 of them from z = -20, each with a tick of 1.5.
    EXPECT_FLOAT_EQ(cache_->guideHalfWidth, 10);
    ASSERT_EQ(drawing.gridLines.size(), 5u + 2 * 11u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(drawing.gridLines[i].a.x, -10.0f + 5 * i);
        EXPECT_FLOAT_EQ(drawing.gridLines[i].a.z, -20);
        EXPECT_FLOAT_EQ(drawing.gridLines[i].b.z, 80);
    }
    const RecordedLine& tick = drawing.gridLines[6];
    EXPECT_FLOAT_EQ(tick.b.y - tick.a.y, 1.5f);
    for (const RecordedLine& line : drawing.gridLines)
        EXPECT_EQ(line.color, SchemePacked(SchemeColor::Grid));
    EXPECT_EQ(CrossLineDepths(drawing).size(), 11u);

    // The stride, then a tick for frames 2 to 29, between squares of the manipulators' size.
    ASSERT_EQ(drawing.strideLines.size(), 1u + 28u);
    EXPECT_EQ(drawing.squares, 2u);
    const std::array<int, 4>& first = driver_.Log().rects[0];
    EXPECT_EQ(first[2] - first[0], 6);
    for (std::size_t k = 1; k < drawing.strideLines.size(); ++k)
        EXPECT_FLOAT_EQ(drawing.strideLines[k].b.y - drawing.strideLines[k].a.y, 6);
    // The frame labels widen the view's dirty rectangle 10 pixels below the ends (the front
    // view sees the stride end-on at the centre).
    EXPECT_LE(view_->dirtyRect.top, kStrideViewSize / 2 + 10);
    EXPECT_GE(view_->dirtyRect.bottom, kStrideViewSize / 2 + 10);
}

TEST_F(StrideGuideScene, TheGridSlidesBackAsTheFrameAdvancesUpToTheLastFrame) {
    struct Case {
        float frame;
        float slide; // (1 - f) / 0.5, f at most 30
    };
    for (const Case& c : {Case{1, 0}, Case{15, -28}, Case{30, -58}, Case{45, -58}}) {
        SCOPED_TRACE(c.frame);
        view_->time = c.frame;
        const std::vector<float> depths = CrossLineDepths(DrawGuide());
        ASSERT_EQ(depths.size(), 11u);
        EXPECT_NEAR(depths.front(), -20 + c.slide, 1e-3f);
        EXPECT_NEAR(depths.back(), 80 + c.slide, 1e-3f);
    }
}

TEST_F(StrideGuideScene, ZoomedOutTheGridGoesWhileTheStrideAndItsLabelsStay) {
    // W / 2 = 5 units at one pixel a unit: 5 pixels apart.
    view_->SetScale(1);
    const StrideDrawing drawing = DrawGuide();
    EXPECT_TRUE(drawing.gridLines.empty());
    EXPECT_EQ(drawing.strideLines.size(), 29u);
    EXPECT_EQ(drawing.squares, 2u);
    EXPECT_NE(view_->dirtyRect.top, kEmptyDirtyRect.top);
}

TEST_F(StrideGuideScene, AStrideOfOneFrameOrLessHasNoTicks) {
    for (float endFrame : {2.0f, 1.5f, 1.0f, -4.0f}) {
        SCOPED_TRACE(endFrame);
        cache_->strideEndFrame = endFrame;
        cache_->UpdateStride();
        EXPECT_EQ(DrawGuide().strideLines.size(), 1u);
    }
}

TEST_F(StrideGuideScene, WithoutAStrideThereIsNoGuideButTheDriverStillDrawsTheGrid) {
    cache_->options &= ~kActionCacheHasStride;
    const StrideDrawing alone = DrawGuide();
    EXPECT_TRUE(alone.gridLines.empty() && alone.strideLines.empty() && alone.squares == 0);

    driver_.Log() = DrawingLog();
    ASSERT_EQ(view_->Render(nullptr, 1, RenderKind::kWhole), 1);
    const StrideDrawing rendered = SplitStrideLog(driver_.Log());
    EXPECT_EQ(rendered.gridLines.size(), 27u);
    EXPECT_EQ(rendered.squares, 0u);
}

TEST_F(StrideGuideScene, TheHalfWidthIsTakenOnceAndAgainAfterTheActionIsRead) {
    DrawGuide();
    ASSERT_FLOAT_EQ(cache_->guideHalfWidth, 10);
    // Kept though the box's points now reach three times as far.
    ForEachModelPoint(model_->splines, [](ControlPoint* point) {
        point->position.x *= 3;
        point->InvalidateStackAndNeighbours();
    });
    DrawGuide();
    EXPECT_FLOAT_EQ(cache_->guideHalfWidth, 10);

    // Not saved: the cache read again in another project starts without it, and the guide
    // takes it from the bones as they are now.
    std::unique_ptr<Project> other(CreateProject("Project2"));
    ActionCache* reread = ReadStrideCache(*other);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->guideHalfWidth, 0);
    figure_->firstAction->cache->RemoveUser(figure_->firstAction);
    figure_->firstAction->AttachToCache(reread);
    DrawGuide();
    EXPECT_FLOAT_EQ(reread->guideHalfWidth, 30);
    SetCurrentProject(project_);
}

TEST_F(StrideGuideScene, StridesWithoutARateOrWithHugeFramesStayBounded) {
    // No length yet: no rate to slide the grid at, but the stride's line is drawn.
    cache_->strideEndPosition = cache_->strideStartPosition;
    cache_->framesPerUnit = 0;
    cache_->strideLength = 0;
    StrideDrawing drawing = DrawGuide();
    EXPECT_TRUE(drawing.gridLines.empty());
    EXPECT_EQ(drawing.squares, 2u);
    cache_->framesPerUnit = std::nanf("");
    EXPECT_TRUE(DrawGuide().gridLines.empty());
    cache_->framesPerUnit = INFINITY;
    EXPECT_TRUE(DrawGuide().gridLines.empty());

    // The longest action and frames far apart: 32767 / 5 + 5 cross lines, a tick per frame
    // an action can hold.
    cache_->frameCount = 32767;
    cache_->strideEndPosition = Vec3(0, 0, 1e6f);
    cache_->strideEndFrame = 1e30f;
    cache_->strideFrames = 1e30f;
    cache_->strideLength = 1e6f;
    cache_->framesPerUnit = 0.5f;
    drawing = DrawGuide();
    EXPECT_EQ(CrossLineDepths(drawing).size(), 6558u);
    EXPECT_EQ(drawing.strideLines.size(), 1u + 32766u);
}

TEST_F(StrideGuideScene, AFigureWithoutAnActionOrCacheDrawsNoGuide) {
    std::unique_ptr<Chor> bare(Chor::ChorWithFlag(false));
    ASSERT_NE(Figure::FigureFromCache(model_, bare.get(), true), nullptr);
    view_->sceneRoot = bare.get();
    StrideDrawing drawing = DrawGuide();
    EXPECT_TRUE(drawing.gridLines.empty() && drawing.strideLines.empty());

    view_->sceneRoot = scene_.get();
    figure_->firstAction->cache = nullptr;
    drawing = DrawGuide();
    EXPECT_TRUE(drawing.gridLines.empty() && drawing.strideLines.empty());
    figure_->firstAction->cache = cache_;
    EXPECT_EQ(cache_->guideHalfWidth, 0);
}

// A view of the kind's document that shows its grid (or not) at the action windows' spacing.
template <class Context> class GuidedView : public Context {
public:
    bool IsGridOn() const override { return gridOn; }
    float GetGridSpacing() const override { return 5; }
    bool gridOn = true;
};

// Which guides one render drew.
struct DrawnGuides {
    std::size_t worldLines = 0; // floor grid 102, stride grid 27 a time
    bool viewGrid = false;
    bool strideGuide = false;
    bool operator==(const DrawnGuides&) const = default;
};

template <class Context>
DrawnGuides RenderGuides(Chor& scene, DrawingLog& log, RenderKind kind, std::uint32_t flags = 0,
                         bool gridOn = true) {
    GuidedView<Context> view;
    EXPECT_TRUE(view.SetViewRect(0, 0, kStrideViewSize - 1, kStrideViewSize - 1));
    SetUpParallelView(view, kStrideViewSize, 4);
    view.sceneRoot = &scene;
    view.gridOn = gridOn;
    view.SetFlags(flags);
    log = DrawingLog();
    if (flags & kRenderBoundPass)
        EXPECT_EQ(view.RenderScene(nullptr, 1, kind), kRenderDrawn);
    else
        EXPECT_EQ(view.Render(nullptr, 1, kind), 1);
    DrawnGuides drawn;
    const std::uint32_t minor = ((2 * 20 + 10) / 3) << 16;
    for (const RecordedLine& line : log.lines) {
        drawn.worldLines += line.world;
        drawn.viewGrid = drawn.viewGrid || (!line.world && line.color == minor);
    }
    drawn.strideGuide = log.rects.size() == 2;
    return drawn;
}

TEST_F(StrideGuideScene, TheDriverDrawsEachGuideInTheKindsAndDocumentsThatShowIt) {
    const DrawnGuides none{};
    const DrawnGuides actionAll{2 * 27, true, true}; // the guide draws its grid again
    const DrawnGuides actionMoving{27, false, true};
    const DrawnGuides actionWhole{0, true, false};
    const DrawnGuides floor{102, false, false};
    const DrawnGuides viewGrid{0, true, false};
    struct Case {
        RenderKind kind;
        DrawnGuides action, chor, model;
    };
    const Case cases[] = {
        {RenderKind::kWhole, actionAll, floor, viewGrid},
        {RenderKind::kStill, actionAll, floor, viewGrid},
        {RenderKind::kMoving, actionMoving, none, none},
        {RenderKind::kWithoutStride, actionWhole, floor, viewGrid},
        {RenderKind::kNearSelection, none, none, none},
        {RenderKind::kAwayFromSelection, actionAll, floor, viewGrid},
    };
    DrawingLog& log = driver_.Log();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(RenderGuides<ActionRenderInfo>(*scene_, log, c.kind), c.action);
        EXPECT_EQ(RenderGuides<ChorRenderInfo>(*scene_, log, c.kind), c.chor);
        EXPECT_EQ(RenderGuides<ModelRenderInfo>(*scene_, log, c.kind), c.model);
    }
    // Without the grid only the guide, with its own grid; never in final renders or bound passes.
    EXPECT_EQ(RenderGuides<ActionRenderInfo>(*scene_, log, RenderKind::kWhole, 0, false),
              actionMoving);
    EXPECT_EQ(RenderGuides<ChorRenderInfo>(*scene_, log, RenderKind::kWhole, 0, false), none);
    EXPECT_EQ(RenderGuides<ActionRenderInfo>(*scene_, log, RenderKind::kWhole, kRenderBoundPass),
              none);
    EXPECT_EQ(RenderGuides<ChorRenderInfo>(*scene_, log, RenderKind::kWhole, kRenderBoundPass),
              none);
    EXPECT_EQ(RenderGuides<ActionRenderInfo>(*scene_, log, RenderKind::kWhole, kRenderFinal), none);
}

} // namespace
