// The manipulator base: which handle a point hits, the handles' drawing, the mode commands and
// their updates, the handle under the mouse in the status bar and cursor, and the turn about
// the manipulated object's pivot.
#include "ManipulatorViewFixture.h"

#include "app/CommandModeContainer.h"
#include "app/VeskApp.h"
#include "display/DisplayList.h"
#include "display/GADriver.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/StringIds.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/Manipulator.h"

#include <vector>

namespace {

// Runs a manipulator whose handles, modes and pivot the tests choose, installed in a windowless
// view, so that the shared base behaviour is checked apart from real scene objects. A probe hands
// its placement list on to the one that replaces it, and the view owns whichever is installed.
// Tests feed the view window points, commands or mouse positions and read back the hit handle, the
// mode, the status text, the cursor or the pan. Two static members outlive the probes: the count
// of living ones and the mode last read after a switch.
struct ProbeHandle {
    Vec3 position;
    bool passive;
    int prompt;
};

// A kind of test: handles where it is told, a mode, and forms for translate and scale that
// replace it through the view as every kind does.
class ProbeManipulator : public Manipulator {
public:
    // The handles vector is sized first and then filled in place, so that handles[i] matches
    // placed[i]; the hit tests depend on that order when they turn a hit back into an index.
    ProbeManipulator(CVeskView* owner, int mode, const std::vector<ProbeHandle>& placed)
        : Manipulator(nullptr, owner), mode_(mode), placed_(placed) {
        handles.resize(placed.size());
        handleCount = int(placed.size());
        for (std::size_t i = 0; i < placed.size(); ++i)
            handles[i].Set(this, 32646, 0, placed[i].prompt, placed[i].position, placed[i].passive);
        ++alive;
    }
    ~ProbeManipulator() override { --alive; }

    // The base draws while displayList points at a fresh list, which is then ended and executed.
    // The pointer is cleared before the unique_ptr frees the list, so no stale pointer survives
    // the call.
    void DrawHandles(std::uint32_t drawFlags) override {
        std::unique_ptr<DisplayList> list(GetApp().Driver->NewDisplayList(ViewContext(), 0));
        displayList = list.get();
        list->BeginLines();
        Manipulator::DrawHandles(drawFlags);
        list->End();
        list->Execute();
        displayList = nullptr;
    }
    void OnLButtonDown(std::uint32_t, int, int) override {}
    void OnMouseMove(std::uint32_t, int, int, int) override {}
    void OnLButtonUp(std::uint32_t, int, int) override {}
    int Nudge(int) override { return 1; }
    Matrix34 GetHandleMatrix() const override { return IdentityMatrix(); }
    Matrix34 GetAxisMatrix() const override { return IdentityMatrix(); }
    void GetPivot(Vec3& pivot) const override { pivot = pivotPoint; }
    int GetMode() const override { return mode_; }
    bool CanTranslate() const override { return true; }
    bool CanScale() const override { return true; }
    void SetStandardMode() override { Switch(kManipulatorStandard); }
    void SetTranslateMode() override { Switch(kManipulatorTranslate); }
    void SetScaleMode() override { Switch(kManipulatorScale); }

    // Goes up in the constructor and down in the destructor: 1 after a switch means that the
    // replaced probe was freed and the new one kept.
    static inline int alive = 0;
    // The mode this manipulator had, read after it replaced itself: the view must keep it
    // until the switching call returns.
    static inline int modeReadAfterSwitch = -1;
    Vec3 pivotPoint{0, 0, 0};

private:
    // The replacement gets the same placement list but not pivotPoint, which starts again at the
    // origin. After SwitchTo this probe has been replaced, and reading mode_ is valid only while
    // the view still holds it.
    void Switch(int mode) {
        SwitchTo(new ProbeManipulator(view, mode, placed_));
        modeReadAfterSwitch = mode_;
    }

    int mode_;
    std::vector<ProbeHandle> placed_;
};

class ManipulatorBaseTest : public ManipulatorViewFixture {
protected:
    // The view takes ownership, so the returned pointer is good only until the next Install or
    // mode switch.
    ProbeManipulator* Install(const std::vector<ProbeHandle>& placed) {
        auto* probe = new ProbeManipulator(view.get(), kManipulatorStandard, placed);
        view->SetManipulator(probe);
        return probe;
    }
    CommandUpdate Update(int command) {
        CommandUpdate update;
        update.id = command;
        EXPECT_TRUE(view->HandleUpdate(update));
        return update;
    }
};

struct HitCase {
    const char* what;
    std::vector<ProbeHandle> handles;
    int x, y;
    int expected; // index of the handle hit, -1 for none
};

TEST_F(ManipulatorBaseTest, HitTestTakesTheNearestActiveHandleWithinTheSize) {
    // With a size of 3 a handle at the origin covers window pixels 97 to 103 both ways, so 103, 97
    // hits and 104 misses. Greater depth means nearer: -2 beats -5. In the last case (-150, 120)
    // projects to (100 - 150, 100 - 120) = (-50, -20), and the point (-48, -18) is two pixels off,
    // within reach.
    const HitCase cases[] = {
        {"the greater depth wins", {{{0, 0, -5}, false, -1}, {{0, 0, -2}, false, -1}}, 100, 100, 1},
        {"the earlier at equal depth",
         {{{0, 0, -2}, false, -1}, {{1, 1, -2}, false, -1}},
         100,
         100,
         0},
        {"the size exactly, both ways", {{{0, 0, 0}, false, -1}}, 103, 97, 0},
        {"the size exactly, the other corner", {{{0, 0, 0}, false, -1}}, 97, 103, 0},
        {"one pixel beyond in x", {{{0, 0, 0}, false, -1}}, 104, 100, -1},
        {"one pixel beyond in y", {{{0, 0, 0}, false, -1}}, 100, 96, -1},
        {"a passive handle never", {{{0, 0, 0}, true, -1}}, 100, 100, -1},
        {"a passive handle over an active one",
         {{{0, 0, -9}, false, -1}, {{0, 0, -1}, true, -1}},
         100,
         100,
         0},
        {"negative coordinates", {{{-150, 120, 0}, false, -1}}, -48, -18, 0},
    };
    for (const HitCase& c : cases) {
        ProbeManipulator* probe = Install(c.handles);
        HitBox* hit = view->HitTestManipulators(c.x, c.y, 0);
        const int index = hit ? int(hit - probe->handles.data()) : -1;
        EXPECT_EQ(index, c.expected) << c.what;
        // currentHandle must follow the result on a miss too, where both are null.
        EXPECT_EQ(probe->currentHandle, hit) << c.what;
    }
}

TEST_F(ManipulatorBaseTest, AHandleAtOrBehindThePerspectiveEyeIsNeitherDrawnNorHit) {
    Context().focalFactor = -1;
    struct Case {
        Vec3 position;
        bool placed;
    };
    // In front of the eye at depth -2, (10, 0) lies at window (100 + 10 / 2, 100).
    for (const Case& c :
         {Case{{10, 0, -2}, true}, Case{{10, 0, -0.5f}, false}, Case{{10, 0, 3}, false}}) {
        Install({{c.position, false, -1}});
        EXPECT_EQ(view->HitTestManipulators(105, 100, 0) != nullptr, c.placed) << c.position.z;
        // Emptied before the draw, so that the left edge moves only if this draw put something in
        // the view; a handle that cannot be placed must leave it as it was.
        Context().dirtyRect = kEmptyDirtyRect;
        view->HeadManipulator()->DrawHandles(kDrawHandles);
        EXPECT_EQ(Context().dirtyRect.left != kEmptyDirtyRect.left, c.placed) << c.position.z;
    }
}

TEST_F(ManipulatorBaseTest, ModeCommandsSwitchKindsThroughTheViewAndBack) {
    Install({{{0, 0, 0}, false, -1}});
    ASSERT_EQ(ProbeManipulator::alive, 1);
    struct Step {
        int command;
        int mode;
    };
    // N, N goes to translate and back; S in translate mode goes to scale at once; the standard
    // command returns from any mode.
    const Step steps[] = {{kCommandTranslateMode, kManipulatorTranslate},
                          {kCommandTranslateMode, kManipulatorStandard},
                          {kCommandTranslateMode, kManipulatorTranslate},
                          {kCommandScaleMode, kManipulatorScale},
                          {kCommandScaleMode, kManipulatorStandard},
                          {kCommandScaleMode, kManipulatorScale},
                          {kCommandStandardMode, kManipulatorStandard}};
    int previous = kManipulatorStandard;
    for (const Step& step : steps) {
        EXPECT_TRUE(view->HandleCommand(step.command));
        ASSERT_NE(view->HeadManipulator(), nullptr);
        EXPECT_EQ(view->HeadManipulator()->GetMode(), step.mode) << step.command;
        // The replaced probe reads its own mode after SwitchTo returns: in the first step it still
        // says standard while the head manipulator already says translate.
        EXPECT_EQ(ProbeManipulator::modeReadAfterSwitch, previous);
        EXPECT_EQ(ProbeManipulator::alive, 1) << "the replaced one is gone after the command";
        previous = step.mode;
        for (int command : {kCommandStandardMode, kCommandTranslateMode, kCommandScaleMode}) {
            const CommandUpdate update = Update(command);
            EXPECT_TRUE(update.enabled);
            EXPECT_EQ(update.checked,
                      command == (step.mode == kManipulatorStandard    ? kCommandStandardMode
                                  : step.mode == kManipulatorTranslate ? kCommandTranslateMode
                                                                       : kCommandScaleMode));
        }
        EXPECT_FALSE(Update(kCommandRotateMode).enabled) << "the probe has no rotate form";
    }
    // Edit Mode in edit mode returns the manipulator to standard mode.
    view->HandleCommand(kCommandTranslateMode);
    GetApp().CommandMode.SetMode(kCommandModeEdit);
    view->HandleCommand(kCommandEditMode);
    EXPECT_EQ(view->HeadManipulator()->GetMode(), kManipulatorStandard);
}

TEST_F(ManipulatorBaseTest, WithoutAManipulatorTheCommandsAreDisabledAndInert) {
    view->SetManipulator(nullptr);
    for (int command :
         {kCommandStandardMode, kCommandTranslateMode, kCommandScaleMode, kCommandRotateMode}) {
        const CommandUpdate update = Update(command);
        EXPECT_FALSE(update.enabled) << command;
        EXPECT_FALSE(update.checked) << command;
        view->HandleCommand(command);
    }
    // Runs over the move commands as a range of ids, so kCommandMoveUp to kCommandMoveRight must
    // stay consecutive for the loop to mean them.
    for (int command = kCommandMoveUp; command <= kCommandMoveRight; ++command)
        view->HandleCommand(command);
    EXPECT_EQ(view->HeadManipulator(), nullptr);
    EXPECT_EQ(view->HitTestManipulators(100, 100, 0), nullptr);
}

TEST_F(ManipulatorBaseTest, TheHandleUnderTheMouseShowsItsPromptAndCursor) {
    GetApp().CommandMode.SetMode(kCommandModeEdit);
    // The handles lie at window (100, 100) and (150, 100), so moving lastMouseX alone picks
    // between them, and 10 is out of reach of both.
    Install({{{0, 0, 0}, false, 33124}, {{50, 0, 0}, false, kNoPrompt}});
    const std::string modeText = LoadStringText(kStringCommandModeBase + kCommandModeEdit);

    view->lastMouseX = 100;
    view->lastMouseY = 100;
    EXPECT_TRUE(view->SetModeCursor());
    EXPECT_EQ(host->StatusPaneText(), "Translate object.");
    EXPECT_EQ(view->CursorId(), -32646);

    view->lastMouseX = 150;
    EXPECT_TRUE(view->SetModeCursor());
    EXPECT_EQ(host->StatusPaneText(), modeText) << "prompt -1 shows the mode text";

    host->SetKeyState(true, false);
    view->lastMouseX = 100;
    // A different cursor is set first; with the mouse over the first handle, only Shift keeps
    // SetModeCursor from putting 32646 back.
    view->SetSystemCursor(32512);
    EXPECT_FALSE(view->SetModeCursor()) << "Shift keeps the cursor";
    EXPECT_EQ(view->CursorId(), -32512);
    host->SetKeyState(false, false);

    view->lastMouseX = 10;
    EXPECT_FALSE(view->SetModeCursor());
    EXPECT_EQ(host->StatusPaneText(), modeText);
}

TEST_F(ManipulatorBaseTest, ATurnKeepsThePivotWhereItWasOnTheScreen) {
    ProbeManipulator* probe = Install({{{0, 0, 0}, false, -1}});
    // The pivot lies away from the origin because one at the origin would also stay put under a
    // turn about the origin, and the test could not tell the two apart.
    probe->pivotPoint = Vec3(3, -2, 5);
    auto pivotOnScreen = [this, probe] {
        // Adds the pan to the rotated point, so the pivot counts as still whether the matrix or
        // the pan makes up for the turn.
        Vec3 seen = Context().worldToView.TransformPoint(probe->pivotPoint);
        return Vec2(seen.x + Context().panX, seen.y + Context().panY);
    };
    const Vec2 before = pivotOnScreen();
    view->lastMouseX = 50;
    view->lastMouseY = 50;
    view->BeginTurn();
    // Both steps belong to one turn and are compared with the position before it, so drift that
    // builds up from step to step would show.
    for (auto [x, y] : {std::pair{80, 60}, std::pair{20, 140}}) {
        view->lastMouseX = x;
        view->lastMouseY = y;
        view->TurnStep();
        const Vec2 now = pivotOnScreen();
        EXPECT_NEAR(now.x, before.x, 1e-4f) << x;
        EXPECT_NEAR(now.y, before.y, 1e-4f) << x;
    }
    view->EndTurn();
    EXPECT_NE(Context().viewAngles[0], 0.0f) << "the view did turn";
}

} // namespace
