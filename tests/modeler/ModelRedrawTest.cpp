// After every edit and every step of a drag in a model window, off screen, the window shows what
// the view draws when it is drawn whole: a click, a drag of the point, a point added, a paste,
// and turning and scaling the group with the mode forms' handles, on a copy of
// examples/Box.mdl in its 640x480 front view.
#include "FullRedrawComparison.h"
#include "ModelWindowFixture.h"

#include "foundation/ViewProjection.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "modeler/ui/GroupModeManipulators.h"
#include "shell/core/Manipulator.h"
#include "shell/core/ViewBroadcasts.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class ModelRedraw : public ModelWindowFixture {
protected:
    void SetUp() override {
        CopyExamples();
        StartProgram((folder.Path() / "Box.mdl").string());
        ASSERT_NO_FATAL_FAILURE(TakeModelWindow());
        view->DrawNow();
    }
    // The first point of the first spline: a corner of the box's side.
    ControlPoint* Corner() { return Run(Splines().front()).front(); }
    void ExpectAsDrawnWhole(const std::string& step) {
        SCOPED_TRACE(step);
        const RedrawDifference difference = DifferenceFromFullRedraw(*view, step);
        EXPECT_EQ(difference.pixels, 0) << difference;
    }
    // A press at `from`, moves through `steps` points to `to`, the window held against a whole
    // redraw after each, and the release.
    void CheckedDrag(QPoint from, QPoint to, int steps, const std::string& name) {
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(window, from + (to - from) * i / steps);
            ExpectAsDrawnWhole(name + "-step" + std::to_string(i));
        }
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
        ExpectAsDrawnWhole(name + "-released");
    }
    QPoint HandlePixel(Manipulator* form, int handle) {
        Vec3 at;
        EXPECT_TRUE(ProjectHandlePoint(*view->renderInfo, view->renderInfo->worldToView,
                                       form->handles[std::size_t(handle)].position, at));
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    }
};

TEST_F(ModelRedraw, ClicksDragsAddsAndPastesLeaveTheWholeViewsPicture) {
    const QPoint corner = At(Corner());
    Click(corner);
    ExpectAsDrawnWhole("click");
    CheckedDrag(corner, corner + QPoint(-40, 30), 3, "point-drag");

    Key(Qt::Key_A);
    Click(corner + QPoint(60, 60));
    ExpectAsDrawnWhole("add");
    Key(Qt::Key_Escape);

    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    ExpectAsDrawnWhole("paste");
}

TEST_F(ModelRedraw, TurningAndScalingAGroupWithTheFormsHandlesLeaveTheWholeViewsPicture) {
    view->HandleCommand(32835); // Select All
    Key(Qt::Key_R);
    auto* turn = dynamic_cast<RotateGroupManipulator*>(view->HeadManipulator());
    ASSERT_NE(turn, nullptr);
    ExpectAsDrawnWhole("rotate-form");
    CheckedDrag(HandlePixel(turn, 5), HandlePixel(turn, 7), 3, "rotate");

    Key(Qt::Key_S);
    auto* scale = dynamic_cast<ScaleGroupManipulator*>(view->HeadManipulator());
    ASSERT_NE(scale, nullptr);
    const QPoint edge = HandlePixel(scale, 13);
    CheckedDrag(edge, edge + QPoint(30, 20), 3, "scale");
}

// Emptying the selection takes the group's handles off the view with it.
TEST_F(ModelRedraw, DeselectingAllLeavesNoHandlesBehind) {
    view->HandleCommand(32835); // Select All
    ASSERT_NE(view->HeadManipulator(), nullptr);
    ExpectAsDrawnWhole("all-selected");
    view->HandleCommand(32834); // Deselect All
    EXPECT_EQ(view->HeadManipulator(), nullptr);
    ExpectAsDrawnWhole("deselected");
}

TEST_F(ModelRedraw, BonesModeShowsTheBonesAtOnceAndABoneAddedByADrag) {
    const QImage modeling = window->Surface().copy();
    Key(Qt::Key_F6);
    ASSERT_TRUE(view->renderInfo->viewMode.IsMode(kViewModeBones));
    ExpectAsDrawnWhole("bones-mode");
    // The bones are drawn over the model without one being picked first: round the pivot of
    // Lid, in the middle of the box where the model draws nothing.
    Vec3 lidPivot = view->renderInfo->worldToView.TransformPoint(Vec3(5, 5, 5));
    view->renderInfo->ProjectViewPoint(lidPivot);
    const QRect aroundLid(int(lidPivot.x) - 4, int(lidPivot.y) - 4, 9, 9);
    EXPECT_GT(DifferenceOf(modeling.copy(aroundLid), window->Surface().copy(aroundLid)).pixels, 0);

    Key(Qt::Key_A);
    const QPoint corner = At(Corner());
    CheckedDrag(corner + QPoint(20, -20), corner + QPoint(80, -80), 2, "bone-added");
}

// A bone changed at once, by its page or by Attach, has no drag step whose dirty rectangle
// holds its old picture: the view is drawn whole and the handles follow the bone.
TEST_F(ModelRedraw, ABoneChangedAtOnceIsDrawnAndHandledWhereItIsNow) {
    Key(Qt::Key_F6);
    Figure* figure = view->GetFigure();
    ASSERT_NE(figure, nullptr);
    Bone* base = figure->FirstChildBone();
    Bone* lid = base ? base->FirstChildBone() : nullptr;
    ASSERT_TRUE(lid && lid->definition && base->definition);
    lid->definition->SelectTreeItem();
    ASSERT_NE(view->HeadManipulator(), nullptr);
    ExpectAsDrawnWhole("lid-picked");

    view->HandleCommand(32793); // Detach Bone
    BoneCache& lidBone = *lid->definition;
    lidBone.pivot = lidBone.pivot + Vec3(3, -2, 0);
    RefreshViewsOfBoneCache(lidBone);
    ExpectAsDrawnWhole("moved");
    EXPECT_LT((view->HeadManipulator()->handles[0].position - lidBone.pivot).Length(), 1e-4f);

    view->HandleCommand(32795); // Attach Bone
    EXPECT_LT((lidBone.pivot - base->definition->end).Length(), 1e-4f);
    ExpectAsDrawnWhole("attached");
    EXPECT_LT((view->HeadManipulator()->handles[0].position - base->definition->end).Length(),
              1e-4f);
}

} // namespace
