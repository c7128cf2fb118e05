// Laying down splines as a person does, off screen in a new model's 640x480 front view: Add Lock
// Mode clicks, joining and closing by a right press while the left drags, an Add Mode press-drag
// on a segment, Undo and Redo by their keys, and the model saved through Save Model As equal to
// tests/data/modeler/LaidSplines.mdl and saved again the same after a reload.
#include "ModalScript.h"
#include "ModelWindowFixture.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "framework/CMDIChildWnd.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/FigureCache.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/SplinePick.h"
#include "shell/core/OpenDocuments.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

class LaidSplinesScenario : public ModelWindowFixture {
protected:
    // A left drag from `from` to `to`, and there a right press and release before the left
    // button comes up: the dragged point is attached to what lies under it.
    void DragAndAttach(QPoint from, QPoint to) {
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(window, QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        QTest::mouseMove(window, to);
        host.ScriptKeyState(false, false, false, true, true);
        QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, to);
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, to);
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    }
    ControlPoint* Point(std::uint32_t cpid) { return FindCPByID(model->splines, cpid); }
    QPoint At(std::uint32_t cpid) {
        view->PrepareFigureForView();
        const Vec3* at = Point(cpid)->GetScreenPosition(*view->renderInfo);
        return QPoint(int(std::lround(at->x)), int(std::lround(at->y)));
    }
    // A pixel that the add mode's segment pick puts on the segment from `first` to `second`
    // near its middle: searched across the chord's midpoint.
    QPoint OnSegment(std::uint32_t first, std::uint32_t second) {
        const QPoint a = At(first), b = At(second);
        const QPoint middle((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        for (int offset = 0; offset < 40; ++offset) {
            for (int sign : {1, -1}) {
                const QPoint at = middle + QPoint(0, sign * offset);
                ControlPoint* picked = nullptr;
                float parameter = 0;
                view->PrepareFigureForView();
                PickSplineSegment(*view->renderInfo, *model, float(at.x()), float(at.y()), picked,
                                  &parameter, nullptr, true);
                if (picked && (picked->cpid == first || picked->cpid == second) &&
                    parameter > 0.3f && parameter < 0.7f)
                    return at;
            }
        }
        ADD_FAILURE() << "no pixel on the segment " << first << "-" << second;
        return middle;
    }
    int SplineCount() {
        int count = 0;
        for (ListNode* node = model->splines; node; node = node->next)
            ++count;
        return count;
    }
    std::vector<std::uint32_t> Run(ListNode* node) {
        std::vector<std::uint32_t> run;
        ForEachSplinePoint(node->item, [&](ControlPoint* point) { run.push_back(point->cpid); });
        return run;
    }
};

TEST_F(LaidSplinesScenario, ClicksJoinsALoopAndAnAddedPointSaveAsTheFixture) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(""));
    ASSERT_NO_FATAL_FAILURE(NewModelWindow());

    // Five clicks, the last point following the mouse; the right click takes it away.
    Key(Qt::Key_A, Qt::ShiftModifier);
    ASSERT_TRUE(GetApp().CommandMode.IsMode(kCommandModeClickControlPoints));
    const std::vector<QPoint> first = {{120, 300}, {200, 180}, {320, 140}, {440, 180}, {520, 300}};
    for (const QPoint& at : first)
        Click(at);
    Move(QPoint(560, 400));
    EXPECT_EQ(At(6), QPoint(560, 400));
    EXPECT_EQ(At(5), first.back());
    Click(QPoint(560, 400), Qt::RightButton);
    EXPECT_TRUE(GetApp().CommandMode.IsMode(kCommandModeEdit));
    ASSERT_EQ(SplineCount(), 1);
    EXPECT_EQ(Run(model->splines), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    for (std::uint32_t cpid = 1; cpid <= 5; ++cpid)
        EXPECT_EQ(At(cpid), first[cpid - 1]) << cpid;

    // A second spline of three points, below the first.
    Key(Qt::Key_A, Qt::ShiftModifier);
    const std::vector<QPoint> second = {{420, 400}, {320, 440}, {220, 400}};
    for (const QPoint& at : second)
        Click(at);
    Click(second.back(), Qt::RightButton);
    ASSERT_EQ(SplineCount(), 2);
    EXPECT_EQ(Run(model->splines->next), (std::vector<std::uint32_t>{6, 7, 8}));

    // Its first point dropped on the first spline's last point: one spline.
    DragAndAttach(At(6), At(5));
    ASSERT_EQ(SplineCount(), 1);
    EXPECT_EQ(Run(model->splines), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 7, 8}));
    // Its last point dropped on its first: a loop closed by 7.
    DragAndAttach(At(8), At(1));
    ASSERT_EQ(SplineCount(), 1);
    EXPECT_EQ(Run(model->splines), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 7}));
    EXPECT_TRUE(Point(7)->flags & CP_LOOP_END);

    // Add Mode: a press on the segment 2-3 adds a point between them and drags it out.
    Key(Qt::Key_A);
    ASSERT_TRUE(GetApp().CommandMode.IsMode(kCommandModeAddControlPoint));
    const QPoint on = OnSegment(2, 3);
    host.ScriptKeyState(false, false, false, true, false);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, on);
    QTest::mouseMove(window, on + QPoint(10, -20));
    QTest::mouseMove(window, on + QPoint(20, -40));
    host.ScriptKeyState(false, false, false, false, false);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, on + QPoint(20, -40));
    EXPECT_EQ(Run(model->splines), (std::vector<std::uint32_t>{1, 2, 8, 3, 4, 5, 7}));
    EXPECT_EQ(At(8), on + QPoint(20, -40));

    // The drag and the add taken back, then the add made again where the press put it.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Run(model->splines), (std::vector<std::uint32_t>{1, 2, 8, 3, 4, 5, 7}));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Run(model->splines), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 7}));
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Run(model->splines), (std::vector<std::uint32_t>{1, 2, 8, 3, 4, 5, 7}));
    EXPECT_EQ(At(8), on);
    EXPECT_TRUE(KeepPicture("laid-splines.png"));

    const std::string saved = SaveAs("Laid.mdl");
    EXPECT_EQ(saved, ReadWholeFile(TestDataPath("modeler/LaidSplines.mdl")));

    // Opened in a new project and saved again: the same bytes.
    {
        ModalScript script;
        script.Press(QMessageBox::No);
        ASSERT_TRUE(main->SendCommand(kCommandNewProject));
    }
    {
        ModalScript script;
        script.ChooseFile(QString::fromStdString((folder.Path() / "Laid.mdl").string()));
        ASSERT_TRUE(main->SendCommand(kCommandFileOpen));
    }
    ASSERT_NO_FATAL_FAILURE(TakeModelWindow());
    // The opened model is the tree's selection, which its file notes: a click on empty space
    // lets it go, as it was when first saved.
    Click(QPoint(10, 10));
    EXPECT_EQ(SaveAs("Again.mdl"), saved);
}

TEST_F(LaidSplinesScenario, LeavingAddLockKeepsThePointsTheUserSelected) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(""));
    ASSERT_NO_FATAL_FAILURE(NewModelWindow());
    Key(Qt::Key_A, Qt::ShiftModifier);
    const std::vector<QPoint> laid = {{120, 300}, {240, 180}, {360, 300}};
    for (const QPoint& at : laid)
        Click(at);
    Click(laid.back(), Qt::RightButton); // the follower goes, as the mode's own end
    const auto pointCount = [this] {
        int count = 0;
        ForEachModelPoint(model->splines, [&](ControlPoint*) { ++count; });
        return count;
    };
    ASSERT_EQ(pointCount(), 3);

    // The middle point selected, then Add Lock left without a click: by Escape, and by the
    // Edit Mode command of the tools bar.
    for (bool byEscape : {true, false}) {
        Click(At(2));
        ASSERT_EQ(GetCurrentControlPoint(), Point(2)) << byEscape;
        Key(Qt::Key_A, Qt::ShiftModifier);
        ASSERT_TRUE(GetApp().CommandMode.IsMode(kCommandModeClickControlPoints));
        if (byEscape)
            Key(Qt::Key_Escape);
        else
            main->SendCommand(kCommandEditMode);
        EXPECT_TRUE(GetApp().CommandMode.IsMode(kCommandModeEdit)) << byEscape;
        EXPECT_EQ(pointCount(), 3) << byEscape;
        EXPECT_NE(Point(2), nullptr) << byEscape;
    }
}

} // namespace
