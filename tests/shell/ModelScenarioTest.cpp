// The example project in the program off screen with a model whose child bone is attached: an
// end typed on the parent's Position page moves the child, Box's segment is Ctrl-dragged onto
// the model in the project tree, the model is saved as Robot.mdl and the project saved, closed
// and opened again as it was saved; and a picture of the main window with the Bone page.
#include "ModalScript.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The titles below the object, depth first, each with its type code.
void CollectScenarioTree(const VeskObject& object, std::vector<std::string>& lines, int depth) {
    for (VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling()) {
        lines.push_back(std::string(depth * 2, ' ') + child->GetTitle().CStr() + " " +
                        std::to_string(child->GetTypeId()));
        CollectScenarioTree(*child, lines, depth + 1);
    }
}

class ModelScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry : std::filesystem::directory_iterator(ExamplePath("")))
            std::filesystem::copy(entry.path(), folder.Path() / entry.path().filename());
        std::filesystem::copy_file(TestDataPath("model/Rig.mdl"), folder / "Rig.mdl");
        projectPath = (folder / "Studio.prj").string();
        host.ScriptKeyState(false, false, false, false, false);
        app = std::make_unique<COstrelApp>(host);
        COstrelApp::StartOptions options;
        options.profilePath = QString::fromStdString((folder / "profile.ini").string());
        options.automation = true;
        options.document = projectPath;
        ASSERT_TRUE(app->InitInstance(options));
        main = app->MainFrame();
        ASSERT_NE(main, nullptr);
        main->resize(1280, 800);
        main->show();
        QApplication::setActiveWindow(main);
        QCoreApplication::processEvents();
        tree = GetProjectTree();
        ASSERT_NE(tree, nullptr);
    }
    void TearDown() override {
        host.ScriptKeyState(false, false, false, false, false);
        host.SetAnswerNoToEverything(true);
        if (main) {
            CloseAllDocuments();
            main->close();
        }
        if (app)
            app->ExitInstance();
    }
    VeskObject* Find(const char* title) {
        return GetCurrentProject()->FindInTreeByTitle(String(title), 0);
    }
    // Shows the object's pages with the tab of `dialogId`.
    void ShowPage(VeskObject* object, int dialogId) {
        GetCurrentProject()->SetCurrentObject(object);
        main->ShowObjectProperties();
        const PropertyPageEntry* pages = object->GetPropertyPages();
        for (int index = 0; index < object->GetPropertyPageCount(); ++index)
            if (pages[index].dialogId == dialogId)
                main->PropertyPanel().TabCtrl().TabBar().setCurrentIndex(index);
        QApplication::processEvents();
        ASSERT_EQ(GetPropertyDialog().ShownPageId(), dialogId);
    }
    QPoint CentreOf(const VeskObject* object) {
        QTreeWidgetItem* item = tree->WidgetItem(object->GetTreeItem());
        EXPECT_TRUE(item);
        if (!item)
            return {};
        tree->scrollToItem(item);
        return tree->visualItemRect(item).center();
    }
    // Drags the object's item onto the target's item with the keys held.
    void DragOnto(VeskObject* dragged, VeskObject* target, bool control) {
        const QPoint start = CentreOf(dragged);
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(tree->viewport(),
                         start + QPoint(QApplication::startDragDistance() + 2, 0));
        ASSERT_EQ(tree->DraggedObject(), dragged);
        host.ScriptKeyState(false, control, false, true, false);
        const QPoint end = CentreOf(target);
        QTest::mouseMove(tree->viewport(), end);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, end);
        host.ScriptKeyState(false, false, false, false, false);
    }

    ScratchFolder folder;
    std::string projectPath;
    DesktopHost host;
    std::unique_ptr<COstrelApp> app;
    CMainFrame* main = nullptr;
    CVeskTree* tree = nullptr;
};

TEST_F(ModelScenarioTest, ABoneEditedACopiedSegmentAndSaveAsReopenAsSaved) {
    Project* project = GetCurrentProject();
    ASSERT_NE(project, nullptr);
    String rigPath((folder / "Rig.mdl").c_str());
    FigureCache* rig = FindOrLoadModelFile(rigPath, project->GetObjectsFolder(), false);
    ASSERT_NE(rig, nullptr);
    auto* body = static_cast<SegmentCache*>(rig->FindInTreeByTitle("Body", kTypeSegmentCache));
    auto* arm = static_cast<SegmentCache*>(rig->FindInTreeByTitle("Arm", kTypeSegmentCache));
    ASSERT_TRUE(body && arm);
    ASSERT_TRUE(arm->boneFlags & kBoneChained);

    // The parent's end typed key by key: the attached child's pivot follows.
    ShowPage(body, 191);
    auto* endZ = qobject_cast<QLineEdit*>(main->PropertyPanel().Dialog().GetDlgItem(1043));
    ASSERT_NE(endZ, nullptr);
    endZ->setFocus();
    endZ->selectAll();
    QTest::keyClicks(endZ, "50");
    QTest::keyClick(endZ, Qt::Key_Tab);
    EXPECT_FLOAT_EQ(body->end.z, 50);
    EXPECT_FLOAT_EQ(arm->pivot.z, 50);

    // Box's Lid dragged onto the model with Ctrl: copied, Box keeps its own.
    VeskObject* box = project->GetObjectsFolder()->FindChildByTitle("Box", kTypeFigureCache);
    ASSERT_NE(box, nullptr);
    VeskObject* lid = box->FindInTreeByTitle("Lid", kTypeSegmentCache);
    ASSERT_NE(lid, nullptr);
    DragOnto(lid, rig, true);
    EXPECT_EQ(lid->GetParent() && box->HasDescendant(lid), true);
    VeskObject* copied = rig->FindInTreeByTitle("Lid", kTypeSegmentCache);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, lid);

    // Save As gives the model its new name and file.
    const std::string robotPath = (folder / "Robot.mdl").string();
    {
        ModalScript script;
        script.ChooseFile(QString::fromStdString(robotPath));
        EXPECT_EQ(rig->HandleCommand(32905, 0), 1);
    }
    EXPECT_STREQ(rig->GetTitle().CStr(), "Robot");
    ASSERT_TRUE(std::filesystem::exists(robotPath));
    ASSERT_TRUE(project->SaveFile());
    const std::string robotBytes = ReadWholeFile(robotPath);
    std::vector<std::string> savedTree;
    CollectScenarioTree(*project->GetObjectsFolder(), savedTree, 0);

    // Closed and opened again: the same tree, the same model file, the bone where it was put.
    host.SetAnswerNoToEverything(true);
    ASSERT_TRUE(project->Close());
    host.SetAnswerNoToEverything(false);
    ASSERT_TRUE(OpenProjectFile(String(projectPath.c_str())));
    project = GetCurrentProject();
    ASSERT_NE(project, nullptr);
    std::vector<std::string> reopenedTree;
    CollectScenarioTree(*project->GetObjectsFolder(), reopenedTree, 0);
    EXPECT_EQ(reopenedTree, savedTree);
    EXPECT_EQ(ReadWholeFile(robotPath), robotBytes);
    VeskObject* robot = project->GetObjectsFolder()->FindChildByTitle("Robot", kTypeFigureCache);
    ASSERT_NE(robot, nullptr);
    auto* arm2 = static_cast<SegmentCache*>(robot->FindInTreeByTitle("Arm", kTypeSegmentCache));
    ASSERT_NE(arm2, nullptr);
    EXPECT_NEAR(arm2->pivot.z, 50, 1e-4);
    EXPECT_NE(robot->FindInTreeByTitle("Lid", kTypeSegmentCache), nullptr);

    // The main window with a bone's Bone page: a picture of more than one colour.
    ShowPage(arm2, 188);
    // The draw modes show their pictures, their names as tool tips.
    for (int id : {1169, 1170, 1171, 1361, 1362}) {
        auto* button =
            qobject_cast<QAbstractButton*>(main->PropertyPanel().Dialog().GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->icon().isNull()) << id;
        EXPECT_FALSE(button->toolTip().isEmpty()) << id;
    }
    const QImage picture = main->grab().toImage();
    const std::string grabPath = (folder / "BonePage.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(grabPath)));
    if (const char* keep = std::getenv("VESK_KEEP_GRAB"))
        std::filesystem::copy_file(grabPath, keep,
                                   std::filesystem::copy_options::overwrite_existing);
    QSet<QRgb> colours;
    const QImage read(QString::fromStdString(grabPath));
    for (int y = 0; y < read.height() && colours.size() < 3; y += 7)
        for (int x = 0; x < read.width() && colours.size() < 3; x += 7)
            colours.insert(read.pixel(x, y));
    EXPECT_GT(colours.size(), 1);
}

} // namespace
