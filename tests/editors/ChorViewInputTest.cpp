// The choreography view's mouse and commands in the running program, off screen: presses at the
// window points of Stage's placed objects computed from the view's render context, Tab stepping
// behind the last pick, drags keying the picked object, the draw-mode commands, the Directing
// Add click laying down a path, points dragged in Modeling mode, and constraint targets picked
// in the scene.
#include "ChorWindowFixture.h"

#include "animation/ChannelItem.h"
#include "animation/Constraint.h"
#include "animation/PathConstraint.h"
#include "animation/SkeletalChannel.h"
#include "app/DirtyRects.h"
#include "choreography/Chor.h"
#include "editors/ui/CChorDoc.h"
#include "editors/ui/CChorView.h"
#include "foundation/ViewProjection.h"
#include "framework/ViewWindow.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/Path.h"
#include "model/PathFigure.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/CVeskDoc.h"

#include <QPainter>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

constexpr int kChorInputAddMode = 32781;
constexpr int kChorBoundMode = 32831;
constexpr int kChorToggleWireframe = 32830;
constexpr int kChorToggleShading = 32845;
constexpr int kChorPanelBound = 1169;
constexpr int kChorTopView = 4;
constexpr float kChorDragFrame = 12;

QImage ChorPictureWithoutAxisCorner(CChorView& view) {
    QImage picture = view.GetViewWindow()->Surface().copy();
    QPainter(&picture).fillRect(0, picture.height() - kAxisCornerSize, kAxisCornerSize,
                                kAxisCornerSize, Qt::black);
    return picture;
}

class ChorViewInputTest : public ChorWindowFixture {
protected:
    void OpenStage() {
        stage = Stage();
        ASSERT_NE(stage, nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
        firstBox = Placed(*stage, "Shortcut to Box");
        secondBox = Placed(*stage, "Shortcut to Box (2)");
        ASSERT_TRUE(firstBox && secondBox);
    }
    // The object's translation keyed at frame 1.
    void PlaceAt(ScriptObject& object, const Vec3& at) {
        SkeletalChannel* channel = object.GetOrCreateChannel(1, true, false);
        ASSERT_NE(channel, nullptr);
        channel->SetItemKey(0, 1, at.x);
        channel->SetItemKey(1, 1, at.y);
        channel->SetItemKey(2, 1, at.z);
        object.InvalidateFigure();
    }
    // The top view around the world box from `low` to `high` (x and z), drawn.
    void LookDownOn(const Vec3& low, const Vec3& high) {
        chorView->SetViewAngle(kChorTopView);
        const Vec3 a = chorView->renderInfo->worldToView.TransformPoint(low);
        const Vec3 b = chorView->renderInfo->worldToView.TransformPoint(high);
        chorView->FitViewToBounds(Vec2(std::min(a.x, b.x), std::min(a.y, b.y)),
                                  Vec2(std::max(a.x, b.x), std::max(a.y, b.y)));
        Redraw();
    }
    void Redraw() {
        stage->lastEvaluatedTime = 0;
        chorView->DrawNow();
        QApplication::processEvents();
    }
    QPoint WindowOf(const Vec3& world) {
        Vec3 point = chorView->renderInfo->worldToView.TransformPoint(world);
        chorView->renderInfo->ProjectViewPoint(point);
        return QPoint(int(std::lround(point.x)), int(std::lround(point.y)));
    }
    // The world point at (x, y, z) of the object's own frame.
    QPoint WindowOfLocal(ScriptObject& object, const Vec3& local) {
        return WindowOf(object.matrix3.TransformPoint(local));
    }
    void Press(QPoint at, bool shift = false) {
        host.ScriptKeyState(shift, false, false, true, false);
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void MoveTo(QPoint at) {
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mouseMove(window(), at);
        QApplication::processEvents();
    }
    void Release(QPoint at) {
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    void Click(QPoint at) {
        Press(at);
        Release(at);
    }
    void Tab() {
        QTest::keyClick(window(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The command as a key with Shift held or not would send it to the active view.
    void SendWithShift(int command, bool shift) {
        host.ScriptKeyState(shift, false, false, false, false);
        ASSERT_TRUE(main->SendCommand(command));
        host.ScriptKeyState(false, false, false, false, false);
    }
    QWidget* window() { return chorView->GetViewWindow(); }
    ScriptObject* Current() { return GetCurrentProject()->GetCurrentScriptObject(); }
    Bone* BoneOf(ScriptObject& object, const char* name) {
        return FindBoneByName(&object, String(name));
    }
    QPoint MiddleOfBone(ScriptObject& object, const char* name) {
        Bone* bone = BoneOf(object, name);
        const Vec3 middle = (bone->definition->pivot + bone->definition->end) * 0.5f;
        return WindowOf(bone->matrix3.TransformPoint(middle));
    }

    Chor* stage = nullptr;
    ScriptObject* firstBox = nullptr;
    ScriptObject* secondBox = nullptr;
};

TEST_F(ChorViewInputTest, ClicksPickTheNearestObjectTabStepsBehindAndEmptySpaceDeselects) {
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    // Three boxes (10 wide) side by side along x at falling heights: from the top the higher
    // is the nearer. x = 208 lies over all three, x = 205 over the first two only.
    ScriptObject* thirdBox = stage->PlaceShortcut(secondBox->cache);
    ASSERT_NE(thirdBox, nullptr);
    ASSERT_NO_FATAL_FAILURE(PlaceAt(*secondBox, Vec3(200, 40, 0)));
    ASSERT_NO_FATAL_FAILURE(PlaceAt(*firstBox, Vec3(203, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(PlaceAt(*thirdBox, Vec3(206, -40, 0)));
    LookDownOn(Vec3(190, 0, -10), Vec3(230, 0, 20));
    const QPoint overAll = WindowOf(Vec3(208, 0, 5));
    const QPoint overTwo = WindowOf(Vec3(205, 0, 5));

    Click(overAll);
    EXPECT_EQ(Current(), secondBox);
    Tab();
    EXPECT_EQ(Current(), firstBox);
    Tab();
    EXPECT_EQ(Current(), thirdBox);
    // Nothing lies behind the last: the pick stays.
    Tab();
    EXPECT_EQ(Current(), thirdBox);
    // A new click forgets the last pick: over the first two, the nearer of them.
    Click(overTwo);
    EXPECT_EQ(Current(), secondBox);
    EXPECT_EQ(chorDoc->figure, secondBox);

    Click(QPoint(4, 4));
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), nullptr);
    EXPECT_EQ(chorDoc->figure, nullptr);
    // The deselected object's handles are gone from the window: it shows what a whole redraw
    // of the scene shows (but for the axes in the corner, which only that draws).
    const QImage afterDeselect = ChorPictureWithoutAxisCorner(*chorView);
    Redraw();
    EXPECT_TRUE(ChorPictureWithoutAxisCorner(*chorView) == afterDeselect);
}

TEST_F(ChorViewInputTest, DraggingThePickedObjectKeysItsPositionAtTheFrameBarsTime) {
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    ASSERT_NO_FATAL_FAILURE(PlaceAt(*secondBox, Vec3(100, 0, 0)));
    chorView->SetViewTime(kChorDragFrame);
    LookDownOn(Vec3(60, 0, -40), Vec3(140, 0, 40));
    ASSERT_EQ(host.Workspace().GetCurrentFrameTime(), kChorDragFrame);
    const QPoint grab = WindowOfLocal(*secondBox, Vec3(5, 5, 5));
    const QPoint to = grab + QPoint(30, 0);

    Press(grab);
    EXPECT_EQ(Current(), secondBox);
    MoveTo(grab + QPoint(10, 0));
    MoveTo(to);
    Release(to);
    ChannelItem* x = secondBox->channel ? secondBox->channel->FindItem(0) : nullptr;
    ASSERT_NE(x, nullptr);
    EXPECT_NE(x->FindKeyAt(kChorDragFrame), nullptr);
    EXPECT_GT(x->GetValueAt(kChorDragFrame), 105.0f);
    // Keyed at the drag's frame only: frame 1 keeps the placement.
    EXPECT_FLOAT_EQ(x->GetValueAt(1), 100.0f);
}

TEST_F(ChorViewInputTest, DrawModeCommandsSetTheSelectedOrWithShiftEveryPlacedObject) {
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    SelectInTree(firstBox);
    ASSERT_TRUE(main->SendCommand(kCommandProperties));
    QApplication::processEvents();
    PropertyDialogHost& panel = GetPropertyDialog();
    ASSERT_EQ(panel.IsDlgButtonChecked(kChorPanelBound), 0);

    SendWithShift(kChorBoundMode, true);
    for (ScriptObject* object = ScriptObject::FirstChildObject(stage); object;
         object = ScriptObject::NextSiblingObject(object)) {
        EXPECT_EQ(object->scriptFlags & 0x7u, 0x5u) << object->GetName().CStr();
        EXPECT_TRUE(object->HasFlags(ObjectFlags::Modified)) << object->GetName().CStr();
    }
    EXPECT_EQ(panel.IsDlgButtonChecked(kChorPanelBound), 1);

    // Each object's own wireframe bit is inverted: a mixed scene stays mixed.
    firstBox->scriptFlags |= kScriptWireframe;
    secondBox->scriptFlags &= ~kScriptWireframe;
    SendWithShift(kChorToggleWireframe, true);
    EXPECT_FALSE(firstBox->scriptFlags & kScriptWireframe);
    EXPECT_TRUE(secondBox->scriptFlags & kScriptWireframe);

    // Without Shift only the selected object changes; shading is recomputed on a figure.
    const bool shaded2 = secondBox->scriptFlags & kScriptShaded;
    firstBox->scriptFlags &= ~kScriptShaded;
    SendWithShift(kChorToggleShading, false);
    EXPECT_TRUE(firstBox->scriptFlags & kScriptShaded);
    EXPECT_TRUE(static_cast<Figure*>(firstBox)->figureState & kFigureShaded);
    EXPECT_EQ(bool(secondBox->scriptFlags & kScriptShaded), shaded2);
}

// Each path starts under the press and ends under the release, where the ground lies at the
// points the test chose; a click that drags nowhere makes no path; right after a path is drawn,
// in the Modeling mode it was drawn in, a path constraint's target is picked on it.
TEST_F(ChorViewInputTest, TheDirectingAddDragLaysDownNumberedPathsUnderTheMouse) {
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    LookDownOn(Vec3(-100, 0, -100), Vec3(100, 0, 100));
    const float pixel = 1 / chorView->renderInfo->horizontalScale;
    const struct {
        Vec3 from, to;
        const char* name;
    } drags[] = {{Vec3(-50, 0, -50), Vec3(30, 0, -20), "Path2"},
                 {Vec3(40, 0, 60), Vec3(-10, 0, 20), "Path3"}};
    for (const auto& drag : drags) {
        if (chorView->renderInfo->viewMode.GetMode() != kViewModeDirecting) {
            ASSERT_TRUE(main->SendCommand(kCommandDirectingMode));
        }
        ASSERT_TRUE(main->SendCommand(kChorInputAddMode));
        ASSERT_EQ(GetApp().CommandMode.GetMode(), kCommandModeCreatePath);
        const QPoint from = WindowOf(drag.from), to = WindowOf(drag.to);
        Press(from);
        auto* path = dynamic_cast<PathFigure*>(Placed(*stage, drag.name));
        ASSERT_NE(path, nullptr) << drag.name;
        EXPECT_EQ(chorDoc->figure, path);
        EXPECT_EQ(chorView->renderInfo->viewMode.GetMode(), kViewModeModeling);
        MoveTo((from + to) / 2);
        MoveTo(to);
        Release(to);
        FigureCache& model = path->EmbeddedModel();
        ASSERT_NE(model.splines, nullptr);
        auto* bound = dynamic_cast<Path*>(model.firstPath);
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->spline, model.splines->item);
        ControlPoint* first = model.splines->item;
        ASSERT_TRUE(first && first->next);
        chorView->PrepareFigureForView();
        EXPECT_LE((first->PosedPosition() - drag.from).Length(), 2 * pixel) << drag.name;
        EXPECT_LE((first->next->PosedPosition() - drag.to).Length(), 2 * pixel) << drag.name;
    }

    ASSERT_TRUE(main->SendCommand(kCommandDirectingMode));
    ASSERT_TRUE(main->SendCommand(kChorInputAddMode));
    const int objects = CountChorChildren(*stage);
    stage->ClearModified();
    Click(WindowOf(Vec3(0, 0, 80)));
    EXPECT_EQ(CountChorChildren(*stage), objects);
    EXPECT_EQ(Placed(*stage, "Path4"), nullptr);
    EXPECT_FALSE(stage->IsModified());
    EXPECT_EQ(chorDoc->figure, nullptr);
    EXPECT_EQ(chorView->renderInfo->viewMode.GetMode(), kViewModeDirecting);
    EXPECT_TRUE(GetApp().CommandMode.IsMode(kCommandModeEdit));

    // Path3, drawn last, left the view in Modeling mode.
    ASSERT_TRUE(main->SendCommand(kChorInputAddMode));
    Press(WindowOf(Vec3(-80, 0, 80)));
    MoveTo(WindowOf(Vec3(-20, 0, 80)));
    Release(WindowOf(Vec3(-20, 0, 80)));
    ASSERT_EQ(chorView->renderInfo->viewMode.GetMode(), kViewModeModeling);
    auto* path4 = dynamic_cast<PathFigure*>(Placed(*stage, "Path4"));
    ASSERT_NE(path4, nullptr);
    SkeletalChannel* channel = firstBox->GetOrCreateChannel(1, true, false);
    ASSERT_NE(channel, nullptr);
    auto* ride = new PathConstraint;
    channel->AppendChild(ride);
    GetCurrentProject()->SetCurrentObject(ride);
    GetApp().CommandMode.SetMode(kCommandModePickPath);
    Click(WindowOf(Vec3(-50, 0, 80)));
    EXPECT_EQ(ride->path, path4->EmbeddedModel().firstPath);
    EXPECT_STREQ(ride->objectName.CStr(), "Path4");
    GetCurrentProject()->SetCurrentObject(nullptr);
}

TEST_F(ChorViewInputTest, InModelingModeAPointDraggedInTheChorViewMovesAndUndoPutsItBack) {
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    ASSERT_NO_FATAL_FAILURE(PlaceAt(*secondBox, Vec3(100, 0, 0)));
    LookDownOn(Vec3(80, 0, -10), Vec3(120, 0, 20));
    SelectInTree(secondBox);
    ASSERT_TRUE(main->SendCommand(kCommandModelingMode));
    ASSERT_EQ(chorView->renderInfo->viewMode.GetMode(), kViewModeModeling);
    FigureCache* model = static_cast<Figure*>(secondBox)->GetModel();
    ASSERT_NE(model, nullptr);
    auto positions = [&] {
        std::vector<Vec3> all;
        for (std::uint32_t id = 1; id < 100; ++id)
            if (ControlPoint* point = FindCPByID(model->splines, id))
                all.push_back(point->position);
        return all;
    };
    const std::vector<Vec3> before = positions();
    ASSERT_FALSE(before.empty());
    // The box's top corner over (10, 10): a stack of three points, picked at the nearest,
    // which need not be the stack's base.
    const QPoint grab = WindowOfLocal(*secondBox, Vec3(10, 10, 10));

    Press(grab);
    MoveTo(grab + QPoint(8, 0));
    MoveTo(grab + QPoint(20, 0));
    Release(grab + QPoint(20, 0));
    const std::vector<Vec3> dragged = positions();
    ASSERT_EQ(dragged.size(), before.size());
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        moved += std::fabs(dragged[i].x - before[i].x) > 1.0f;
    EXPECT_GE(moved, 2);

    QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    const std::vector<Vec3> undone = positions();
    ASSERT_EQ(undone.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(undone[i].x, before[i].x) << i;
        EXPECT_EQ(undone[i].y, before[i].y) << i;
        EXPECT_EQ(undone[i].z, before[i].z) << i;
    }
    // Redo moves the whole stack again.
    QTest::keyClick(window(), Qt::Key_Y, Qt::ControlModifier);
    QApplication::processEvents();
    const std::vector<Vec3> redone = positions();
    ASSERT_EQ(redone.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(redone[i].x, dragged[i].x) << i;
}

TEST_F(ChorViewInputTest, ConstraintTargetsArePickedAmongTheScenesFiguresAndPaths) {
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    ASSERT_NO_FATAL_FAILURE(PlaceAt(*secondBox, Vec3(100, 0, 0)));
    LookDownOn(Vec3(-20, 0, -20), Vec3(120, 0, 120));
    Bone* lid = BoneOf(*firstBox, "Lid");
    ASSERT_NE(lid, nullptr);
    SkeletalChannel* channel = lid->GetOrCreateChannel(1, true, false);
    ASSERT_NE(channel, nullptr);

    auto* aim = new AimAtConstraint;
    channel->AppendChild(aim);
    GetCurrentProject()->SetCurrentObject(aim);
    firstBox->ClearFlags(ObjectFlags::Evaluated);
    GetApp().CommandMode.SetMode(kCommandModePickTarget);
    const Vec3 unaimed = lid->orient;
    Click(MiddleOfBone(*secondBox, "Base"));
    EXPECT_EQ(aim->target.object, BoneOf(*secondBox, "Base"));
    EXPECT_STREQ(aim->target.boneName.CStr(), "Base");
    EXPECT_STREQ(aim->target.objectName.CStr(), "Shortcut to Box (2)");
    // The constrained box is evaluated again: its lid turns to the target in the redraw.
    EXPECT_FALSE(lid->orient.Equals(unaimed));

    // Off the bones' lines and joints, the box's surface picks the bone whose points make that
    // part of it: Base the lower half along z, Lid the upper; beside the box nothing.
    const struct {
        Vec3 local;
        const char* bone;
    } surfaces[] = {{{1, 10, 2}, "Base"},
                    {{9, 10, 8}, "Lid"},
                    {{1, 10, 8}, "Lid"},
                    {{9, 10, 2}, "Base"},
                    {{-20, 10, 5}, nullptr}};
    for (const auto& surface : surfaces) {
        GetApp().CommandMode.SetMode(kCommandModePickTarget);
        Click(WindowOfLocal(*secondBox, surface.local));
        EXPECT_EQ(aim->target.object, surface.bone ? BoneOf(*secondBox, surface.bone) : nullptr)
            << surface.local.x << " " << surface.local.z;
    }

    auto* ride = new PathConstraint;
    channel->AppendChild(ride);
    GetCurrentProject()->SetCurrentObject(ride);
    GetApp().CommandMode.SetMode(kCommandModePickPath);
    auto* path1 = dynamic_cast<PathFigure*>(Placed(*stage, "Path1"));
    ASSERT_NE(path1, nullptr);
    Click(WindowOf(path1->matrix3.TransformPoint(Vec3(0, 0, 50))));
    EXPECT_EQ(ride->path, path1->EmbeddedModel().firstPath);
    EXPECT_STREQ(ride->pathName.CStr(), "Path1");
    EXPECT_STREQ(ride->objectName.CStr(), "Path1");
    GetCurrentProject()->SetCurrentObject(nullptr);
}

} // namespace
