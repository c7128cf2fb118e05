// The whole modeling scenario as a person goes through it, off screen in a new model's 640x480
// front view: a profile of five points laid with Add Lock Mode, "L", the top ring lassoed with
// Shift+G and clicks round it, one lassoed point dragged taking the others along, Ctrl+Z and
// Ctrl+Y, the model saved through Save Model As equal to tests/data/modeler/Scenario.mdl, and
// opened in a new project with the same splines.
#include "ModalScript.h"
#include "ModelWindowFixture.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "framework/CMDIChildWnd.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/OpenDocuments.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

namespace {

class LassoScenario : public ModelWindowFixture {};

TEST_F(LassoScenario, AProfileLathedItsTopRingLassoedAndDraggedSavesAsTheFixture) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(""));
    ASSERT_NO_FATAL_FAILURE(NewModelWindow());

    // Five clicks lay a profile right of the view's vertical axis; the right click ends it.
    Key(Qt::Key_A, Qt::ShiftModifier);
    const std::vector<QPoint> profile = {
        {400, 120}, {450, 180}, {470, 240}, {450, 300}, {400, 360}};
    for (const QPoint& at : profile)
        Click(at);
    Click(QPoint(400, 420), Qt::RightButton);
    ASSERT_EQ(Splines().size(), 1u);
    ASSERT_EQ(Run(Splines().front()).size(), 5u);

    // "L" sweeps it from its middle point: five rings of eight and eight meridians of five.
    Click(profile[2]);
    ASSERT_NE(GetCurrentControlPoint(), nullptr);
    Key(Qt::Key_L);
    const std::vector<ListNode*> nodes = Splines();
    ASSERT_EQ(nodes.size(), 5u + 8u);
    const std::vector<ControlPoint*> topRing = Run(nodes[0]);
    ASSERT_EQ(topRing.size(), 8u);
    for (ControlPoint* point : topRing)
        EXPECT_EQ(At(point).y(), profile[0].y());

    // Shift+G and clicks round the top ring, the last on the first.
    Key(Qt::Key_G, Qt::ShiftModifier);
    ASSERT_TRUE(GetApp().CommandMode.IsMode(kCommandModeLasso));
    const int top = profile[0].y();
    const std::vector<QPoint> lasso = {
        {200, top - 15}, {440, top - 15}, {440, top + 15}, {200, top + 15}, {201, top - 14}};
    for (const QPoint& at : lasso)
        Click(at);
    EXPECT_TRUE(GetApp().CommandMode.IsMode(kCommandModeEdit));
    const std::vector<ControlPoint*> lassoed = Selected();
    std::set<ControlPoint*> ringStacks, lassoedStacks;
    for (ControlPoint* point : topRing)
        ringStacks.insert(point->StackHead());
    for (ControlPoint* point : lassoed)
        lassoedStacks.insert(point->StackHead());
    EXPECT_EQ(lassoedStacks, ringStacks);
    ASSERT_EQ(lassoed.size(), 8u);

    // One lassoed point dragged up takes the others along; Ctrl+Z puts them back, Ctrl+Y
    // moves them again.
    std::vector<QPoint> before;
    for (ControlPoint* point : lassoed)
        before.push_back(At(point));
    const QPoint grab = At(topRing[0]);
    Drag(grab, grab + QPoint(0, -40));
    for (std::size_t i = 0; i < lassoed.size(); ++i)
        EXPECT_EQ(At(lassoed[i]), before[i] + QPoint(0, -40)) << i;
    EXPECT_EQ(At(Run(nodes[1])[0]).y(), profile[1].y());
    Key(Qt::Key_Z, Qt::ControlModifier);
    for (std::size_t i = 0; i < lassoed.size(); ++i)
        EXPECT_EQ(At(lassoed[i]), before[i]) << i;
    Key(Qt::Key_Y, Qt::ControlModifier);
    for (std::size_t i = 0; i < lassoed.size(); ++i)
        EXPECT_EQ(At(lassoed[i]), before[i] + QPoint(0, -40)) << i;
    EXPECT_TRUE(KeepPicture("lasso-scenario.png"));

    const std::string saved = SaveAs("Scenario.mdl");
    EXPECT_EQ(saved, ReadWholeFile(TestDataPath("modeler/Scenario.mdl")));

    // Opened in a new project and saved again: the same bytes.
    {
        ModalScript script;
        script.Press(QMessageBox::No);
        ASSERT_TRUE(main->SendCommand(kCommandNewProject));
    }
    {
        ModalScript script;
        script.ChooseFile(QString::fromStdString((folder.Path() / "Scenario.mdl").string()));
        ASSERT_TRUE(main->SendCommand(kCommandFileOpen));
    }
    ASSERT_NO_FATAL_FAILURE(TakeModelWindow());
    // The opened model is the tree's selection, which its file notes: a click on empty space
    // lets it go, as it was when first saved. Read back, the model holds what was saved; but
    // its bones' boxes, which the lathe left as they were, are computed anew and its splines
    // that start on a stack come back in another order, so the bytes are compared from the
    // second saving on.
    Click(QPoint(10, 10));
    EXPECT_EQ(Splines().size(), 13u);
    EXPECT_EQ(model->greatestCPID, 85u);
    const std::string again = SaveAs("Again.mdl");
    EXPECT_EQ(SaveAs("Third.mdl"), again);
}

} // namespace
