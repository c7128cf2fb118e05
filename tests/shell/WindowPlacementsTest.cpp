// The window placements of project files with test model windows registered as the model
// editor registers its own: what a save writes, what an open reopens, and hostile records.
#include "ModalScript.h"
#include "QuietStartProfile.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "app/WindowRecords.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/FramePlacement.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

// The type used in the lookups for Box. Box() casts what it finds to FigureCache without a check,
// so this number must go on naming that class.
constexpr int kPlacementTypeFigureCache = 14;

// A model window as the model editor will make it: the document edits the model, its views are
// recorded as model windows (or as `kind`).
class PlacedModelDoc : public CVeskDoc {
public:
    // The root object is also how OpenModelWindow recognises the document of a model that is
    // already open.
    explicit PlacedModelDoc(VeskObject* model) { rootObject = model; }
    // Compares by identity: objects inside the model or used by it do not count.
    bool DependsOnObject(const VeskObject* object) override { return object == rootObject; }
};

class PlacedModelView : public CVeskView {
public:
    explicit PlacedModelView(int kind) : CVeskView(new ModelRenderInfo), kind_(kind) {}
    // The kind decides whether a save records the window; pose windows and windows of no kind are
    // left out.
    int GetWindowKind() override { return kind_; }
    void OnDraw() override { DrawView(); }

private:
    int kind_;
};

class WindowPlacementsTest : public ::testing::Test {
protected:
    // Works on copies in a scratch folder, because the tests save over Studio.prj. The profile
    // lies there too, and the tip is switched off in it before InitInstance reads it, so that no
    // dialog holds up the start.
    void SetUp() override {
        for (const char* name : {"Studio.prj", "Stage.cho", "Box.mdl", "Lift.act"})
            std::filesystem::copy_file(ExamplePath(name), folder.Path() / name);
        for (const char* name : {"Placements.prj", "PlacementsCut.prj"})
            std::filesystem::copy_file(TestDataPath(std::string("app/") + name),
                                       folder.Path() / name);
        host.ScriptKeyState(false, false, false, false, false);
        app = std::make_unique<COstrelApp>(host);
        COstrelApp::StartOptions options;
        options.profilePath = QString::fromStdString((folder.Path() / "profile.ini").string());
        WithoutTipAtStartUp(options.profilePath);
        // A failure here leaves `main` null, which TearDown allows for.
        ASSERT_TRUE(app->InitInstance(options));
        main = app->MainFrame();
        main->resize(1200, 900);
        // Windows placed where their records say, not filling the area as workbook tabs.
        main->SetWorkbookMode(false);
        main->show();
        // Ties the record header to a reader. The reader gets the name in the record, and the
        // callback returns the window that the rest of the record applies to, or null to skip it.
        // The callback holds `this`, so it must be unregistered before the fixture goes.
        RegisterWindowRecord(
            kWindowKindFigure, kHeaderFigureWindow, [this](Project& project, VeskStream& stream) {
                return ReadWindowRecordLines(stream, [&](const String& name, const String&) {
                    return ReopenModelWindow(project, name);
                });
            });
    }
    void TearDown() override {
        UnregisterWindowRecord(kHeaderFigureWindow);
        // Documents are closed before the project that owns their models is deleted, and the main
        // window goes after both. ExitInstance has its own check, since the application can exist
        // without a main window.
        if (main) {
            CloseAllDocuments();
            delete GetCurrentProject();
            main->close();
        }
        if (app)
            app->ExitInstance();
    }

    bool Open(const char* name) { return OpenProjectFile(String((folder.Path() / name).c_str())); }
    // The frames of closed documents go once events are processed.
    void CloseWindows() {
        CloseAllDocuments();
        // Runs the waiting deletions for every object, as the null receiver asks. A frame left
        // waiting could still be listed by the MDI area and be counted among the windows reopened
        // next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Looks in the current project, so a project must be open. The title has no extension here,
    // while a window record names the same model Box.mdl.
    FigureCache* Box() {
        return static_cast<FigureCache*>(GetCurrentProject()->GetObjectsFolder()->FindChildByTitle(
            String("Box"), kPlacementTypeFigureCache));
    }

    // A new window on the model, in the document that shows it already when there is one.
    PlacedModelView* OpenModelWindow(VeskObject* model, int kind = kWindowKindFigure) {
        CVeskDoc* document = nullptr;
        for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
            if (open->rootObject == model)
                document = open;
        if (!document) {
            document = new PlacedModelDoc(model);
            document->SetTitle(model->GetTitle().CStr());
            GetOpenDocuments().Add(document);
        }
        auto* view = new PlacedModelView(kind);
        // The view joins its document before the frame takes it, and its initial update comes
        // last, when document, frame and window are all in place.
        document->AddView(view);
        auto* frame = new CChildFrame;
        frame->CreateView(view);
        main->AddChildFrame(frame);
        frame->show();
        view->OnInitialUpdate();
        return view;
    }
    // Finds the model by its recorded name, such as Box.mdl. A name that matches nothing gives
    // null, and the record is passed over without opening a window.
    WindowRecordTarget* ReopenModelWindow(Project& project, const String& name) {
        VeskObject* model =
            FindRecordedObject(*project.GetObjectsFolder(), name, kPlacementTypeFigureCache);
        return model ? OpenModelWindow(model) : nullptr;
    }

    // The document windows bottom first, each with its view.
    std::vector<PlacedModelView*> StackedViews() const {
        std::vector<PlacedModelView*> views;
        for (QMdiSubWindow* window : main->MdiArea()->subWindowList(QMdiArea::StackingOrder))
            if (auto* frame = dynamic_cast<CMDIChildWnd*>(window))
                views.push_back(dynamic_cast<PlacedModelView*>(frame->GetActiveView()));
        return views;
    }
    // The same walk for files that also bring back action and choreography windows, which have
    // views of other classes.
    std::vector<CVeskView*> StackedVeskViews() const {
        std::vector<CVeskView*> views;
        for (QMdiSubWindow* window : main->MdiArea()->subWindowList(QMdiArea::StackingOrder))
            if (auto* frame = dynamic_cast<CMDIChildWnd*>(window))
                views.push_back(dynamic_cast<CVeskView*>(frame->GetActiveView()));
        return views;
    }
    // Renames the project for good, not just for this save, and marks it as having a file before
    // writing it. The text comes back as stored, with its \r\n line ends.
    std::string SaveAndRead(const char* name) {
        GetCurrentProject()->SetName(String((folder.Path() / name).c_str()));
        GetCurrentProject()->SetFlags(ObjectFlags::HasFile);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(GetCurrentProject()->SaveFile());
        return ReadWholeFile(folder.Path() / name);
    }
    // The text from the section's header up to, but not including, [ENDPROJECT]; empty when there
    // is no header. Without [ENDPROJECT] it runs to the end of the file.
    static std::string Section(const std::string& text) {
        const std::size_t start = text.find("[WINDOWPLACEMENTS]");
        const std::size_t end = text.find("[ENDPROJECT]");
        return start == std::string::npos ? std::string() : text.substr(start, end - start);
    }

    ScratchFolder folder;
    // Declared before `app`, which is given this host, so the host is destroyed after it.
    DesktopHost host;
    std::unique_ptr<COstrelApp> app;
    // Not owned here; stays null until InitInstance has succeeded.
    CMainFrame* main = nullptr;
};

TEST_F(WindowPlacementsTest, WhatASaveWritesDependsOnTheWindowsOpen) {
    ASSERT_TRUE(Open("Studio.prj"));
    // No window: no section, straight from the objects to ENDPROJECT.
    EXPECT_EQ(Section(SaveAndRead("None.prj")), "");

    // Only windows that are never recorded: the two headers alone.
    OpenModelWindow(Box(), kWindowKindPose);
    OpenModelWindow(Box(), kWindowKindNone);
    EXPECT_EQ(Section(SaveAndRead("Unrecorded.prj")),
              "[WINDOWPLACEMENTS]\r\n[ENDWINDOWPLACEMENTS]\r\n");
    CloseWindows();

    // Sets what the record shows to known values, since the checks below compare exact text. Zoom
    // and pan are set after the view is chosen and are written under that view: 1, 0 and 0 become
    // FrontView=1 0 0.
    PlacedModelView* view = OpenModelWindow(Box());
    view->renderInfo->SetFlags(kRenderWireframe);
    view->renderInfo->ClearFlags(kRenderShaded);
    view->ChangeViewIndex(0);
    view->renderInfo->SetZoom(1);
    view->renderInfo->panX = view->renderInfo->panY = 0;
    auto* frame = CMDIChildWnd::FrameOfView(view);
    // Back to the normal state first, so that the geometry set next is the window's own and not
    // that of a maximized one.
    frame->showNormal();
    frame->setGeometry(15, 25, 300, 200);
    const std::string section = Section(SaveAndRead("One.prj"));
    EXPECT_NE(section.find("[FIGUREWINDOW]\r\nName=Box.mdl\r\nCurrentView=0\r\n"),
              std::string::npos)
        << section;
    EXPECT_NE(section.find("\r\nWireframe=TRUE\r\n"), std::string::npos);
    EXPECT_EQ(section.find("Shaded"), std::string::npos);
    EXPECT_NE(section.find("\r\nFrontView=1 0 0\r\n"), std::string::npos);
    // Counts the values of a line as its spaces plus one: "1 0 0" has two spaces, so three values.
    // The label must be in the section. Values start after \r\n, the label and "=", hence size +
    // 3, and the search for the line's end starts at + 2 to step over the leading \r\n.
    const auto valuesOf = [&](const std::string& label) {
        const std::size_t at = section.find("\r\n" + label + "=");
        const std::size_t end = section.find("\r\n", at + 2);
        const std::string values =
            section.substr(at + label.size() + 3, end - at - label.size() - 3);
        return std::count(values.begin(), values.end(), ' ') + 1;
    };
    EXPECT_EQ(valuesOf("BirdsEyeView"), 6);
    EXPECT_EQ(valuesOf("WindowPosition"), 10);
    // The last four numbers are edges, not a size: left 15, top 25, right 15 + 300 = 315, bottom
    // 25 + 200 = 225.
    EXPECT_NE(section.find("WindowPosition=0 1 -1 -1 -1 -1 15 25 315 225\r\n[ENDWINDOW]\r\n"),
              std::string::npos)
        << section;
}

TEST_F(WindowPlacementsTest, StackedWindowsReopenInOrderWithTheTopOneOnTop) {
    ASSERT_TRUE(Open("Studio.prj"));
    // Different view angles mark the windows, which otherwise show the same model in the same
    // document.
    const int angles[] = {1, 3, 4}; // A, B, C
    for (int angle : angles) {
        PlacedModelView* view = OpenModelWindow(Box());
        view->ChangeViewIndex(angle);
        // Raises each window as it is opened, which leaves A at the bottom and C on top.
        CMDIChildWnd::FrameOfView(view)->setFocus();
        main->MdiArea()->setActiveSubWindow(CMDIChildWnd::FrameOfView(view));
    }
    SaveAndRead("Stacked.prj");
    CloseWindows();
    ASSERT_TRUE(Open("Stacked.prj"));
    const std::vector<PlacedModelView*> views = StackedViews();
    ASSERT_EQ(views.size(), 3u);
    // The stack is listed bottom first, so it must match the order in which the windows were
    // raised before the save.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(views[i]->renderInfo->viewKind, angles[i]) << i;
    EXPECT_FALSE(GetCurrentProject()->IsRestoringWindows());
}

TEST_F(WindowPlacementsTest, AWorkbookComesBackInItsTabOrderShowingTheWindowItShowed) {
    main->SetWorkbookMode(true);
    ASSERT_TRUE(Open("Studio.prj"));
    std::vector<PlacedModelView*> opened;
    for (int angle : {1, 3, 4}) { // back, right, top
        opened.push_back(OpenModelWindow(Box()));
        opened.back()->ChangeViewIndex(angle);
    }
    // The top view's tab dragged to the front, the back view shown: neither the order of the
    // windows' opening nor that of their showing.
    auto* tabs = main->MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // Takes the tabs from [Back][Right][Top] to [Top][Back][Right].
    tabs->moveTab(2, 0);
    main->MdiArea()->setActiveSubWindow(CMDIChildWnd::FrameOfView(opened[0]));
    // The view each tab names, in the tabs' order.
    const auto tabOrder = [&] {
        std::string order;
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = tabs->tabText(i);
            order += text.mid(text.indexOf(QLatin1Char('['))).toStdString();
        }
        return order;
    };
    EXPECT_EQ(tabOrder(), "[Top][Back][Right]");
    SaveAndRead("Workbook.prj");
    CloseWindows();

    // The second round opens what the first round saved, so an order that shifts with each save
    // would show.
    for (int reopen = 0; reopen < 2; ++reopen) {
        ASSERT_TRUE(Open("Workbook.prj"));
        QApplication::processEvents();
        // Looked up again, since the pointer from before the windows were closed may no longer be
        // good.
        tabs = main->MdiArea()->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabOrder(), "[Top][Back][Right]") << "reopened " << reopen;
        auto* frame = dynamic_cast<CMDIChildWnd*>(main->MdiArea()->activeSubWindow());
        auto* shown = frame ? dynamic_cast<CVeskView*>(frame->GetActiveView()) : nullptr;
        ASSERT_NE(shown, nullptr);
        // 1 is the back view, shown at the save although its tab is neither the first nor the
        // last.
        EXPECT_EQ(shown->renderInfo->viewKind, 1) << "reopened " << reopen;
        SaveAndRead("Workbook.prj");
        CloseWindows();
    }
}

TEST_F(WindowPlacementsTest, MissingObjectsHostileValuesAndACutSectionLeaveTheRestStanding) {
    ModalScript script;
    ASSERT_TRUE(Open("Placements.prj"));
    // Box's first record, then Missing.mdl skipped, Lift's action window, Stage's window through
    // its camera, minimized (the pose and material records open nothing here), then the
    // hostile record of Box.
    std::vector<CVeskView*> windows = StackedVeskViews();
    ASSERT_EQ(windows.size(), 4u);
    // Found by kind rather than by position, so the test does not rely on where a minimized window
    // stands in the stack.
    const auto stage = std::find_if(windows.begin(), windows.end(), [](CVeskView* view) {
        return view->GetWindowKind() == kWindowKindChor;
    });
    ASSERT_NE(stage, windows.end());
    EXPECT_EQ((*stage)->renderInfo->viewKind, 100);
    EXPECT_EQ((*stage)->renderInfo->viewMode.GetMode(), kViewModeModeling);
    // With the stage taken out, index 0 is Box's first record, 1 the action window and 2 the
    // hostile record of Box.
    windows.erase(stage);
    EXPECT_EQ(windows[1]->GetWindowKind(), kWindowKindAction);
    EXPECT_EQ(windows[1]->renderInfo->viewKind, 6);
    std::vector<PlacedModelView*> views = {dynamic_cast<PlacedModelView*>(windows[0]),
                                           dynamic_cast<PlacedModelView*>(windows[2])};
    ASSERT_TRUE(views[0] && views[1]);
    const RenderInfo& first = *views[0]->renderInfo;
    EXPECT_EQ(first.viewKind, 2);
    EXPECT_TRUE(first.HasFlag(kRenderWireframe));
    EXPECT_FLOAT_EQ(first.Zoom(), 2);
    EXPECT_FLOAT_EQ(first.panX, -10);
    EXPECT_FLOAT_EQ(first.userViewAngles[1], 45);
    EXPECT_EQ(CMDIChildWnd::FrameOfView(views[0])->geometry(), QRect(10, 10, 320, 240));

    // CurrentView 150 names no camera of a model's view: the front view. Mode 9 leaves the mode,
    // non-finite values keep the view's own, and the huge rectangle is cut to the area.
    const PlacedModelView& hostile = *views[1];
    EXPECT_EQ(hostile.renderInfo->viewKind, 0);
    // A model view's context starts in modeling mode.
    EXPECT_EQ(hostile.renderInfo->viewMode.GetMode(), kViewModeModeling); // as the new view had it
    EXPECT_TRUE(std::isfinite(hostile.zoom[0]) && std::isfinite(hostile.panX[0]));
    EXPECT_TRUE(std::isfinite(hostile.renderInfo->userViewAngles[0]));
    // The frame fills exactly the visible part of the MDI area, starting at its corner.
    EXPECT_EQ(CMDIChildWnd::FrameOfView(&hostile)->geometry(),
              QRect(QPoint(0, 0), main->MdiArea()->viewport()->size()));

    CloseWindows();
    // The answer must be queued before the file is opened, because the message box comes up inside
    // that call.
    script.Press(QMessageBox::Ok); // the file ended early
    ASSERT_TRUE(Open("PlacementsCut.prj"));
    views = StackedViews();
    // Records read before the cut keep their windows.
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->renderInfo->viewKind, 4);
    EXPECT_EQ(views[0]->renderInfo->viewMode.GetMode(), kViewModeBones);
    // The restoring state has to end on this path too, not just when the section is complete.
    EXPECT_FALSE(GetCurrentProject()->IsRestoringWindows());
}

TEST_F(WindowPlacementsTest, StudioComesBackWithItsWindowsAndSavesTheSameBytesAgain) {
    ASSERT_TRUE(Open("Studio.prj"));
    // The settings stand in opening order, which is also the stacking order bottom first, so
    // settings[i] is compared with views[i]. Angle 6 is the view with its own angles, set in the
    // loop for that entry alone.
    struct Setting {
        int angle;
        float zoom, panX, panY;
        bool wireframe;
        QRect place;
    } settings[] = {{0, 2.5f, 10, -4, false, {0, 0, 400, 300}},
                    {6, 0.75f, -3, 7, true, {100, 60, 420, 320}},
                    {4, 1.25f, 0.5f, 0.25f, false, {200, 120, 380, 260}}};
    for (const Setting& setting : settings) {
        PlacedModelView* view = OpenModelWindow(Box());
        view->ChangeViewIndex(setting.angle);
        RenderInfo& context = *view->renderInfo;
        context.SetZoom(setting.zoom);
        context.panX = setting.panX;
        context.panY = setting.panY;
        if (setting.angle == 6)
            context.userViewAngles[0] = 30, context.userViewAngles[1] = -20;
        // Sets or clears the flag outright, so the result does not depend on what a new context
        // starts with.
        if (setting.wireframe)
            context.SetFlags(kRenderWireframe);
        else
            context.ClearFlags(kRenderWireframe);
        CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(view);
        frame->showNormal();
        frame->setGeometry(setting.place);
    }
    const std::string first = SaveAndRead("Studio.prj");
    // Deletes the project with its windows still open, then runs the deferred deletions, so that
    // the three windows counted below are the reopened ones.
    delete GetCurrentProject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(Open("Studio.prj"));
    QApplication::processEvents();
    const std::vector<PlacedModelView*> views = StackedViews();
    ASSERT_EQ(views.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Setting& setting = settings[i];
        const RenderInfo& context = *views[i]->renderInfo;
        EXPECT_EQ(context.viewKind, setting.angle) << i;
        EXPECT_FLOAT_EQ(context.Zoom(), setting.zoom) << i;
        EXPECT_FLOAT_EQ(context.panX, setting.panX) << i;
        EXPECT_FLOAT_EQ(context.panY, setting.panY) << i;
        EXPECT_EQ(context.HasFlag(kRenderWireframe), setting.wireframe) << i;
        EXPECT_EQ(CMDIChildWnd::FrameOfView(views[i])->geometry(), setting.place) << i;
    }
    EXPECT_FLOAT_EQ(views[1]->renderInfo->userViewAngles[1], -20);
    // Saves a picture of the reopened windows when the variable names a folder; the checks do not
    // depend on it.
    if (const char* keep = std::getenv("VESK_KEEP_GRABS"))
        main->grab().save(QString::fromStdString(std::string(keep) + "/reopened.png"));
    // Saved under another name, so equal bytes also mean that the project's own file name is not
    // written into it.
    EXPECT_EQ(SaveAndRead("Again.prj"), first);
}

// Needs no window: the function works on a record and the size of the area alone.
TEST(FramePlacementTest, AStoredRectangleIsKeptMovedOrCutIntoTheArea) {
    const QSize area(800, 600);
    // Size is kept where it fits and the position gives way: 700 to 1000 is 300 wide and 200 past
    // the edge at 800, so left becomes 500. Edges are exclusive, so a rectangle ending at 0, 0 has
    // no part in the area. In the last case the width is 4294967295, more than 32 signed bits
    // hold, and the result is still the whole area.
    const struct {
        std::int32_t left, top, right, bottom;
        std::optional<QRect> expected;
    } cases[] = {
        {10, 20, 310, 220, QRect(10, 20, 300, 200)},      // inside: as stored
        {700, 500, 1000, 800, QRect(500, 300, 300, 300)}, // over the edge: moved in
        {-100, -50, 200, 100, QRect(0, 0, 300, 150)},     // above and left: moved in
        {0, 0, 2000, 100, QRect(0, 0, 800, 100)},         // wider than the area: cut
        {10, 10, 10, 200, std::nullopt},                  // no width
        {10, 200, 300, 100, std::nullopt},                // upside down
        {900, 10, 1000, 100, std::nullopt},               // wholly right of the area
        {-300, -300, 0, 0, std::nullopt},                 // wholly above and left
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, QRect(0, 0, 800, 600)},
    };
    for (const auto& c : cases) {
        WindowPlacementRecord placement;
        placement.left = c.left;
        placement.top = c.top;
        placement.right = c.right;
        placement.bottom = c.bottom;
        // An empty optional equals just another empty one, so a rejected rectangle and one at the
        // origin cannot be confused.
        EXPECT_EQ(PlacementRectInArea(placement, area), c.expected)
            << c.left << " " << c.top << " " << c.right << " " << c.bottom;
    }
}

} // namespace
