// Points that muscle keys move, in an action window, are drawn where the keys put them: no bone
// and no point of the model moved, only the figure's deformation. A point moved away from the
// viewer (the view's depth range follows it), and a point keyed at frames 10 and 20 seen at the
// frames the Frame bar steps to, before and after its project is closed and opened again.
#include "ActionWindowFixture.h"
#include "EngineViewCheck.h"
#include "ModalScript.h"
#include "ViewCheckReport.h"
#include "ViewEngineCheck.h"

#include "animation/MuscleChannel.h"
#include "app/Project.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/GroupObject.h"
#include "modeler/ui/CFigureView.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"
#include "platform/ids/ObjectCommandIds.h"

#include <QImage>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

class MusclePointDrawing : public ActionWindowFixture {
protected:
    // The box (0 to 10 on each axis) in the middle of the view, seen from the front; at Lift's
    // first frame the bones rest, and the points lie where the file has them.
    ExpectedView ShowBoxFromTheFront() {
        ExpectedView typed;
        typed.panX = -5;
        typed.panY = -6;
        typed.scale = 12;
        ExpectedView expected = ShowTypedView(*main, *view, typed, ExpectedView::kFront);
        expected.points = PointsOfModelFile(folder.Path() / "Box.mdl", "Box");
        return expected;
    }
    // The frame typed into the Frame bar and entered.
    void EnterFrame(int frame) {
        CVeskEdit& edit = main->GetFrameBar().Edit();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, QString::number(frame));
        QTest::keyClick(&edit, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The offset Lift's muscle channel of the point keys at the frame, read from its keys.
    Vec3 OffsetAt(std::uint32_t cpid, float frame) {
        const MuscleChannel* channel = nullptr;
        for (VeskObject* folder = lift->GetFirstChild(); folder; folder = folder->GetNextSibling())
            if (folder->GetTypeId() == MuscleChannelContainer::kTypeId)
                for (VeskObject* item = folder->GetFirstChild(); item;
                     item = item->GetNextSibling())
                    if (static_cast<MuscleChannel*>(item)->GetCpid() == std::int32_t(cpid))
                        channel = static_cast<MuscleChannel*>(item);
        if (!channel)
            return Vec3(0, 0, 0);
        bool keyed = false;
        return Vec3(channel->GetItemValueKeyed(kMuscleXTranslate, frame, keyed),
                    channel->GetItemValueKeyed(kMuscleXTranslate + 1, frame, keyed),
                    channel->GetItemValueKeyed(kMuscleXTranslate + 2, frame, keyed));
    }
};

TEST_F(MusclePointDrawing, APointAMuscleKeyMovesFarFromTheViewerIsDrawnThere) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    ViewWindow* window = view->GetViewWindow();
    window->setFocus();
    QTest::keyClick(window, Qt::Key_F7);
    ASSERT_TRUE(view->renderInfo->viewMode.IsMode(kViewModeMuscle));
    const ExpectedView expected = ShowBoxFromTheFront();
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
    ExpectedView moved = expected;
    const Vec3 raised = moved.points->at(static_cast<int>(box->splines->item->cpid));
    for (auto& [number, place] : *moved.points)
        if ((place - raised).Length() < 1e-4f)
            place = place + Vec3(0, 3, -200);
    EXPECT_GT(ExpectViewMatchesEngine(*view, "muscle-moved", moved).markersFound, 0);
}

// Lift cleared, so that no bone moves: a corner of the box moved up at frame 10 and back at
// frame 20 on the group's page. Frames 1 and 20 hold the same pose, which the stepping passes
// through on its way to the frames between.
TEST_F(MusclePointDrawing, APointKeyedAtFramesTenAndTwentyIsDrawnAtEveryFrameSteppedTo) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    {
        ModalScript modals;
        modals.Press(QMessageBox::Yes); // Clear asks first
        ASSERT_TRUE(main->SendCommand(kCommandClearAction));
    }
    // The question's box had the keys: the main window takes them back.
    QApplication::setActiveWindow(main);
    ViewWindow* window = view->GetViewWindow();
    window->setFocus();
    QTest::keyClick(window, Qt::Key_F7);
    view->PrepareFigureForView();
    ControlPoint* corner = box->splines->item;
    const std::uint32_t cpid = corner->cpid;
    const Vec3* at = corner->GetScreenPosition(*view->renderInfo);
    const QPoint pixel(int(std::floor(at->x)), int(std::floor(at->y)));
    host.ScriptKeyState(false, false, false, true, false);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, pixel);
    host.ScriptKeyState(false, false, false, false, false);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, pixel);
    GroupObject* group = GetCurrentProject()->GetCurrentGroup();
    ASSERT_NE(group, nullptr);
    EnterFrame(10);
    group->MoveByPanel(Vec3(0, 3, 0));
    EnterFrame(20);
    group->MoveByPanel(Vec3(0, -3, 0));
    view->HandleCommand(kCommandDeselectAll);
    ASSERT_EQ(OffsetAt(cpid, 10).y, 3);
    // Seen from the front, with the pan and zoom read from the view: View Settings' modal loop
    // leaves this off-screen action window inactive, and it then draws no pose of later frames
    // (the Animation walk-through types its view and steps a moved point on the screen).
    view->SetViewAngle(ExpectedView::kFront);
    ExpectedView expected;
    expected.panX = view->renderInfo->panX;
    expected.panY = view->renderInfo->panY;
    expected.scale = view->renderInfo->Zoom();
    const Vec3 rest = PointsOfModelFile(folder.Path() / "Box.mdl", "Box").at(int(cpid));

    // The view is seen at every frame before the program is asked how it draws: its account
    // evaluates the model for the view, which would set right what the next frame's draw is
    // to do itself.
    const auto stepThrough = [&](std::initializer_list<int> frames, const char* when) {
        std::vector<std::pair<int, QImage>> shown;
        for (int frame : frames) {
            EnterFrame(frame);
            shown.emplace_back(frame, view->GetViewWindow()->Surface().copy());
        }
        std::string error;
        const std::optional<EngineViewFacts> facts =
            ParseViewCheckReport(ViewCheckReport(*view, QString()).toStdString(), error);
        ASSERT_TRUE(facts) << error;
        for (const auto& [frame, picture] : shown)
            EXPECT_TRUE(
                MarkerAtPlace(picture, *facts, expected, rest + OffsetAt(cpid, float(frame))))
                << when << " at frame " << frame;
    };
    stepThrough({1, 20, 10, 5}, "stepped");

    ASSERT_TRUE(main->SendCommand(kCommandSaveProject));
    const String path = GetCurrentProject()->GetName();
    ASSERT_TRUE(main->SendCommand(kCommandCloseProject));
    ASSERT_TRUE(OpenProjectFile(path));
    QApplication::processEvents();
    lift = dynamic_cast<ActionCache*>(GetCurrentProject()->FindInTreeByTitle(String("Lift"), 0));
    ASSERT_NE(lift, nullptr);
    document = dynamic_cast<CActionDoc*>(FindDocumentOfObject(lift));
    ASSERT_TRUE(document && document->HasViews());
    view = dynamic_cast<CActionView*>(document->GetViews().back());
    ASSERT_TRUE(view && view->renderInfo->viewMode.IsMode(kViewModeMuscle));
    stepThrough({10, 5, 25, 10}, "reopened");
}

} // namespace
