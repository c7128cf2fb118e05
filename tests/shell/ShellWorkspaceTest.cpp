// The workspace that engine code calls, answered by the open documents and their views.
#include "PlainObject.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/VeskObject.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ShellWorkspace.h"
#include "shell/frame/CMainFrame.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks that the calls engine code makes on the workspace reach the open documents, their views
// and the main frame's caption. The fixture installs a ShellHost before each test, so
// Host().Workspace() is answered by the shell. Tests put documents into the shared open-documents
// list or mark an object modified, then read draw counters, the list, the title count or the
// caption. Locals registered by address are taken out again before they go out of scope.
class CountingView : public CVeskView {
public:
    void OnDraw() override { ++draws; }
    int draws = 0;
};

class DependentDoc : public CVeskDoc {
public:
    bool DependsOnObject(const VeskObject* object) override { return object == dependsOn; }
    const VeskObject* dependsOn = nullptr;
};

class ShellWorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        InstallHostServices(&host);
    }
    void TearDown() override { InstallHostServices(nullptr); }
    ShellHost host;
};

TEST_F(ShellWorkspaceTest, EngineRedrawsReachTheViewsOfTheDocumentsShowingTheObject) {
    PlainObject model, other;
    CVeskDoc showing, notShowing;
    showing.rootObject = &model;
    notShowing.rootObject = &other;
    auto* drawn = new CountingView;
    auto* notDrawn = new CountingView;
    // The test keeps the pointers and deletes the views itself, after their documents have left
    // the list.
    showing.AddView(drawn);
    notShowing.AddView(notDrawn);
    GetOpenDocuments().Add(&showing);
    GetOpenDocuments().Add(&notShowing);

    WorkspaceHost& workspace = Host().Workspace();
    const std::vector<CVeskDoc*> documents = workspace.DocumentsShowing(model);
    EXPECT_EQ(documents, std::vector<CVeskDoc*>{&showing});
    workspace.RedrawViews(documents);
    EXPECT_EQ(drawn->draws, 1);
    EXPECT_EQ(notDrawn->draws, 0);
    workspace.RepaintAllViews(); // views without windows are skipped

    GetOpenDocuments().Remove(&showing);
    GetOpenDocuments().Remove(&notShowing);
    delete drawn;
    delete notDrawn;
}

TEST_F(ShellWorkspaceTest, DependentDocumentsCloseWithTheirObject) {
    PlainObject action;
    // Created with new, unlike the staying document, because it is the one to be closed; the test
    // leaves its pointer alone after the call.
    auto* dependent = new DependentDoc;
    dependent->dependsOn = &action;
    CVeskDoc staying;
    GetOpenDocuments().Add(dependent);
    GetOpenDocuments().Add(&staying);
    Host().Workspace().CloseDependentDocuments(action);
    EXPECT_EQ(GetOpenDocuments().Head(), &staying);
    EXPECT_EQ(staying.nextOpenDocument, nullptr);
    GetOpenDocuments().Remove(&staying);
}

TEST_F(ShellWorkspaceTest, MarkingAnObjectModifiedTwiceRefreshesTheTitlesOnce) {
    PlainObject object;
    // The count follows changes of state, not calls: the first SetModified takes it to 1, the
    // second leaves it there, and the first ClearModified takes it to 2.
    object.SetModified();
    object.SetModified();
    EXPECT_EQ(host.Workspace().TitleUpdates(), 1);
    object.ClearModified();
    object.ClearModified();
    EXPECT_EQ(host.Workspace().TitleUpdates(), 2);
}

TEST_F(ShellWorkspaceTest, AnObjectMarkedModifiedPutsTheMarkInTheMainFramesCaption) {
    DefaultMemoryProfile().Clear();
    CVeskApp app;
    InstallApp(&app);
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->LoadFrame(kMainFrameResource));
    Project project;
    project.SetName("/projects/Studio.prj");
    SetCurrentProject(&project);
    PlainObject object;
    object.SetModified();
    EXPECT_EQ(frame->windowTitle().toStdString(), "Vesk 3D Animation - Studio *");
    // The project is uninstalled first, then the frame is destroyed while the application is still
    // installed.
    SetCurrentProject(nullptr);
    frame.reset();
    InstallApp(nullptr);
    DefaultMemoryProfile().Clear();
}

} // namespace
