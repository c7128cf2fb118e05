// The evaluation of a model for a view, headless: when the bones are evaluated again and how
// far, which caches an unchanged bone keeps, the shaded flag, and contexts made where a deleted
// one lay.
#include "TestSupport.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ModelFile.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace {

// Evaluates the example box for render contexts without a window and tells how far each call went
// from two generation counters in the base bone's segment. SetUp loads the model into a project,
// places a figure of it in a scene and keeps the figure's first bone and that bone's first child.
// Evaluate returns how far the world and screen counters moved, 0 meaning that the earlier results
// were kept. The tests also look at the bound instances, a border point's stamp and the figure's
// shaded flag.
class ModelEvaluationTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        project_.reset(CreateProject("Project1"));
        String path(ExamplePath("Box.mdl").string().c_str());
        model_ = FindOrLoadModelFile(path, project_->GetObjectsFolder(), false);
        ASSERT_TRUE(model_);
        scene_.reset(Chor::ChorWithFlag(false));
        figure_ = Figure::FigureFromCache(model_, scene_.get(), true);
        ASSERT_TRUE(figure_);
        base_ = figure_->FirstChildBone();
        ASSERT_TRUE(base_ && base_->definition);
        lid_ = base_->FirstChildBone();
        ASSERT_TRUE(lid_ && lid_->definition);
    }
    void TearDown() override {
        // The command mode belongs to the application and outlives the test, so it is put back for
        // the tests that follow.
        GetApp().CommandMode.SetMode(kCommandModeEdit);
        // The scene goes before the project, because its figure refers to the model loaded into
        // the project's folder.
        scene_.reset();
        project_.reset();
    }
    // Valid only for a bone whose definition is a segment, as with both bones used here.
    SegmentCache& BaseSegment() const { return *base_->definition->AsSegmentCache(); }
    SegmentCache& LidSegment() const { return *lid_->definition->AsSegmentCache(); }
    // The counters' moves over one call.
    struct Moves {
        std::uint32_t world, screen;
    };
    Moves Evaluate(const RenderInfo& context, bool force = false) {
        // Both counters are read before the call. The subtraction is unsigned, so the move comes
        // out right even if a counter wraps round to 0.
        const std::uint32_t world = BaseSegment().worldGeneration;
        const std::uint32_t screen = BaseSegment().screenGeneration;
        model_->SetEvaluationContext(figure_, &context, force);
        return {BaseSegment().worldGeneration - world, BaseSegment().screenGeneration - screen};
    }

    std::unique_ptr<Project> project_;
    std::unique_ptr<Chor> scene_;
    // Borrowed from the project and the scene, so none of these may be used once TearDown has
    // reset them.
    FigureCache* model_ = nullptr;
    Figure* figure_ = nullptr;
    Bone* base_ = nullptr;
    Bone* lid_ = nullptr;
};

TEST_F(ModelEvaluationTest, EachCallEvaluatesAsFarAsTheContextTimeAndCommandModeAsk) {
    ModelRenderInfo first, second;
    struct Step {
        const char* what;
        RenderInfo* context;
        int commandMode;
        bool viewChanged;
        float time;
        std::uint32_t world, screen;
    };
    // The order matters, since each step is judged against what the earlier ones left. The two
    // navigation steps renew only the screen side for the second context, so "another view" in
    // edit mode still moves the world counter by 1, although that context was used twice before.
    const Step steps[] = {
        {"first look", &first, kCommandModeEdit, false, 1.0f, 1, 1},
        {"the same again", &first, kCommandModeEdit, false, 1.0f, 0, 0},
        {"the view moved", &first, kCommandModeEdit, true, 1.0f, 0, 1},
        {"another time", &first, kCommandModeEdit, false, 2.0f, 1, 1},
        {"another view while panning", &second, kCommandModeMove, false, 2.0f, 0, 1},
        {"another view while turning", &second, kCommandModeTurn, false, 2.0f, 0, 1},
        {"another view", &second, kCommandModeEdit, false, 2.0f, 1, 1},
        {"back to the first", &first, kCommandModeEdit, false, 2.0f, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        GetApp().CommandMode.SetMode(step.commandMode);
        step.context->time = step.time;
        // Set or cleared on every step, so that the mark from "the view moved" does not carry over
        // into the next use of the same context.
        if (step.viewChanged)
            step.context->SetFlags(kRenderViewChanged);
        else
            step.context->ClearFlags(kRenderViewChanged);
        const Moves moves = Evaluate(*step.context);
        EXPECT_EQ(moves.world, step.world);
        EXPECT_EQ(moves.screen, step.screen);
        // These hold even after the step that evaluates nothing: the model and its segment stay
        // bound to the figure and its bone.
        EXPECT_EQ(model_->boundInstance, figure_);
        EXPECT_EQ(LidSegment().boundInstance, lid_);
    }
    // Forced, the same context evaluates everything.
    const Moves forced = Evaluate(first, true);
    // The last step evaluated this context at the same time, so without force both moves would be
    // 0, as in "the same again".
    EXPECT_EQ(forced.world, 1u);
    EXPECT_EQ(forced.screen, 1u);
}

TEST_F(ModelEvaluationTest, OnlyABoneWhoseRowsChangedDropsItsBorderPointsCaches) {
    ModelRenderInfo view;
    ASSERT_TRUE(LidSegment().borderPoints);
    ControlPoint* border = LidSegment().borderPoints->item;
    Evaluate(view, true);
    // Asking for the position fills the point's cache and stamps it, which gives the test a stamp
    // to compare.
    border->GetWorldPosition();
    const std::uint32_t stamp = border->worldStamp;
    ASSERT_NE(stamp, kStaleWorldStamp);

    // Even a forced evaluation leaves the point's cache alone while the bone's rows are the same
    // as before.
    Evaluate(view, true);
    EXPECT_EQ(border->worldStamp, stamp);

    // An invalidated point's stamp steps back, so that it matches no counter.
    lid_->matrix1.row[0].w += 1.0f;
    Evaluate(view, true);
    // A stamp of 5, for example, would now be 4.
    EXPECT_EQ(border->worldStamp, stamp - 1);
    // The changed row has also been carried from the bone into its segment.
    EXPECT_EQ(LidSegment().boneMatrix.row[0].w, lid_->matrix1.row[0].w);
}

TEST_F(ModelEvaluationTest, AContextMadeWhereADeletedOneLayIsEvaluatedAfresh) {
    // Raw storage, so that both contexts can be built at one address; each is therefore destroyed
    // by an explicit call.
    alignas(ModelRenderInfo) unsigned char storage[sizeof(ModelRenderInfo)];
    auto* gone = ::new (storage) ModelRenderInfo;
    Evaluate(*gone);
    gone->~ModelRenderInfo();
    auto* made = ::new (storage) ModelRenderInfo;
    ASSERT_EQ(static_cast<void*>(made), static_cast<void*>(gone));
    // Compared by address alone, the new context would pass for the old one and the move would be
    // 0.
    EXPECT_EQ(Evaluate(*made).world, 1u);
    made->~ModelRenderInfo();
}

TEST_F(ModelEvaluationTest, TheFiguresOverrideDecidesWhetherItHasShadedBones) {
    struct Case {
        std::uint32_t figureFlags;
        bool boneShaded;
        bool shaded;
    };
    // Without the override the bone decides, as in the first two cases. With it the figure's own
    // bit decides: the third case is unshaded despite a shaded lid, and the fourth is shaded
    // without one.
    const Case cases[] = {
        {0, false, false},
        {0, true, true},
        {kScriptOverridesDrawing, true, false},
        {kScriptOverridesDrawing | kScriptShaded, false, true},
    };
    for (const Case& c : cases) {
        // Only the two bits under test are replaced; the figure's other script flags stay as they
        // were.
        figure_->scriptFlags =
            (figure_->scriptFlags & ~(kScriptOverridesDrawing | kScriptShaded)) | c.figureFlags;
        if (c.boneShaded)
            lid_->definition->boneFlags |= kBoneShaded;
        else
            lid_->definition->boneFlags &= ~kBoneShaded;
        // The flag in figureState is a stored answer, so it has to be updated after the bits
        // change and before it is read.
        figure_->UpdateShadedFlag();
        EXPECT_EQ((figure_->figureState & kFigureShaded) != 0, c.shaded)
            << c.figureFlags << " " << c.boneShaded;
    }
}

} // namespace
