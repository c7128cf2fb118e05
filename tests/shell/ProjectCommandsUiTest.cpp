// The project commands in the running program: the Project menu of the main frame with its
// enabled states, the project's context menu in the tree, its Properties caption, and File New.
#include "ModalScript.h"
#include "QuietStartProfile.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "framework/CDocument.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMenu.h"
#include "framework/CNewTypeDlg.h"
#include "model/ObjectCacheContainer.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QApplication>
#include <QInputDialog>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Starts the real application on a scratch copy of the example project and checks what the project
// commands do to it. Commands go through the main frame by number, through the project's own popup
// menu, or through File New, and the tests read back the enabled states, the global current
// project, the windows and the files on disk. Dialogs and popups would wait for a user, so a
// ModalScript or the popup runner answers them. A script has to exist, with its answers queued in
// the order the dialogs come up, before the command is sent.
constexpr int kProjectNew = 33043;
constexpr int kProjectOpen = 33042;
constexpr int kProjectClose = 33044;
constexpr int kProjectRevert = 33048;
constexpr int kProjectSave = 33045;
constexpr int kProjectSaveAs = 33046;
constexpr int kObjectSave = 32904;
constexpr int kObjectNewChoreography = 32979;
constexpr int kFileNewCommand = 57600;

class ProjectCommandsUiTest : public ::testing::Test {
protected:
    // The files are copied because the tests save over Studio.prj and even delete it. InitInstance
    // opens the project named in the options, so each test body starts with a current project and
    // no unsaved changes.
    void SetUp() override {
        for (const char* name : {"Studio.prj", "Stage.cho", "Box.mdl", "Lift.act"})
            std::filesystem::copy_file(ExamplePath(name), folder.Path() / name);
        app = std::make_unique<COstrelApp>(host);
        COstrelApp::StartOptions options;
        options.profilePath = QString::fromStdString((folder.Path() / "profile.ini").string());
        options.automation = true;
        options.document = (folder.Path() / "Studio.prj").string();
        ASSERT_TRUE(app->InitInstance(options));
        main = app->MainFrame();
        main->resize(1280, 800);
        main->show();
        QApplication::processEvents();
        ASSERT_NE(GetCurrentProject(), nullptr);
    }
    // Answering No first keeps a project that a test left changed from stopping the close on its
    // save question. Documents close before the frame that shows them, and the application exits
    // last.
    void TearDown() override {
        CMenu::SetPopupRunner(nullptr);
        host.SetAnswerNoToEverything(true);
        CloseAllDocuments();
        main->close();
        app->ExitInstance();
    }
    bool Enabled(int command) { return main->Route().Update(command).enabled; }
    std::string StudioPath() const { return (folder.Path() / "Studio.prj").string(); }
    // Opens the project's menu in the tree, its item selected as a right click selects it,
    // noting the greyed items and choosing `choose`.
    QStringList RunProjectMenu(int choose) {
        Project* project = GetCurrentProject();
        GetProjectTree()->setCurrentItem(GetProjectTree()->WidgetItem(project->GetTreeItem()));
        QStringList greyed;
        // The runner takes the place of the popup's own wait for a click. It returns the item
        // whose command is `choose`, or null when no item matches. The lambda holds references to
        // this function's locals, so it has to be removed before the function returns.
        CMenu::SetPopupRunner([&](QMenu& menu, QPoint) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                if (!action->isEnabled())
                    greyed << action->text();
                if (CMenu::CommandOf(action) == choose)
                    chosen = action;
            }
            return chosen;
        });
        project->ShowContextMenu(0, 5, 5);
        CMenu::SetPopupRunner(nullptr);
        return greyed;
    }

    // Members are destroyed in reverse order: the application goes before the host it was built
    // on, and the folder goes last, after whatever might still use its files.
    ScratchFolder folder;
    DesktopHost host;
    std::unique_ptr<COstrelApp> app;
    CMainFrame* main = nullptr;
};

TEST_F(ProjectCommandsUiTest, TheProjectMenuIsEnabledByTheProjectsFileAndChanges) {
    ModalScript script;
    Project* project = GetCurrentProject();
    EXPECT_TRUE(Enabled(kProjectNew));
    EXPECT_TRUE(Enabled(kProjectOpen));
    EXPECT_TRUE(Enabled(kProjectClose));
    EXPECT_TRUE(Enabled(kProjectSaveAs));
    EXPECT_FALSE(Enabled(kProjectSave)); // Ctrl+S: nothing to save yet
    EXPECT_FALSE(Enabled(kProjectRevert));

    // After an open, Save writes to the same file without a dialog.
    project->GetObjectsFolder()->SetModified();
    // The change was marked on the objects folder, not on the project itself, so both commands
    // have to take account of what lies below the project.
    EXPECT_TRUE(Enabled(kProjectSave));
    EXPECT_TRUE(Enabled(kProjectRevert));
    // With the old file gone, its existence after the command proves that Save wrote it.
    std::filesystem::remove(StudioPath());
    EXPECT_TRUE(main->SendCommand(kProjectSave));
    EXPECT_TRUE(std::filesystem::exists(StudioPath()));
    EXPECT_FALSE(Enabled(kProjectSave));
    EXPECT_TRUE(script.Shown().isEmpty());

    // New on an unchanged project: an empty "Project1", no question.
    EXPECT_TRUE(main->SendCommand(kProjectNew));
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_STREQ(GetCurrentProject()->GetName().CStr(), "Project1");
    EXPECT_TRUE(main->windowTitle().contains("Project1"));
    // The new project has neither a file to go back to nor a change to undo.
    EXPECT_FALSE(Enabled(kProjectRevert));

    EXPECT_TRUE(main->SendCommand(kProjectClose));
    EXPECT_EQ(GetCurrentProject(), nullptr);
    EXPECT_FALSE(Enabled(kProjectClose));
    EXPECT_FALSE(Enabled(kProjectSaveAs));
    EXPECT_FALSE(Enabled(kProjectSave));
}

TEST_F(ProjectCommandsUiTest, OpenSettlesTheChangesFirstAndRefusesAModelFile) {
    Project* project = GetCurrentProject();
    // Without a change there would be no question: the command would go straight to the file
    // dialog.
    project->GetObjectsFolder()->SetModified();
    {
        // Cancel keeps the project and shows no file dialog.
        ModalScript script;
        script.Press(QMessageBox::Cancel);
        main->SendCommand(kProjectOpen);
        ASSERT_EQ(script.Shown().size(), 1);
        EXPECT_EQ(script.Shown()[0], "Save changes to Studio?");
        // The same pointer shows that the project was kept, not closed and loaded again.
        EXPECT_EQ(GetCurrentProject(), project);
    }
    {
        ModalScript script;
        // Three answers for three dialogs in turn: the save question, the file dialog, then the
        // message refusing the file.
        script.Press(QMessageBox::No);
        script.ChooseFile(QString::fromStdString((folder.Path() / "Box.mdl").string()));
        script.Press(QMessageBox::Ok);
        main->SendCommand(kProjectOpen);
        ASSERT_EQ(script.Shown().size(), 3);
        EXPECT_EQ(script.Shown()[1], "Open Project");
        EXPECT_EQ(script.Shown()[2], QString::fromStdString("Invalid project file: " +
                                                            (folder.Path() / "Box.mdl").string()));
        // After No the old project is given up before the chosen file proves unusable, so a
        // refused file leaves no project open at all.
        EXPECT_EQ(GetCurrentProject(), nullptr);
    }
    {
        // The next Open Project proposes the file chosen last.
        ModalScript script;
        script.ChooseFile(QString::fromStdString(StudioPath()));
        main->SendCommand(kProjectOpen);
        ASSERT_NE(GetCurrentProject(), nullptr);
        EXPECT_TRUE(GetCurrentProject()->HasFlags(ObjectFlags::HasFile));
        ASSERT_TRUE(app->RecentProjectList);
        EXPECT_STREQ(app->RecentProjectList->GetEntry(0).CStr(), StudioPath().c_str());
    }
}

TEST_F(ProjectCommandsUiTest, TheProjectsTreeMenuGreysSaveAndRevertAndRunsItsCommands) {
    ModalScript script;
    QStringList greyed = RunProjectMenu(kObjectNewChoreography);
    // The greyed items are noted while the menu is open, before the choice runs. They show the
    // unchanged project, although the same call goes on to create the choreography.
    EXPECT_EQ(greyed, QStringList({"&Revert", "Save"}));
    Project* project = GetCurrentProject();
    EXPECT_NE(project->FindChildByTitle(String("Choreography1"), 0), nullptr);

    // The new choreography is a change: Save is offered and writes the file.
    greyed = RunProjectMenu(kObjectSave);
    EXPECT_TRUE(greyed.isEmpty());
    EXPECT_FALSE(project->IsSubtreeModified());
    EXPECT_NE(ReadWholeFile(StudioPath()).find("Choreography1"), std::string::npos);

    // The save just before left nothing modified, so closing asks no question and the script has
    // still shown nothing at the end.
    RunProjectMenu(kProjectClose);
    EXPECT_EQ(GetCurrentProject(), nullptr);
    EXPECT_TRUE(script.Shown().isEmpty());
}

TEST_F(ProjectCommandsUiTest, AFloatingPropertiesBarShowsProjectProperties) {
    CPropertyBar& bar = main->PropertyPanel();
    // The bar is floated first because its caption names the object's kind only while it floats.
    bar.setFloating(true);
    Project* project = GetCurrentProject();
    GetProjectTree()->setCurrentItem(GetProjectTree()->WidgetItem(project->GetTreeItem()));
    QApplication::processEvents();
    EXPECT_EQ(project->GetCurrentObject(), project);
    EXPECT_EQ(bar.windowTitle(), "Project Properties");
}

TEST_F(ProjectCommandsUiTest, FileNewOffersTheKindsWithANewFileNameAndMakesTheChosenOne) {
    std::vector<std::string> offered;
    // The order matters as well as the names: it is the order of the lines in the dialog's list,
    // so the row numbers below also index `offered`.
    for (CDocTemplate* docTemplate : NewFileTemplates(app->Templates()))
        offered.push_back(docTemplate->GetDocString(CDocTemplate::fileNewName));
    EXPECT_EQ(offered, (std::vector<std::string>{"Choreography", "Model", "Action", "Material"}));
    {
        ModalScript script;
        script.EnterText("Model");
        EXPECT_EQ(ChooseNewDocumentTemplate(app->Templates(), main), GetFigureDocTemplate());
        EXPECT_EQ(script.Shown(), QStringList({"New"}));
    }
    // Through the command, each kind chosen by a double click on its line of the list: a
    // window of that kind on a new object of the project, which stays the one open.
    const struct {
        int row;
        CDocTemplate* made;
    } kinds[] = {{2, GetActionDocTemplate()}, // while the project has one model to take
                 {0, GetChorDocTemplate()},
                 {1, GetFigureDocTemplate()},
                 {3, GetMaterialDocTemplate()}};
    for (const auto& kind : kinds) {
        ModalScript script;
        script.Run([row = kind.row](QDialog& dialog) {
            auto* list = dialog.findChild<QListView*>();
            ASSERT_NE(list, nullptr);
            const QRect line = list->visualRect(list->model()->index(row, 0));
            // A click outside the viewport would miss the line and choose nothing, so a row out of
            // sight fails here with its number.
            ASSERT_TRUE(list->viewport()->rect().contains(line.center())) << row;
            // A user's double click: a click, then the second press that the toolkit reports
            // as the double click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
        });
        Project* project = GetCurrentProject();
        EXPECT_TRUE(main->SendCommand(kFileNewCommand));
        QApplication::processEvents();
        // The new object joins the open project; a different pointer would mean that the command
        // had replaced it.
        EXPECT_EQ(GetCurrentProject(), project);
        CMDIChildWnd* window = main->MDIGetActive();
        // With no active window the document stays null, and the assertion reports the row instead
        // of the test crashing.
        CDocument* document = window ? window->GetActiveDocument() : nullptr;
        ASSERT_NE(document, nullptr) << kind.row;
        EXPECT_EQ(document->GetDocTemplate(), kind.made) << offered[std::size_t(kind.row)];
    }
}

} // namespace
