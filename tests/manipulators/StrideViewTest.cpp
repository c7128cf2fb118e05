// The example walk's stride in a left action view of the program, off screen: a click on the
// stride's line selects the action and gives the view the stride manipulator, a drag of the end
// lengthens the stride, the action saved and read again holds the new end; the view's picture.
#include "ProgramWindowFixture.h"
#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "foundation/ModeContainer.h"
#include "foundation/ViewProjection.h"
#include "framework/ViewWindow.h"
#include "manipulators/StrideManipulator.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kStrideLeftView = 2;
constexpr float kStrideViewFrame = 10;

// An action window's document: it edits the action and shows it on its own scene's figure.
class WalkDocument : public CVeskDoc {
public:
    WalkDocument(ActionCache* walk, Chor* ownScene) : walk_(walk) {
        rootObject = walk;
        scene = ownScene;
    }
    bool IsDocumentOf(const VeskObject* object) override { return object == walk_; }

private:
    ActionCache* walk_;
};

// The action view as the animation editors will make it in skeletal mode: a press that grabs
// no handle picks the stride, which selects the action; a selected action with a stride gets
// the stride manipulator.
class WalkView : public CVeskView {
public:
    WalkView() : CVeskView(new ActionRenderInfo) {
        renderInfo->viewKind = kStrideLeftView;
        renderInfo->viewMode.SetMode(kViewModeSkeletal);
    }
    void OnDraw() override { DrawView(); }
    float GetViewTime() override { return kStrideViewFrame; }
    void OnLeftButtonDown(int x, int y) override {
        if (!HitTestManipulators(x, y, 0))
            if (ActionCache* picked = PickStride(*this, x, y)) {
                GetCurrentProject()->SetCurrentObject(picked);
                OnObjectSelected(picked);
            }
        CVeskView::OnLeftButtonDown(x, y);
    }
    void OnObjectSelected(VeskObject* object) override {
        auto* cache = dynamic_cast<ActionCache*>(object);
        if (cache && (cache->options & kActionCacheHasStride) &&
            renderInfo->viewMode.IsMode(kViewModeSkeletal)) {
            SetManipulator(new StrideManipulator(cache, this));
            return;
        }
        CVeskView::OnObjectSelected(object);
    }
};

template <class Kind> Kind* FindWalkObject(VeskObject* top, const char* title) {
    for (VeskObject* child = top->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* found = dynamic_cast<Kind*>(child);
            found && child->GetName().GetTitle().Equals(String(title)))
            return found;
        if (Kind* deeper = FindWalkObject<Kind>(child, title))
            return deeper;
    }
    return nullptr;
}

class StrideViewTest : public ProgramWindowFixture {
protected:
    void SetUp() override {
        CopyExamples();
        host.SetAnswerNoToEverything(true);
        ASSERT_NO_FATAL_FAILURE(StartProgram((folder.Path() / "Studio.prj").string()));
        Project* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        FigureCache* box = FindWalkObject<FigureCache>(project, "Box");
        ASSERT_NE(box, nullptr);
        String walkPath((folder.Path() / "Walk.act").string().c_str());
        walk = FindOrLoadActionCache(walkPath, project->GetActionsFolder(), false);
        ASSERT_NE(walk, nullptr);
        ASSERT_TRUE(walk->options & kActionCacheHasStride);

        scene.reset(Chor::ChorWithFlag(false));
        Figure* figure = Figure::FigureFromCache(box, scene.get(), true);
        ASSERT_NE(figure, nullptr);
        Action::ActionWithOwner(figure, walk);
        figure->UpdateActiveActions(kStrideViewFrame);
        figure->RebindActions();
        figure->SetActionTimes(kStrideViewFrame);
        auto* document = new WalkDocument(walk, scene.get());
        view = new WalkView;
        ASSERT_NO_FATAL_FAILURE(OpenViewWindow(document, "Walk", view));
        main->GetFrameBar().SetFrame(int(kStrideViewFrame));
        QApplication::processEvents();
    }

    // Where a point of the figure's space lies in the window.
    QPoint WindowOf(const Vec3& model) {
        Figure* figure = FindWalkObject<Figure>(scene.get(), "Shortcut to Box");
        Vec3 point =
            MultiplyMatrix(view->renderInfo->worldToView, figure->matrix3).TransformPoint(model);
        view->renderInfo->ProjectViewPoint(point);
        return QPoint(int(std::lround(point.x)), int(std::lround(point.y)));
    }
    void DragFrom(QPoint from, std::initializer_list<QPoint> to) {
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (QPoint point : to)
            QTest::mouseMove(window, point);
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, *(to.end() - 1));
        QApplication::processEvents();
    }

    ActionCache* walk = nullptr;
    std::unique_ptr<Chor> scene;
    WalkView* view = nullptr;
};

TEST_F(StrideViewTest, AClickOnTheStridePicksItAndItsEndDragsAlongZ) {
    const Vec3 start = walk->strideStartPosition, end = walk->strideEndPosition;
    const float frames = walk->strideFrames;
    const QPoint startAt = WindowOf(start), endAt = WindowOf(end);
    ASSERT_GT((endAt - startAt).manhattanLength(), 30) << "the stride runs across the view";

    // A click halfway along the line selects the action and makes the manipulator.
    const QPoint middle = (startAt + endAt) / 2;
    DragFrom(middle, {middle});
    auto* manipulator = dynamic_cast<StrideManipulator*>(view->HeadManipulator());
    ASSERT_NE(manipulator, nullptr);
    EXPECT_EQ(manipulator->cache, walk);
    EXPECT_FALSE(walk->IsModified()) << "a click moves nothing";

    // The end dragged a quarter further along z.
    const QPoint further = WindowOf(end + (end - start) * 0.25f);
    DragFrom(endAt, {endAt + (further - endAt) / 2, further});
    EXPECT_TRUE(walk->IsModified());
    EXPECT_NEAR(walk->strideEndPosition.x, end.x, 1e-3f);
    EXPECT_NEAR(walk->strideEndPosition.y, end.y, 1e-3f);
    const float length = (walk->strideEndPosition - start).Length();
    EXPECT_GT(length, (end - start).Length() * 1.1f);
    EXPECT_NEAR(walk->strideLength, length, 1e-3f);
    EXPECT_NEAR(walk->framesPerUnit, frames / length, 1e-5f);
    EXPECT_EQ(manipulator, view->HeadManipulator());
    EXPECT_NEAR(manipulator->handles[StrideManipulator::kEndHandle].position.z,
                walk->strideEndPosition.z, 1e-5f);

    // The view's picture.
    view->DrawNow();
    EXPECT_TRUE(KeepPicture("stride_walk.png"));

    // Saved and read again: the new end.
    const Vec3 moved = walk->strideEndPosition;
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    ActionCacheContainer elsewhere;
    String walkPath((folder.Path() / "Walk.act").string().c_str());
    ActionCache* reread = FindOrLoadActionCache(walkPath, &elsewhere, false);
    ASSERT_NE(reread, nullptr);
    EXPECT_NEAR(reread->strideEndPosition.z, moved.z, 1e-3f * (1 + std::fabs(moved.z)));
    EXPECT_NEAR(reread->strideEndPosition.x, moved.x, 1e-3f);
}

} // namespace
