// A point that a muscle key moves away from the viewer, in an action window, is drawn where the
// saved model has it moved by the typed offset: no bone and no point of the model moved, only
// the figure's deformation, and the view's depth range follows it.
#include "ActionWindowFixture.h"
#include "ViewEngineCheck.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/GroupObject.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/ModelerCommandIds.h"

#include <cmath>

namespace {

using MuscleDepthRange = ActionWindowFixture;

TEST_F(MuscleDepthRange, APointAMuscleKeyMovesFarFromTheViewerIsDrawnThere) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    ViewWindow* window = view->GetViewWindow();
    window->setFocus();
    QTest::keyClick(window, Qt::Key_F7);
    ASSERT_TRUE(view->renderInfo->viewMode.IsMode(kViewModeMuscle));
    // Seen from the front, the box (0 to 10 on each axis) in the middle; at Lift's first frame
    // the bones rest, and the points lie where the file has them.
    ExpectedView typed;
    typed.panX = -5;
    typed.panY = -6;
    typed.scale = 12;
    ExpectedView expected = ShowTypedView(*main, *view, typed, ExpectedView::kFront);
    expected.points = PointsOfModelFile(folder.Path() / "Box.mdl", "Box");
    EXPECT_GT(ExpectViewMatchesEngine(*view, "muscle-mode", expected).markersFound, 0);

    // A corner of the box selected by a click and moved up, clear of the other corners, and
    // 200 away from the viewer on the group's page, which keys it in the action at the
    // window's frame.
    view->PrepareFigureForView();
    const Vec3* at = box->splines->item->GetScreenPosition(*view->renderInfo);
    const QPoint corner(int(std::floor(at->x)), int(std::floor(at->y)));
    host.ScriptKeyState(false, false, false, true, false);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, corner);
    host.ScriptKeyState(false, false, false, false, false);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, corner);
    GroupObject* group = GetCurrentProject()->GetCurrentGroup();
    ASSERT_NE(group, nullptr);
    group->MoveByPanel(Vec3(0, 3, -200));
    view->HandleCommand(kCommandDeselectAll);
    QApplication::processEvents();
    EXPECT_EQ(box->splines->item->position.z, box->splines->item->PosedPosition().z + 200);
    // The corner's stack moved as typed.
    const Vec3 moved = expected.points->at(static_cast<int>(box->splines->item->cpid));
    for (auto& [number, place] : *expected.points)
        if ((place - moved).Length() < 1e-4f)
            place = place + Vec3(0, 3, -200);
    EXPECT_GT(ExpectViewMatchesEngine(*view, "muscle-moved", expected).markersFound, 0);
}

} // namespace
