// A choreography window replays the kept lines of the placed models that did not change, and
// a pick redraws only the rectangle where the old and the new current object drew: after
// picks and after every kind of change to what a placed model's drawing reads (its keys, the
// time, the draw modes, its model's points, the view), the window shows what a redraw that
// keeps nothing shows.
#include "ChorWindowFixture.h"
#include "FullRedrawComparison.h"

#include "animation/Constraint.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "editors/ui/CChorView.h"
#include "foundation/ViewProjection.h"
#include "framework/ViewWindow.h"
#include "model/Bone.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kKeptFrontView = 0;
constexpr int kKeptTopView = 4;
constexpr int kKeptTurnedView = 6;
constexpr int kKeptCameraView = 100;
constexpr int kKeptBoxes = 8;
constexpr int kKeptBoundMode = 2;

class ChorKeptDrawingTest : public ChorWindowFixture {
protected:
    // Stage's window from the top over a row of eight more boxes.
    void OpenStageWithBoxes() {
        stage = Stage();
        ASSERT_NE(stage, nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
        ScriptObject* first = Placed(*stage, "Shortcut to Box");
        ASSERT_NE(first, nullptr);
        for (int i = 0; i < kKeptBoxes; ++i) {
            ScriptObject* placed = stage->PlaceShortcut(first->cache);
            ASSERT_NE(placed, nullptr);
            ASSERT_NO_FATAL_FAILURE(KeyPosition(*placed, 1, Vec3(100 + 15.0f * i, 0, 0)));
            boxes.push_back(placed);
        }
        chorView->SetViewAngle(kKeptTopView);
        const Vec3 a = chorView->renderInfo->worldToView.TransformPoint(Vec3(90, 0, -20));
        const Vec3 b = chorView->renderInfo->worldToView.TransformPoint(Vec3(230, 0, 30));
        chorView->FitViewToBounds(Vec2(std::min(a.x, b.x), std::min(a.y, b.y)),
                                  Vec2(std::max(a.x, b.x), std::max(a.y, b.y)));
    }
    void KeyPosition(ScriptObject& object, float frame, const Vec3& at) {
        SkeletalChannel* channel = object.GetOrCreateChannel(1, true, false);
        ASSERT_NE(channel, nullptr);
        channel->SetItemKey(0, frame, at.x);
        channel->SetItemKey(1, frame, at.y);
        channel->SetItemKey(2, frame, at.z);
        object.InvalidateFigure();
    }
    void Redraw() {
        stage->lastEvaluatedTime = 0;
        chorView->DrawNow();
        QApplication::processEvents();
    }
    QImage Window() { return chorView->GetViewWindow()->Surface().copy(); }
    InterfaceRenderInfo& Context() {
        return dynamic_cast<InterfaceRenderInfo&>(*chorView->renderInfo);
    }
    // The window as a redraw that keeps nothing from before shows it.
    QImage WindowDrawnAfresh() {
        Context().keptFigures = FigureDrawCache();
        Context().sceneBox = SceneBoxCache();
        Redraw();
        return Window();
    }
    QPoint WindowOf(const Vec3& world) {
        Vec3 point = chorView->renderInfo->worldToView.TransformPoint(world);
        chorView->renderInfo->ProjectViewPoint(point);
        return QPoint(int(std::lround(point.x)), int(std::lround(point.y)));
    }
    void Click(QPoint at) {
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(chorView->GetViewWindow(), Qt::LeftButton, Qt::NoModifier, at);
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(chorView->GetViewWindow(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }

    Chor* stage = nullptr;
    std::vector<ScriptObject*> boxes;
};

TEST_F(ChorKeptDrawingTest, PicksAmongKeptBoxesShowWhatAWholeRedrawShows) {
    ASSERT_NO_FATAL_FAILURE(OpenStageWithBoxes());
    Redraw();
    Redraw();
    ASSERT_GE(Context().keptFigures.KeptCount(), std::size_t{kKeptBoxes} / 2);
    for (int index : {2, 5, 0, 7, 5}) {
        SCOPED_TRACE("box " + std::to_string(index));
        Click(WindowOf(boxes[index]->matrix3.TransformPoint(Vec3(5, 10, 5))));
        ASSERT_EQ(GetCurrentProject()->GetCurrentScriptObject(), boxes[index]);
        // What the pick itself shows, handles and axes included.
        const RedrawDifference picked = DifferenceFromFullRedraw(*chorView);
        EXPECT_EQ(picked.pixels, 0) << picked;
        Redraw();
        const QImage replayed = Window();
        EXPECT_TRUE(replayed == WindowDrawnAfresh());
        Redraw();
    }
}

// A pick right after another redraws a rectangle of the view (after a whole draw the view
// reads otherwise than a pick's walk): the window shows what a whole redraw shows, the axes
// turned by the new handles and the old handles gone.
TEST_F(ChorKeptDrawingTest, APickRightAfterAnotherShowsWhatAWholeRedrawShows) {
    ASSERT_NO_FATAL_FAILURE(OpenStageWithBoxes());
    Redraw();
    Redraw();
    const std::pair<int, int> picks[] = {{2, 5}, {0, 7}, {5, 6}, {7, 0}};
    for (const auto& [first, second] : picks) {
        SCOPED_TRACE("box " + std::to_string(first) + " then " + std::to_string(second));
        Click(WindowOf(boxes[first]->matrix3.TransformPoint(Vec3(5, 10, 5))));
        const std::size_t rectangles = Context().keptFigures.Record().RectangleRedraws();
        Click(WindowOf(boxes[second]->matrix3.TransformPoint(Vec3(5, 10, 5))));
        ASSERT_EQ(GetCurrentProject()->GetCurrentScriptObject(), boxes[second]);
        EXPECT_EQ(Context().keptFigures.Record().RectangleRedraws(), rectangles + 1);
        const RedrawDifference picked = DifferenceFromFullRedraw(*chorView);
        EXPECT_EQ(picked.pixels, 0) << picked;
    }
}

// Each pick draws the window at once. The same picks run twice: first as they come, then each
// after the kept drawings are dropped and the scene is made to evaluate anew; the windows must
// agree, with a box that moves at the view's time and another whose lid aims at it.
TEST_F(ChorKeptDrawingTest, EachPickShowsWhatItShowsWhenNothingIsKeptOrEvaluated) {
    ASSERT_NO_FATAL_FAILURE(OpenStageWithBoxes());
    ASSERT_NO_FATAL_FAILURE(KeyPosition(*boxes[6], 20, Vec3(190, 0, 20)));
    Bone* lid = FindBoneByName(boxes[1], String("Lid"));
    Bone* base = FindBoneByName(boxes[6], String("Base"));
    ASSERT_NE(lid, nullptr);
    ASSERT_NE(base, nullptr);
    SkeletalChannel* channel = lid->GetOrCreateChannel(1, true, false);
    ASSERT_NE(channel, nullptr);
    auto* aim = new AimAtConstraint;
    channel->AppendChild(aim);
    aim->target.object = base;
    aim->target.objectName = boxes[6]->GetTitle();
    aim->target.boneName = String("Base");
    lid->InvalidateFigure();
    chorView->SetViewTime(10);
    Redraw();
    Redraw();
    // Both runs start with the last box of the list current.
    const std::vector<int> picks = {1, 6, 3, 1, 0, 6, 1};
    auto pickAll = [&](bool afresh) {
        std::vector<QImage> windows;
        for (int index : picks) {
            if (afresh) {
                Context().keptFigures = FigureDrawCache();
                Context().sceneBox = SceneBoxCache();
                stage->lastEvaluatedTime = 0;
            }
            Click(WindowOf(boxes[index]->matrix3.TransformPoint(Vec3(5, 10, 5))));
            EXPECT_EQ(GetCurrentProject()->GetCurrentScriptObject(), boxes[index]);
            windows.push_back(Window());
        }
        return windows;
    };
    const std::vector<QImage> kept = pickAll(false);
    const std::vector<QImage> afresh = pickAll(true);
    for (std::size_t i = 1; i < picks.size(); ++i) {
        SCOPED_TRACE("pick " + std::to_string(i) + " of box " + std::to_string(picks[i]));
        EXPECT_FALSE(kept[i] == kept[i - 1]);
        EXPECT_TRUE(kept[i] == afresh[i]);
    }
}

TEST_F(ChorKeptDrawingTest, EveryChangeToWhatABoxDrawsFromIsDrawnAnew) {
    ASSERT_NO_FATAL_FAILURE(OpenStageWithBoxes());
    // The last box moves between frames 1 and 20.
    ASSERT_NO_FATAL_FAILURE(KeyPosition(*boxes.back(), 20, Vec3(200, 0, 20)));
    auto* model = dynamic_cast<FigureCache*>(boxes.front()->cache);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->splines, nullptr);
    ControlPoint* point = model->splines->item;
    ASSERT_NE(point, nullptr);
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"a key of a placed box", [&] { KeyPosition(*boxes[3], 1, Vec3(145, 0, 12)); }},
        {"the time", [&] { chorView->SetViewTime(20); }},
        // Off the box's bottom face, so that the top view shows its pieces apart from the
        // edges above them, and hiding it shows too.
        {"a point of the model",
         [&] {
             point->position.z += 3;
             point->InvalidateStackAndNeighbours();
         }},
        {"a hidden point", [&] { point->flags |= CP_HIDDEN; }},
        {"the draw mode", [&] { chorView->SetDrawModeOfAll(kKeptBoundMode); }},
        {"the view",
         [&] {
             chorView->renderInfo->panX += 7;
             chorView->renderInfo->SetFlags(kRenderViewChanged);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        Redraw();
        Redraw();
        ASSERT_GE(Context().keptFigures.KeptCount(), std::size_t{kKeptBoxes} / 2);
        const QImage before = Window();
        change.apply();
        Redraw();
        const QImage replayed = Window();
        EXPECT_FALSE(replayed == before);
        EXPECT_TRUE(replayed == WindowDrawnAfresh());
    }
}

// The depth range comes from the scene's box, which a redraw takes again while nothing it is
// found from changed: after each change that grows the box (a point moved among them) the range
// is the one a redraw that keeps nothing finds.
TEST_F(ChorKeptDrawingTest, TheDepthRangeFollowsEveryChangeToTheScenesBox) {
    ASSERT_NO_FATAL_FAILURE(OpenStageWithBoxes());
    // Without the floor grid, which would hold the range wider than the boxes.
    ASSERT_TRUE(chorView->renderInfo->IsGridOn());
    chorView->renderInfo->SetGridOff();
    struct GridBackOn {
        RenderInfo& view;
        ~GridBackOn() { view.SetGridOn(); }
    } gridBackOn{*chorView->renderInfo};
    ASSERT_NO_FATAL_FAILURE(KeyPosition(*boxes.back(), 20, Vec3(200, 0, 400)));
    Bone* lid = FindBoneByName(boxes[2], String("Lid"));
    ASSERT_NE(lid, nullptr);
    ASSERT_NE(lid->definition, nullptr);
    auto* model = dynamic_cast<FigureCache*>(boxes.front()->cache);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->splines, nullptr);
    auto range = [&] {
        return std::vector<float>{chorView->renderInfo->depthUpperBound,
                                  chorView->renderInfo->depthLowerBound};
    };
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"the time", [&] { chorView->SetViewTime(20); }},
        {"a key of a placed box", [&] { KeyPosition(*boxes[3], 1, Vec3(145, 0, 600)); }},
        // Boxes are measured round the points: an edit moves points and touches no box.
        {"a point of the model",
         [&] {
             ControlPoint* point = model->splines->item->StackHead();
             point->position = point->position + Vec3(0, 0, 1000);
             point->InvalidateStackAndNeighbours();
         }},
        {"a bone's definition", [&] { lid->definition->end = lid->definition->end * 600.0f; }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        Redraw();
        Redraw();
        const std::vector<float> before = range();
        change.apply();
        Redraw();
        const std::vector<float> kept = range();
        Context().sceneBox = SceneBoxCache();
        Redraw();
        EXPECT_NE(kept, before);
        EXPECT_EQ(kept, range());
    }
}

// Picks among boxes that overlap and are drawn after one another, between changes of what the
// boxes draw from, in the front, top, turned and camera views: the window after every step is
// the one that the same steps show when nothing is kept, and picks redraw a rectangle only.
TEST_F(ChorKeptDrawingTest, PicksRedrawingARectangleShowWhatRedrawsKeepingNothingShow) {
    ASSERT_NO_FATAL_FAILURE(OpenStageWithBoxes());
    // Two more boxes, each over two of the row and drawn after them.
    for (const Vec3& at : {Vec3(107, 0, 3), Vec3(160, 2, -2)}) {
        ScriptObject* placed = stage->PlaceShortcut(boxes.front()->cache);
        ASSERT_NE(placed, nullptr);
        ASSERT_NO_FATAL_FAILURE(KeyPosition(*placed, 1, at));
        boxes.push_back(placed);
    }
    ASSERT_NO_FATAL_FAILURE(KeyPosition(*boxes[6], 20, Vec3(200, 0, 20)));
    auto* model = dynamic_cast<FigureCache*>(boxes.front()->cache);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->splines, nullptr);
    ControlPoint* point = model->splines->item;
    ASSERT_NE(point, nullptr);
    const Vec3 pointAt = point->position;
    const float startTime = chorView->GetViewTime();
    std::vector<std::pair<ScriptObject*, std::uint32_t>> drawFlags;
    for (ScriptObject* object = ScriptObject::FirstChildObject(stage); object;
         object = ScriptObject::NextSiblingObject(object))
        drawFlags.push_back({object, object->scriptFlags & ~kScriptCurrent});
    auto pick = [&](int index) {
        return [this, index] {
            boxes[static_cast<std::size_t>(index)]->SelectTreeItem();
            QApplication::processEvents();
            EXPECT_EQ(GetCurrentProject()->GetCurrentScriptObject(),
                      boxes[static_cast<std::size_t>(index)]);
        };
    };
    float panX = 0;
    // Each change undone, for the next run to start where the first did.
    auto undoChanges = [&] {
        KeyPosition(*boxes[3], 1, Vec3(145, 0, 0));
        chorView->SetViewTime(startTime);
        point->position = pointAt;
        point->InvalidateStackAndNeighbours();
        for (const auto& [object, flags] : drawFlags)
            object->scriptFlags = flags | (object->scriptFlags & kScriptCurrent);
        chorView->renderInfo->panX = panX;
        chorView->renderInfo->SetFlags(kRenderViewChanged);
    };
    const std::vector<std::function<void()>> steps = {
        pick(2),
        pick(8),
        pick(0),
        [&] { KeyPosition(*boxes[3], 1, Vec3(148, 4, 12)); },
        pick(5),
        pick(9),
        [&] { chorView->SetViewTime(20); },
        pick(4),
        pick(6),
        [&] {
            point->position.x += 3;
            point->InvalidateStackAndNeighbours();
        },
        pick(1),
        pick(8),
        [&] { chorView->SetDrawModeOfAll(kKeptBoundMode); },
        pick(5),
        [&] {
            chorView->renderInfo->panX += 7;
            chorView->renderInfo->SetFlags(kRenderViewChanged);
        },
        pick(8),
        pick(7),
    };
    const struct {
        const char* view;
        int kind;
        float angles[3];
    } views[] = {{"front", kKeptFrontView, {0, 0, 0}},
                 {"top", kKeptTopView, {0, 0, 0}},
                 {"turned", kKeptTurnedView, {30, 40, 0}},
                 {"camera", kKeptCameraView, {0, 0, 0}}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.view);
        for (int i = 0; i < 3; ++i)
            chorView->renderInfo->userViewAngles[i] = view.angles[i];
        chorView->SetViewAngle(view.kind);
        ASSERT_EQ(chorView->renderInfo->viewKind, view.kind);
        panX = chorView->renderInfo->panX;
        auto run = [&](bool afresh) {
            undoChanges();
            pick(7)();
            Redraw();
            Redraw();
            std::vector<QImage> windows;
            for (const auto& step : steps) {
                if (afresh) {
                    Context().keptFigures = FigureDrawCache();
                    Context().sceneBox = SceneBoxCache();
                }
                step();
                windows.push_back(Window());
            }
            return windows;
        };
        const std::size_t before = Context().keptFigures.Record().RectangleRedraws();
        const std::vector<QImage> kept = run(false);
        EXPECT_GE(Context().keptFigures.Record().RectangleRedraws(), before + 4);
        const std::vector<QImage> afresh = run(true);
        EXPECT_EQ(Context().keptFigures.Record().RectangleRedraws(), 0u);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            EXPECT_TRUE(kept[i] == afresh[i]);
        }
    }
    undoChanges();
}

// A key set at the frame the view shows through the channel alone, as an action or channel window
// keys the action through a figure of its own, clears no mark of this scene: the next pick still
// evaluates the scene again and shows the box where the key now puts it.
TEST_F(ChorKeptDrawingTest, AKeySetThroughAnotherWindowShowsAtTheNextPick) {
    ASSERT_NO_FATAL_FAILURE(OpenStageWithBoxes());
    SkeletalChannel* channel = boxes[3]->GetOrCreateChannel(1, true, false);
    ASSERT_NE(channel, nullptr);
    Redraw();
    Redraw();
    channel->SetItemKey(2, chorView->GetViewTime(), 12);
    Click(WindowOf(boxes[5]->matrix3.TransformPoint(Vec3(5, 10, 5))));
    ASSERT_EQ(GetCurrentProject()->GetCurrentScriptObject(), boxes[5]);
    const QImage picked = Window();
    EXPECT_TRUE(picked == WindowDrawnAfresh());
}

} // namespace
