// The mode containers: hooks on every change, the low 16 bits of a mode, the command mode's
// hooks into the active view and the constraint panels, and a view's layer change.
#include "TestSupport.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Both hooks write into one list, so a test sees their order as well as their arguments.
class RecordingModes : public ModeContainer {
public:
    // The two hooks take their arguments in opposite order: the new mode comes first here, the old
    // one first in OnLeave.
    void OnEnter(int newMode, int oldMode) override {
        calls.push_back("enter " + std::to_string(newMode) + " from " + std::to_string(oldMode));
    }
    void OnLeave(int oldMode, int newMode) override {
        calls.push_back("leave " + std::to_string(oldMode) + " for " + std::to_string(newMode));
    }
    std::vector<std::string> calls;
};

// A project object of a given type code that records its panel refills and the command mode
// they saw.
class PanelObject : public VeskObject {
public:
    // The type code is chosen by each test, so one class can stand for every kind of object that
    // the project tells apart by GetTypeId.
    explicit PanelObject(int typeId) : typeId_(typeId) {}
    int GetTypeId() const override { return typeId_; }
    void FillPropertyPanel(int dialogId) override {
        refills.push_back(dialogId);
        // Taken at the moment of the refill, this shows whether the mode had already changed by
        // then. It needs an installed app.
        modesSeen.push_back(GetApp().CommandMode.GetMode());
    }
    std::vector<int> refills;
    std::vector<int> modesSeen;

private:
    int typeId_;
};

// The app is a member and is installed by address, so it outlives the project made in SetUp and
// must be uninstalled before the fixture goes away.
class ModeContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        InstallApp(&app);
        project = CreateProject("Project1");
        ASSERT_TRUE(project);
    }
    void TearDown() override {
        // The current project is asked for instead of using the member, because one test deletes
        // its project itself and leaves that pointer dangling. The app is still installed while
        // the project's objects are destroyed.
        delete GetCurrentProject();
        InstallApp(nullptr);
    }

    // A panel object of the type, a child of the project and its current object.
    PanelObject* MakeCurrent(int typeId) {
        auto* object = new PanelObject(typeId);
        // Objects of earlier calls stay in the project; only the newest is current. A test can
        // therefore still look at an older one.
        project->AppendChild(object);
        project->SetCurrentObject(object);
        return object;
    }

    HeadlessHost* host = nullptr;
    CVeskApp app;
    Project* project = nullptr;
};

TEST_F(ModeContainerTest, SettingTheSameModeTwiceRunsBothHooksTwice) {
    RecordingModes modes;
    modes.SetMode(5);
    modes.SetMode(5);
    // A container starts at mode 0, and leaving comes before entering. Setting the mode it already
    // has is not skipped.
    EXPECT_EQ(modes.calls, (std::vector<std::string>{"leave 0 for 5", "enter 5 from 0",
                                                     "leave 5 for 5", "enter 5 from 5"}));
}

TEST_F(ModeContainerTest, IsModeComparesTheLow16Bits) {
    RecordingModes modes;
    // 0x10005 keeps only its low half, 5. IsMode cuts its argument in the same way, so 0x70005
    // matches although the high halves differ.
    modes.SetMode(0x10005);
    EXPECT_EQ(modes.GetMode(), 5);
    EXPECT_TRUE(modes.IsMode(5));
    EXPECT_TRUE(modes.IsMode(0x70005));
    EXPECT_FALSE(modes.IsMode(6));
}

TEST_F(ModeContainerTest, TheCommandModeStartsInEditMode) {
    EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);
    EXPECT_TRUE(host->Workspace().CursorModes().empty());
}

TEST_F(ModeContainerTest, LeavingAPickingModeWithoutAConstraintChangesOnlyTheMode) {
    PanelObject* limits = MakeCurrent(61); // a limit constraint picks nothing
    for (int mode : {kCommandModePickTarget, kCommandModePickPath}) {
        app.CommandMode.SetMode(mode);
        app.CommandMode.SetMode(kCommandModeEdit);
    }
    // The same round trip with no current object at all. The limit object is still a child of the
    // project, so its refills can be checked afterwards.
    project->SetCurrentObject(nullptr);
    app.CommandMode.SetMode(kCommandModePickTarget);
    app.CommandMode.SetMode(kCommandModeEdit);
    EXPECT_TRUE(limits->refills.empty());
    EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);
    EXPECT_TRUE(host->Workspace().PropertiesShown().empty());
}

TEST_F(ModeContainerTest, LeavingAPickingModeRefillsTheConstraintsPanel) {
    struct Case {
        int typeId;
        int pickingMode;
        bool refills;
    };
    // Type and picking mode have to fit together. 39 and 45 are the two ends of the one-target
    // range, and 42 lies inside it but does not answer to path picking; 59 answers to path picking
    // only.
    const Case cases[] = {
        {39, kCommandModePickTarget, true}, {45, kCommandModePickTarget, true},
        {59, kCommandModePickTarget, false}, {59, kCommandModePickPath, true},
        {42, kCommandModePickPath, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.typeId);
        PanelObject* constraint = MakeCurrent(item.typeId);
        app.CommandMode.SetMode(item.pickingMode);
        app.CommandMode.SetMode(kCommandModeEdit);
        if (item.refills) {
            // One refill for two changes of mode: entering the picking mode leaves the panel
            // alone.
            EXPECT_EQ(constraint->refills, std::vector<int>{-1});
            EXPECT_EQ(constraint->modesSeen, std::vector<int>{0}); // no longer picking
        } else {
            EXPECT_TRUE(constraint->refills.empty());
        }
    }
}

TEST_F(ModeContainerTest, ProjectAnswersItsCurrentConstraintByTypeCode) {
    EXPECT_EQ(project->GetCurrentOneTargetConstraint(), nullptr);
    EXPECT_EQ(project->GetCurrentPathConstraint(), nullptr);
    // 38 and 46 lie just outside the one-target range of 39 to 45, and its ends are tried too. 59
    // is the one code here taken for a path constraint, and 61 and 63 are neither.
    for (int typeId : {38, 39, 44, 45, 46, 59, 61, 63}) {
        PanelObject* object = MakeCurrent(typeId);
        bool oneTarget = typeId >= 39 && typeId <= 45;
        EXPECT_EQ(project->GetCurrentOneTargetConstraint(), oneTarget ? object : nullptr)
            << typeId;
        EXPECT_EQ(project->GetCurrentPathConstraint(), typeId == 59 ? object : nullptr) << typeId;
    }
}

TEST_F(ModeContainerTest, TheActiveViewHooksRunOnlyWithAMainFrame) {
    // The same kind of change is first made without a main frame, so the records below can come
    // only from the second half.
    app.CommandMode.SetMode(kCommandModeClickControlPoints);
    app.CommandMode.SetMode(kCommandModeEdit);
    EXPECT_TRUE(host->Workspace().CursorModes().empty());
    EXPECT_EQ(host->Workspace().AddLockEnds(), 0);

    host->SetHasMainFrame(true);
    app.CommandMode.SetMode(kCommandModeClickControlPoints);
    app.CommandMode.SetMode(kCommandModeZoom);
    // Each mode entered is recorded in order, while the two changes together end the add lock only
    // once.
    EXPECT_EQ(host->Workspace().CursorModes(),
              (std::vector<int>{kCommandModeClickControlPoints, kCommandModeZoom}));
    EXPECT_EQ(host->Workspace().AddLockEnds(), 1);
}

TEST_F(ModeContainerTest, TheModePromptFollowsTheCommandMode) {
    app.CommandMode.SetMode(kCommandModeTurn);
    // The prompt is asked for explicitly after each change; the function reads the mode from the
    // installed app.
    ShowModeStatusText();
    EXPECT_EQ(host->StatusPaneText(), "Left drag to turn view; [Ctrl] to roll view.");
    // A mode without a text of its own shows the prompt of the command that enters it: the
    // constraint pages' pick button says what a click picks.
    const char* const kPickPrompt = "Left click the target in a view: a bone by its line or "
                                    "joints, or by the surface of the model over it; a path by "
                                    "its line.";
    const std::pair<int, const char*> borrowed[] = {
        {kCommandModeStrideLength, "Enter Mark Stride Length mode."},
        {kCommandModePickTarget, kPickPrompt},
        {kCommandModePickPath, kPickPrompt},
    };
    for (const auto& [mode, prompt] : borrowed) {
        app.CommandMode.SetMode(mode);
        ShowModeStatusText();
        EXPECT_EQ(host->StatusPaneText(), prompt) << mode;
    }
}

// Every number a command mode may hold, not only the modes the program names, shows a prompt of
// its own or none: never the string loader's message for a missing text.
TEST_F(ModeContainerTest, NoModeShowsAMissingString) {
    for (int mode = 0; mode <= 64; ++mode) {
        // A marker set anew each round, so that the text of the previous mode cannot pass for this
        // one's. A mode without a prompt may leave it standing, but one with a prompt id has to
        // replace it.
        host->SetStatusPaneText("before");
        app.CommandMode.SetMode(mode);
        ShowModeStatusText();
        const std::string shown = host->StatusPaneText();
        EXPECT_EQ(shown.find("Error Loading String"), std::string::npos) << mode << ": " << shown;
        EXPECT_EQ(shown.find('\n'), std::string::npos) << mode << ": " << shown;
        EXPECT_FALSE(shown.empty()) << mode;
        if (CommandModePromptId(mode)) {
            EXPECT_NE(shown, "before") << mode;
        }
    }
}

TEST_F(ModeContainerTest, ChangingAViewsLayerDeselectsTheCurrentObject) {
    PanelObject* bone = MakeCurrent(75);
    // Set by hand, so that the check below sees the flag being cleared and not one that was never
    // there.
    bone->SetFlags(ObjectFlags::Selected);
    ModelRenderInfo view;
    view.viewMode.SetMode(kViewModeBones);
    EXPECT_EQ(view.viewMode.GetMode(), kViewModeBones);
    EXPECT_EQ(project->GetCurrentObject(), nullptr);
    EXPECT_FALSE(bone->HasFlags(ObjectFlags::Selected));
    // The property window is told once, with null, that nothing is selected any more.
    EXPECT_EQ(host->Workspace().PropertiesShown(), std::vector<VeskObject*>{nullptr});

    // Without a project the layer still changes.
    delete project;
    // The member project dangles from here on and must not be used again in this test.
    view.viewMode.SetMode(kViewModeModeling);
    EXPECT_EQ(view.viewMode.GetMode(), kViewModeModeling);
}

} // namespace
