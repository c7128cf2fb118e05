// A person's way of staging a model, on a copy of the example project: at frame 20 the Box
// model dragged from the project tree onto a point of Stage's top view, Lift dragged onto the
// new figure in the tree, every figure drawn as a box with Shift held, the project saved and
// printed by the program at frame 20.
#include "BuildOutputs.h"
#include "ChorWindowFixture.h"

#include "animation/Action.h"
#include "animation/ChannelItem.h"
#include "animation/SkeletalChannel.h"
#include "foundation/ViewProjection.h"
#include "model/Figure.h"
#include "platform/ids/CommandIds.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

constexpr float kStagingFrame = 20;
constexpr int kStagingBoundMode = 32831;

class ChorInputScenarioTest : public ChorWindowFixture {
protected:
    QPoint TreePointOf(VeskObject& object) {
        QTreeWidgetItem* row = tree->WidgetItem(object.GetTreeItem());
        EXPECT_NE(row, nullptr);
        if (!row)
            return {};
        tree->scrollToItem(row);
        QApplication::processEvents();
        return tree->visualItemRect(row).center();
    }
    // Presses on the object's row, moves far enough to drag it, moves over the widget's point
    // (the target row's centre when a target is given) and releases there.
    void DragFromTree(VeskObject& object, QWidget& widget, QPoint at,
                      VeskObject* targetRow = nullptr) {
        const QPoint start = TreePointOf(object);
        QWidget* viewport = tree->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(viewport, start + QPoint(QApplication::startDragDistance() + 2, 0));
        ASSERT_EQ(tree->DraggedObject(), &object);
        if (targetRow) {
            QTreeWidgetItem* row = tree->WidgetItem(targetRow->GetTreeItem());
            ASSERT_NE(row, nullptr);
            at = tree->visualItemRect(row).center();
        }
        const QPoint over = viewport->mapFromGlobal(widget.mapToGlobal(at));
        QTest::mouseMove(viewport, over);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, over);
        QApplication::processEvents();
    }
    // The three numbers of the report's line that starts with `path`.
    static Vec3 Reported(const std::string& report, const std::string& path) {
        const std::size_t at = report.find(path + " = ");
        EXPECT_NE(at, std::string::npos) << path << "\n" << report;
        Vec3 value(NAN, NAN, NAN);
        if (at != std::string::npos)
            std::istringstream(report.substr(at + path.size() + 3)) >> value.x >> value.y >>
                value.z;
        return value;
    }

    CVeskTree* tree = nullptr;
};

TEST_F(ChorInputScenarioTest, AModelDroppedOnTheTopViewAndGivenLiftIsSavedWhereItWasDropped) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    tree = GetProjectTree();
    ASSERT_NE(tree, nullptr);
    chorView->SetViewTime(kStagingFrame);
    chorView->ZoomToFit();
    chorView->DrawNow();
    ASSERT_EQ(host.Workspace().GetCurrentFrameTime(), kStagingFrame);

    // A point of the top view away from the objects already there, at the scene's centre.
    QWidget* viewWidget = chorView->GetWidget();
    const QPoint at(viewWidget->width() * 3 / 4, viewWidget->height() * 3 / 4);
    ASSERT_NO_FATAL_FAILURE(DragFromTree(*box, *chorView->GetWidget(), at));

    auto* placed = dynamic_cast<Figure*>(Placed(*stage, "Shortcut to Box (3)"));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), placed);
    chorView->DrawNow();
    const Vec3 dropped = placed->matrix3.TransformPoint(Vec3(0, 0, 0));
    EXPECT_NEAR(dropped.y, 0.0f, 1e-4f);
    Vec3 seen = chorView->renderInfo->worldToView.TransformPoint(dropped);
    chorView->renderInfo->ProjectViewPoint(seen);
    EXPECT_NEAR(seen.x, at.x(), 0.5);
    EXPECT_NEAR(seen.y, at.y(), 0.5);
    ChannelItem* x = placed->channel ? placed->channel->FindItem(0) : nullptr;
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetKeyCount(), 2);
    EXPECT_NE(x->FindKeyAt(1), nullptr);
    EXPECT_NE(x->FindKeyAt(kStagingFrame), nullptr);

    ASSERT_NO_FATAL_FAILURE(DragFromTree(*lift, *tree->viewport(), QPoint(), placed));
    ASSERT_NE(placed->firstAction, nullptr);
    EXPECT_EQ(placed->firstAction->cache, lift);

    host.ScriptKeyState(true, false, false, false, false);
    ASSERT_TRUE(main->SendCommand(kStagingBoundMode));
    host.ScriptKeyState(false, false, false, false, false);
    ASSERT_TRUE(main->SendCommand(kCommandSaveProject));

    // Every placed model of the saved choreography draws as a box.
    const std::string saved = ReadWholeFile(folder.Path() / "Stage.cho");
    int figures = 0;
    for (std::size_t at = saved.find("[FIGURESHORTCUT]"); at != std::string::npos;
         at = saved.find("[FIGURESHORTCUT]", at + 1)) {
        ++figures;
        const std::size_t mode = saved.find("DrawMode=", at);
        ASSERT_NE(mode, std::string::npos);
        EXPECT_EQ(saved.compare(mode, 16, "DrawMode=Bound\r\n"), 0) << saved.substr(mode, 20);
    }
    EXPECT_EQ(figures, 3);

    bool ok = false;
    const std::string report = RunProgram({std::string(VeskProgramFile()), "--print", "--frame",
                                           "20", (folder.Path() / "Studio.prj").string()},
                                          ok);
    ASSERT_TRUE(ok) << report;
    const Vec3 position = Reported(report, "Stage/Shortcut to Box (3) position");
    EXPECT_NEAR(position.x, dropped.x, 1e-3f);
    EXPECT_NEAR(position.y, 0.0f, 1e-3f);
    EXPECT_NEAR(position.z, dropped.z, 1e-3f);
    // Lift moves the new figure's lid as it moves the first box's, which plays it from the
    // start too.
    const Vec3 lifted = Reported(report, "Stage/Shortcut to Box (3)/Base/Lid end") - position;
    const Vec3 reference = Reported(report, "Stage/Shortcut to Box/Base/Lid end") -
                           Reported(report, "Stage/Shortcut to Box position");
    EXPECT_NEAR(lifted.x, reference.x, 1e-3f);
    EXPECT_NEAR(lifted.y, reference.y, 1e-3f);
    EXPECT_NEAR(lifted.z, reference.z, 1e-3f);
    const Vec3 atRest = Reported(report, "Stage/Shortcut to Box (2)/Base/Lid end") -
                        Reported(report, "Stage/Shortcut to Box (2) position");
    EXPECT_GT(std::fabs(lifted.x - atRest.x) + std::fabs(lifted.y - atRest.y) +
                  std::fabs(lifted.z - atRest.z),
              0.1f);
}

} // namespace
