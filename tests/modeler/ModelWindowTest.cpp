// Model windows in the running program, off screen: opening model files and models, the model's
// Save and Save As, the first zoom, the two view modes with the Tools bar and the cursors, the
// Normals switch, the Options sheet's Modeling page and the windows a project file reopens.
#include "ModalScript.h"
#include "ProgramWindowFixture.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ModelViewPreferences.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/prefs/CVK3DPropertySheet.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Drives the program inside the test process: model files are opened, commands are sent by number,
// and the outcome is read from the live documents, views, bars and preferences. The fixture works
// on copies of the examples, so Box.mdl may be written to, and a test has to start the program
// before it uses the main window. Dialogs are modal, so a ModalScript gets its answers before the
// command that opens them. The command mode and the model view preferences are shared by the whole
// process and are put back after use. The record tests save a project as text, edit its window
// records and open it again.
constexpr int kCommandSaveModel = 57603;
constexpr int kCommandSaveModelAs = 57604;
// Sent through the main window, while the two commands above are handed straight to the document.
constexpr int kCommandOptionsSheet = 32817;

// Walks the program's linked list of open documents and keeps the model documents in list order;
// documents of other kinds are passed over.
std::vector<CFigureDoc*> OpenModelDocuments() {
    std::vector<CFigureDoc*> documents;
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        if (auto* model = dynamic_cast<CFigureDoc*>(document))
            documents.push_back(model);
    return documents;
}

// Gives null for a null document, for one without views and for a first view of another kind, so
// the result of a failed opening can be passed in directly.
CFigureView* FirstViewOf(CFigureDoc* document) {
    return document && document->HasViews()
               ? dynamic_cast<CFigureView*>(document->GetViews().front())
               : nullptr;
}

// Looks only at the direct children of the Objects folder; a model deeper in the tree is not
// counted. Each comparison adds 0 or 1.
int ModelsInObjects() {
    int count = 0;
    for (VeskObject* child = GetCurrentProject()->GetObjectsFolder()->GetFirstChild(); child;
         child = child->GetNextSibling())
        count += dynamic_cast<FigureCache*>(child) != nullptr;
    return count;
}

// The defaulted equality lets a whole bar be compared with an expected list in one check, order
// included.
struct ToolButton {
    int command;
    bool check;
    bool operator==(const ToolButton&) const = default;
};

// Starts at index 1 to leave the first action out. An action whose data holds no number would be
// listed as command 0.
std::vector<ToolButton> ToolsAfterTheFirst(CMainFrame& main) {
    std::vector<ToolButton> buttons;
    const QList<QAction*> actions = main.ToolsBar().actions();
    for (qsizetype i = 1; i < actions.size(); ++i)
        buttons.push_back({actions[i]->data().toInt(), actions[i]->isCheckable()});
    return buttons;
}

// The buttons after the first whose status prompt is empty: a pointer over them would show only
// the help prompt.
std::vector<int> ToolsWithoutPrompt(CMainFrame& main) {
    std::vector<int> silent;
    const QList<QAction*> actions = main.ToolsBar().actions();
    for (qsizetype i = 1; i < actions.size(); ++i)
        if (actions[i]->statusTip().isEmpty())
            silent.push_back(actions[i]->data().toInt());
    return silent;
}

// Closes every document window and lets the closed frames go.
void CloseModelWindows() {
    CloseAllDocuments();
    // Qt carries out deleteLater only when its event is delivered, and no event loop runs between
    // the test's statements. Without this, closed frames would still exist when the next lines
    // count windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool CommandEnabled(CVeskDoc& document, int command) {
    CommandUpdate update;
    update.id = command;
    // The document must claim the command; otherwise the enabled flag returned below would be just
    // the value the update started with.
    EXPECT_TRUE(document.HandleUpdate(update)) << command;
    return update.enabled;
}

// Prepares the files but leaves starting the program to each test, because some must open the box
// at the start and others only later.
class ModelWindowTest : public ProgramWindowFixture {
protected:
    void SetUp() override {
        CopyExamples();
        box = (folder.Path() / "Box.mdl").string();
    }
    void TearDown() override {
        // The mode belongs to the application and not to a window, so it is put back here
        // whichever mode the test left.
        GetApp().CommandMode.SetMode(kCommandModeEdit);
        // The project the test changed closes unsaved.
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }
    // The program started on the model file, with its one model window.
    CFigureView* StartOnBox() {
        StartProgram(box);
        const std::vector<CFigureDoc*> documents = OpenModelDocuments();
        // A wrong count is recorded here but does not stop the test, so callers check the returned
        // view for null before they use it.
        EXPECT_EQ(documents.size(), 1u);
        return documents.empty() ? nullptr : FirstViewOf(documents.front());
    }
    // The result is null when the template gives no document or one of another kind; callers check
    // it.
    CFigureDoc* NewModelWindow() {
        return dynamic_cast<CFigureDoc*>(GetFigureDocTemplate()->OpenDocumentFile(""));
    }

    std::string box;
};

TEST_F(ModelWindowTest, AModelFileOpensIntoANewProjectOnceAndAPlacedModelEditsItsModel) {
    CFigureView* view = StartOnBox();
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(GetCurrentProject()->GetName().CStr(), "Project1");
    EXPECT_EQ(ModelsInObjects(), 1);
    CFigureDoc* document = view->GetFigureDocument();
    ASSERT_TRUE(document->figure);
    EXPECT_STREQ(document->figure->GetName().CStr(), "Shortcut to Box");
    // The window shows a placed figure named as a shortcut, but the document's root is the model
    // behind it, so what is edited is the model itself.
    EXPECT_EQ(document->GetRootObject(), document->figure->GetModel());
    EXPECT_EQ(main->ChildFrames().size(), 1u);
    EXPECT_EQ(view->GetWindowKind(), kWindowKindFigure);

    // The same path again must lead to the window already open: no second model, document or
    // frame.
    app->OpenDocumentFile(box);
    EXPECT_EQ(ModelsInObjects(), 1);
    EXPECT_EQ(OpenModelDocuments().size(), 1u);
    EXPECT_EQ(main->ChildFrames().size(), 1u);

    // Edit on a placed copy opens the model's window once its own is closed.
    FigureCache* model = document->GetModel();
    // The model stays in the project's Objects when its window closes, so the pointer taken from
    // the document is still good afterwards.
    CloseModelWindows();
    // The stage holds the placed copy and is freed at the end of the test, after the last
    // CloseModelWindows has closed the window opened from that copy.
    std::unique_ptr<Chor> stage(Chor::ChorWithFlag(false));
    Figure* placed = Figure::FigureFromCache(model, stage.get(), true);
    ASSERT_TRUE(placed);
    CVeskDoc* opened = placed->OpenDocument();
    ASSERT_NE(opened, nullptr);
    // The document is rooted at the shared model, not at the placed figure through which it was
    // opened.
    EXPECT_EQ(opened->GetRootObject(), model);
    EXPECT_EQ(main->ChildFrames().size(), 1u);
    CloseModelWindows();
}

TEST_F(ModelWindowTest, AFileThatIsNoModelIsReportedAndLeavesNothingBehind) {
    const std::string broken = (folder.Path() / "Broken.mdl").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it. Binary mode keeps the line ends as written.
    std::ofstream(broken, std::ios::binary) << "[MATERIAL]\r\nName=Not a model\r\n";
    StartProgram("");
    ModalScript script;
    // The answer is queued first, because the message box blocks inside OpenDocumentFile until
    // something presses a button.
    script.Press(QMessageBox::Ok);
    app->OpenDocumentFile(broken);
    ASSERT_EQ(script.Shown().size(), 1);
    EXPECT_EQ(script.Shown()[0].toStdString(), "Invalid model file: " + broken);
    // A failed opening could leave traces in four places: the list of open documents, the child
    // frames, the project's Objects and the template's own list. Each is checked.
    EXPECT_TRUE(OpenModelDocuments().empty());
    EXPECT_TRUE(main->ChildFrames().empty());
    EXPECT_EQ(ModelsInObjects(), 0);
    EXPECT_TRUE(GetFigureDocTemplate()->GetDocuments().empty());
}

TEST_F(ModelWindowTest, SaveFollowsTheModelsChangesAndSavesAsTheModelDoes) {
    CFigureView* view = StartOnBox();
    ASSERT_NE(view, nullptr);
    CFigureDoc& document = *view->GetFigureDocument();
    FigureCache& model = *document.GetModel();
    const std::string before = ReadWholeFile(box);

    EXPECT_FALSE(CommandEnabled(document, kCommandSaveModel));
    // The result says that the document handled the command, not that it wrote anything: with an
    // unchanged model the file must stay as it was.
    ASSERT_TRUE(document.HandleCommand(kCommandSaveModel));
    EXPECT_EQ(ReadWholeFile(box), before);

    model.SetModified();
    EXPECT_TRUE(CommandEnabled(document, kCommandSaveModel));
    // Being embedded outweighs being modified. The model is still modified here, so once the mark
    // is cleared the Save As below starts from a changed model.
    model.SetEmbedded();
    EXPECT_FALSE(CommandEnabled(document, kCommandSaveModel));
    model.ClearEmbedded();

    const std::string copy = (folder.Path() / "Crate.mdl").string();
    ModalScript script;
    script.ChooseFile(QString::fromStdString(copy));
    ASSERT_TRUE(document.HandleCommand(kCommandSaveModelAs));
    // Save As makes the chosen path the model's name and clears the modified state of its whole
    // tree, which turns Save off again.
    EXPECT_STREQ(model.GetName().CStr(), copy.c_str());
    EXPECT_FALSE(model.IsSubtreeModified());
    EXPECT_FALSE(CommandEnabled(document, kCommandSaveModel));
    EXPECT_FALSE(ReadWholeFile(copy).empty());
}

TEST_F(ModelWindowTest, AnEmptyModelOpensAtAThirtiethOfItsSmallerSideAndTheBoxFitted) {
    // Opened into the main window at its size, as a user opens it.
    StartProgram("");
    // Lets the main window take its final size first. The first zoom is worked out from the view's
    // size, so a model opened before the layout settled would be fitted to the wrong area.
    QApplication::processEvents();
    app->OpenDocumentFile(box);
    ASSERT_EQ(OpenModelDocuments().size(), 1u);
    CFigureView* view = FirstViewOf(OpenModelDocuments().front());
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->clientBottom, 300);
    const RenderInfo& boxView = *view->renderInfo;
    // The box is 10 units each way; the fit leaves a tenth to spare.
    const float side = std::min(view->clientRight * 1.0f, view->clientBottom * 1.0f);
    // With a client area of 1000 by 800 the smaller side is 800, and 800 / 10 / 1.1 gives a zoom
    // of about 72.7 pixels a unit.
    EXPECT_NEAR(boxView.Zoom(), side / 10.0f / 1.1f, 1e-3f);
    // Both pans are minus half of the box's ten units.
    EXPECT_NEAR(boxView.panX, -5.0f, 1e-4f);
    EXPECT_NEAR(boxView.panY, -5.0f, 1e-4f);

    CFigureDoc* empty = NewModelWindow();
    ASSERT_NE(empty, nullptr);
    CFigureView* emptyView = FirstViewOf(empty);
    ASSERT_NE(emptyView, nullptr);
    const RenderInfo& fresh = *emptyView->renderInfo;
    // Without a model to fit there is no tenth to spare: a smaller side of 800 gives 800 / 30,
    // about 26.7 pixels a unit.
    EXPECT_FLOAT_EQ(fresh.Zoom(),
                    std::min(emptyView->clientRight, emptyView->clientBottom) / 30.0f);
    EXPECT_FLOAT_EQ(fresh.VerticalScale(), fresh.HorizontalScale() * fresh.aspect);
    // The empty model counts as well: a new window adds its model to the project's Objects beside
    // the box.
    EXPECT_EQ(ModelsInObjects(), 2);
}

TEST_F(ModelWindowTest, BonesModePlacesANeverPlacedFirstBoneOnceAndEachModeHasItsTools) {
    CFigureView* view = StartOnBox();
    ASSERT_NE(view, nullptr);
    // Command numbers in the order of the bar, each with whether its button stays pressed. The two
    // modes share 32781, 32800, 32785 and 32852.
    const std::vector<ToolButton> modeling = {
        {32781, true},  {33061, true}, {32804, false}, {32800, false}, {32803, false},
        {32951, false}, {32801, true}, {32802, true},  {32785, true},  {32852, true},
        {32805, true},  {32806, true}, {32782, false}, {32941, false}, {32853, false}};
    const std::vector<ToolButton> bones = {{32781, true},  {32800, false}, {32795, false},
                                           {32793, false}, {32785, true},  {32852, true}};
    EXPECT_EQ(ToolsAfterTheFirst(*main), modeling);
    EXPECT_EQ(main->ToolsBarMode, kViewModeModeling);
    EXPECT_EQ(ToolsWithoutPrompt(*main), std::vector<int>{});
    EXPECT_EQ(main->ToolsBar().actions()[1]->statusTip(), "Enter Add mode");

    SegmentCache* base = view->GetFigure()->FirstChildBone()->definition->AsSegmentCache();
    ASSERT_NE(base, nullptr);
    // Pivot and end in one place is the state of a bone never placed. It is forced here so that
    // the test does not depend on what the file holds.
    base->pivot = base->end = Vec3(0, 0, 0);
    ASSERT_TRUE(main->SendCommand(kCommandBonesMode));
    EXPECT_TRUE(view->renderInfo->viewMode.IsMode(kViewModeBones));
    EXPECT_FALSE(base->pivot.Equals(base->end));
    EXPECT_EQ(ToolsAfterTheFirst(*main), bones);
    EXPECT_EQ(main->ToolsBarMode, kViewModeBones);
    EXPECT_EQ(ToolsWithoutPrompt(*main), std::vector<int>{});
    const Vec3 pivot = base->pivot, end = base->end;
    // The command is sent again while the mode is already on. The bone now has a length, so its
    // pivot and end must stay exactly where the first entry put them.
    ASSERT_TRUE(main->SendCommand(kCommandBonesMode));
    EXPECT_TRUE(base->pivot.Equals(pivot));
    EXPECT_TRUE(base->end.Equals(end));

    ASSERT_TRUE(main->SendCommand(kCommandModelingMode));
    EXPECT_EQ(ToolsAfterTheFirst(*main), modeling);

    // Another model window in the same mode leaves the bar's buttons as they are.
    CFigureDoc* other = NewModelWindow();
    ASSERT_NE(other, nullptr);
    // These are the action pointers themselves, so a bar rebuilt with equal buttons would fail the
    // comparison below.
    const QList<QAction*> shown = main->ToolsBar().actions();
    auto* otherFrame = CMDIChildWnd::FrameOfView(FirstViewOf(other));
    auto* boxFrame = CMDIChildWnd::FrameOfView(view);
    // Going by way of the box's frame makes both windows active in turn, so the bar has to pass
    // through a real change of window.
    main->MdiArea()->setActiveSubWindow(boxFrame);
    main->MdiArea()->setActiveSubWindow(otherFrame);
    EXPECT_EQ(main->ToolsBar().actions(), shown);
}

TEST_F(ModelWindowTest, EachEditingModeShowsItsCursorAndStatusText) {
    CFigureView* view = StartOnBox();
    ASSERT_NE(view, nullptr);
    const struct {
        int mode;
        int cursor;
    } cases[] = {{kCommandModeAddControlPoint, 163},
                 {kCommandModeClickControlPoints, 163},
                 {kCommandModeAddBone, 163},
                 {kCommandModeGroup, 169},
                 {kCommandModeLasso, 203},
                 {kCommandModeRender, 254},
                 {kCommandModeProgressiveRender, 254},
                 {kCommandModePickTarget, 1408},
                 {kCommandModePickPath, 1408}};
    for (const auto& c : cases) {
        GetApp().CommandMode.SetMode(c.mode);
        // Cleared on each round so that the text of the mode before cannot pass for this one's.
        main->StatusBar().SetPaneText(0, "");
        EXPECT_TRUE(view->SetModeCursor()) << c.mode;
        EXPECT_EQ(view->CursorId(), c.cursor) << c.mode;
        if (c.mode != kCommandModePickTarget && c.mode != kCommandModePickPath) {
            // The text's identifier is 34000 plus the mode, so a mode numbered 5 would show string
            // 34005. The two pick modes are left out of this check.
            EXPECT_EQ(main->StatusBar().GetPaneText(0), LoadStringText(34000 + c.mode)) << c.mode;
        }
    }
    GetApp().CommandMode.SetMode(kCommandModeEdit);
    // Edit mode has no cursor of its own, and false tells the caller that none was set.
    EXPECT_FALSE(view->SetModeCursor());
}

TEST_F(ModelWindowTest, NormalsSwitchEveryModelViewAndFrameControlsAreOff) {
    CFigureView* view = StartOnBox();
    ASSERT_NE(view, nullptr);
    CFigureView* other = FirstViewOf(NewModelWindow());
    ASSERT_NE(other, nullptr);
    const bool before = ModelViewPreferences.ShowNormals;
    ASSERT_TRUE(main->SendCommand(kCommandNormals));
    // The command is sent once to the main window, yet both views must follow, not only the active
    // one.
    EXPECT_NE(view->renderInfo->ShowNormals(), before);
    EXPECT_NE(other->renderInfo->ShowNormals(), before);
    // The second switch checks the way back and also restores the shared preference for the tests
    // that follow.
    ASSERT_TRUE(main->SendCommand(kCommandNormals));
    EXPECT_EQ(ModelViewPreferences.ShowNormals.load(), before);

    for (int command : {61403, 33116}) {
        // A fresh update for each command, so that the state left by the first cannot satisfy the
        // checks on the second.
        CommandUpdate update;
        update.id = command;
        ASSERT_TRUE(view->HandleUpdate(update));
        EXPECT_FALSE(update.enabled);
        // The view must set the text to nothing, which differs from not setting a text at all.
        EXPECT_TRUE(update.hasText && update.text.empty());
    }
}

TEST_F(ModelWindowTest, TheModelingPageRefusesOutOfRangeNumbersAndAppliesOthers) {
    StartProgram("");
    // Plain copies of the shared preferences, used to show that refused input changes nothing and
    // to restore them at the end.
    const float spacing = ModelViewPreferences.GridSpacing;
    const int lathe = ModelViewPreferences.LatheCrossSections;
    // The Modeling page must be active before this is called, and the identifier must be that of a
    // line edit, because the result of the cast is used directly.
    auto type = [](CVK3DPropertySheet& sheet, int id, const char* text) {
        qobject_cast<QLineEdit*>(sheet.Page(kOptionsModelingPage).GetDlgItem(id))->setText(text);
    };
    // Each value lies just outside its range: 2 is below the least integer 3, and 0 is below
    // 0.001.
    const struct {
        int control;
        const char* text;
        const char* message;
    } refused[] = {{1122, "2", "Please enter an integer between 3 and 100."},
                   {1121, "0", "Please enter a number between 0.001 and 10000."}};
    for (const auto& c : refused) {
        ModalScript script;
        // Noted while the sheet is open and checked afterwards, since the sheet can be asked only
        // inside the script's step.
        bool stayed = false;
        script.Run([&](QDialog& dialog) {
            auto& sheet = dynamic_cast<CVK3DPropertySheet&>(dialog);
            ASSERT_TRUE(sheet.SetActivePage(kOptionsModelingPage));
            type(sheet, c.control, c.text);
            // The refusal opens its message box inside this call. The Press queued after this step
            // answers it, and only then does the call return and the sheet get looked at.
            sheet.PressOK();
            stayed = sheet.isVisible() && sheet.GetActiveIndex() == kOptionsModelingPage;
            // The refused sheet is still open, so it has to be cancelled or the command that
            // opened it would not return.
            sheet.PressCancel();
        });
        script.Press(QMessageBox::Ok);
        main->SendCommand(kCommandOptionsSheet);
        EXPECT_TRUE(stayed) << c.text;
        // The sheet is the first thing shown and the message the second, hence index 1 below.
        ASSERT_GE(script.Shown().size(), 2) << c.text;
        EXPECT_EQ(script.Shown()[1].toStdString(), c.message);
        EXPECT_FLOAT_EQ(ModelViewPreferences.GridSpacing.load(), spacing);
        EXPECT_EQ(ModelViewPreferences.LatheCrossSections.load(), lathe);
    }
    ModalScript script;
    script.Run([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<CVK3DPropertySheet&>(dialog);
        ASSERT_TRUE(sheet.SetActivePage(kOptionsModelingPage));
        type(sheet, 1122, "12");
        type(sheet, 1121, "0.5");
        sheet.PressOK();
    });
    main->SendCommand(kCommandOptionsSheet);
    EXPECT_EQ(ModelViewPreferences.LatheCrossSections.load(), 12);
    EXPECT_FLOAT_EQ(ModelViewPreferences.GridSpacing.load(), 0.5f);
    // The preferences outlive the test, so the values read at its start go back.
    ModelViewPreferences.GridSpacing = spacing;
    ModelViewPreferences.LatheCrossSections = static_cast<std::uint16_t>(lathe);
}

// Adds the way from a window to its record and back: SavedWithBoxWindow gives a project's text
// with one window record in it, the test edits that text, and Reopen writes it under a new name
// and opens it.
class ModelWindowRecordTest : public ModelWindowTest {
protected:
    // The project holding the box, saved with its one model window, as text.
    std::string SavedWithBoxWindow() {
        EXPECT_NE(StartOnBox(), nullptr);
        Project* project = GetCurrentProject();
        // The name is the full path of the project file, the same path that is read back below.
        project->SetName(String((folder.Path() / "Boxed.prj").c_str()));
        project->SetFlags(ObjectFlags::HasFile);
        // Saved while the model window is still open, because the window record describes an open
        // window. The windows close only afterwards, so a reopened project starts with none.
        EXPECT_TRUE(project->SaveFile());
        CloseModelWindows();
        return ReadWholeFile(folder.Path() / "Boxed.prj");
    }
    // Opens the project text written to `name`; the model documents then open.
    std::vector<CFigureDoc*> Reopen(const std::string& text, const char* name) {
        std::ofstream(folder.Path() / name, std::ios::binary) << text;
        EXPECT_TRUE(OpenProjectFile(String((folder.Path() / name).c_str())));
        return OpenModelDocuments();
    }
    static std::size_t Find(const std::string& text, const std::string& what) {
        // When the text is not found the failure is recorded and npos is returned, so the caller
        // still has to check the position before it cuts the text.
        const std::size_t at = text.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        return at;
    }
};

TEST_F(ModelWindowRecordTest, ARecordReopensItsWindowAndTwoRecordsGiveTwoWindowsOnOneDocument) {
    const std::string saved = SavedWithBoxWindow();
    const std::size_t start = Find(saved, "[FIGUREWINDOW]");
    // The end lies just past the record's closing line, so end - start covers the whole record
    // with its last line break.
    const std::size_t end = Find(saved, "[ENDWINDOW]\r\n") + std::string("[ENDWINDOW]\r\n").size();
    ASSERT_LT(start, end);

    std::vector<CFigureDoc*> documents = Reopen(saved, "Once.prj");
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents.front()->GetViews().size(), 1u);
    EXPECT_EQ(main->ChildFrames().size(), 1u);
    CloseModelWindows();

    std::string twice = saved;
    // The copy goes in directly behind the original, so the text after it still follows a complete
    // record.
    twice.insert(end, saved.substr(start, end - start));
    documents = Reopen(twice, "Twice.prj");
    ASSERT_EQ(documents.size(), 1u);
    // Both records name the same model, so the second adds a view and a frame to the document that
    // the first opened.
    EXPECT_EQ(documents.front()->GetViews().size(), 2u);
    EXPECT_EQ(main->ChildFrames().size(), 2u);
}

TEST_F(ModelWindowRecordTest, ARecordOfAModelThatIsGoneOrCutBeforeItsNameOpensNothingSilently) {
    const std::string saved = SavedWithBoxWindow();
    // A message would fail the test: nothing answers it.
    ModalScript silent;
    // The search starts at the window record, because a Name= line before it would belong to
    // something else in the project.
    const std::size_t name = saved.find("Name=", Find(saved, "[FIGUREWINDOW]"));
    ASSERT_NE(name, std::string::npos);
    // The two characters added are the line break, so replacing or erasing this range takes the
    // whole line and leaves no blank one.
    const std::size_t nameEnd = saved.find("\r\n", name) + 2;

    std::string gone = saved;
    gone.replace(name, nameEnd - name, "Name=Gone.mdl\r\n");
    EXPECT_TRUE(Reopen(gone, "Gone.prj").empty());

    std::string cut = saved;
    cut.erase(name, nameEnd - name);
    EXPECT_TRUE(Reopen(cut, "Cut.prj").empty());
    // Checked once for both projects: a frame left over from either would show here.
    EXPECT_TRUE(main->ChildFrames().empty());
}

} // namespace
