// A view's commands, status panes, cursors, drags, keys, first update and activation, and what
// the workspace asks of the open views, on real windows off screen.
#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "display/D3DGABuffer.h"
#include "foundation/VeskObject.h"
#include "framework/CControlBar.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMenu.h"
#include "framework/SystemCursors.h"
#include "framework/ViewWindow.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ShellWorkspace.h"
#include "shell/core/ViewContextMenu.h"
#include "shell/core/ViewCursors.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CVeskEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the renders that clear its buffer.
class CountingContext : public ModelRenderInfo {
public:
    void PerFrameHook() override { ++renders; }
    int renders = 0;
};

// Writes down every hook the base calls, in order.
class HookView : public CVeskView {
public:
    HookView() : CVeskView(new CountingContext) {}
    void Create(int width, int height) {
        CreateViewWindow(nullptr);
        GetViewWindow()->resize(width, height);
        GetViewWindow()->show();
    }
    // The cast holds because the constructor handed the base a CountingContext.
    CountingContext& Context() { return *static_cast<CountingContext*>(renderInfo); }

    // The hooks from here on only record and don't call the base. The tests thus see which hook an
    // event reaches, without a pan, zoom or draw changing the view.
    void BeginPan() override { calls.push_back("BeginPan"); }
    void PanStep() override { calls.push_back("PanStep"); }
    void EndPan() override { calls.push_back("EndPan"); }
    void BeginZoomBox() override { calls.push_back("BeginZoomBox"); }
    void ZoomBoxStep() override { calls.push_back("ZoomBoxStep"); }
    void EndZoomBox() override { calls.push_back("EndZoomBox"); }
    void BeginTurn() override { calls.push_back("BeginTurn"); }
    void TurnStep() override { calls.push_back("TurnStep"); }
    void EndTurn() override { calls.push_back("EndTurn"); }
    void ZoomToFit() override { calls.push_back("ZoomToFit"); }
    void ShowFrameNumber() override { calls.push_back("ShowFrameNumber"); }
    void OnDraw() override { calls.push_back("Draw"); }
    // The point goes into the text, so a test can check where the menu would open.
    void ShowContextMenu(int x, int y) override {
        calls.push_back("Menu " + std::to_string(x) + "," + std::to_string(y));
    }
    // The name tells the views apart in tests that use more than one.
    void OnObjectSelected(VeskObject*) override { calls.push_back(name + " selected"); }
    void OnObjectReleased(VeskObject*) override { calls.push_back(name + " released"); }

    std::vector<std::string> calls;
    std::string name;
};

// Serves as a document's root object or as the project's current object, and keeps each command it
// is handed. Returning 1 reports the command as handled.
class CommandObject : public VeskObject {
public:
    int GetTypeId() const override { return 0; }
    int GetDefaultCommand() const override { return defaultCommand; }
    int HandleCommand(int id, int code) override {
        handled.push_back({id, code});
        return 1;
    }
    int defaultCommand = -1;
    std::vector<std::pair<int, int>> handled;
};

// Delivers the event synchronously, so the view has reacted by the time this returns. The held
// buttons and Alt are not taken from here: the tests set them on the host, which the view asks, so
// a move can carry no button and still drive a drag.
void SendMouse(QWidget* window, QEvent::Type type, Qt::MouseButton button, QPoint point) {
    QMouseEvent event(type, QPointF(point), window->mapToGlobal(QPointF(point)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// Sends the key without modifiers. A test that needs Shift held sets it on the host.
void SendKey(QWidget* window, QEvent::Type type, int key) {
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

class ViewCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        FillDefaultSchemeItems();
        InstallApp(&app);
        // Creating and showing the window already runs view code, so the host, the scheme colours
        // and the app are set up before it.
        view.Create(200, 100);
        window = view.GetViewWindow();
    }
    // The app is a member installed by pointer, so it is taken out before the fixture is
    // destroyed.
    void TearDown() override { InstallApp(nullptr); }
    // Asks the view through the update call that also serves menu items, with the pane's id as the
    // command, and reads the text the handler fills in.
    std::string PaneText(int pane) {
        CommandUpdate update;
        update.id = pane;
        EXPECT_TRUE(view.HandleUpdate(update)) << pane;
        return update.text;
    }
    CVeskApp app;
    HookView view;
    ViewWindow* window = nullptr;
};

TEST_F(ViewCommandsTest, StatusPanesShowPanAnglesAndZoomTimes100Truncated) {
    RenderInfo& context = *view.renderInfo;
    context.panX = 12.7f;
    context.panY = -3.9f;
    context.viewAngles[0] = 30.5f;
    context.viewAngles[1] = -45.2f;
    context.viewAngles[2] = 90.9f;
    // The values carry fractions to show the direction of rounding: -3.9 becomes "-3", toward
    // zero, where rounding down would give "-4". The zoom is multiplied first, so 1.5 gives "150".
    context.SetZoom(1.5f);
    const struct {
        int pane;
        const char* text;
    } cases[] = {{kPanePanX, "12"},   {kPanePanY, "-3"},    {kPaneAngle1, "30"},
                 {kPaneAngle3, "90"}, {kPaneAngle2, "-45"}, {kPaneZoom, "150"}};
    for (const auto& c : cases)
        EXPECT_EQ(PaneText(c.pane), c.text) << c.pane;
    // Values no integer holds stop at the ends instead of wrapping.
    context.SetZoom(1e30f);
    // 1e30 times 100 still fits a float but is far beyond the largest int, so the text stops at
    // that int's value.
    EXPECT_EQ(PaneText(kPaneZoom), "2147483647");
    context.panX = -1e30f;
    EXPECT_EQ(PaneText(kPanePanX), "-2147483648");
}

TEST_F(ViewCommandsTest, ModeCommandsSetTheModeItsCursorAndItsCheckMark) {
    const struct {
        int command, mode, cursor;
    } cases[] = {{kCommandMove, kCommandModeMove, kCursorMove},
                 {kCommandZoom, kCommandModeZoom, kCursorZoom},
                 {kCommandTurn, kCommandModeTurn, kCursorTurn}};
    for (const auto& c : cases) {
        ASSERT_TRUE(view.HandleCommand(c.command));
        EXPECT_EQ(app.CommandMode.GetMode(), c.mode);
        EXPECT_EQ(view.CursorId(), c.cursor);
        // The shape only tells that the cursor is one of the program's pictures; which one it is
        // comes from CursorId.
        EXPECT_EQ(window->cursor().shape(), Qt::BitmapCursor);
        // After each command all three items are updated again, so setting one mode must also
        // clear the check marks of the other two.
        for (const auto& other : cases) {
            CommandUpdate update;
            update.id = other.command;
            ASSERT_TRUE(view.HandleUpdate(update));
            EXPECT_EQ(update.checked, other.mode == c.mode) << other.command;
        }
    }
    // Escape goes back to edit mode and the arrow.
    ASSERT_TRUE(view.HandleCommand(kCommandEditMode));
    EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);
    // A system cursor is kept as its negated id, which sets it apart from the program's own
    // positive ids.
    EXPECT_EQ(view.CursorId(), -kSystemCursorArrow);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewCommandsTest, ShiftZFitsTheViewInsteadOfEnteringZoomMode) {
    // The first argument holds Shift down. The host is replaced after SetUp, and the view sees the
    // new state when the command asks for it.
    FreshHost().SetKeyState(true, false);
    ASSERT_TRUE(view.HandleCommand(kCommandZoom));
    EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);
    // The fit is followed by a draw, and the mode stays as it was, so the next left drag is no
    // zoom.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"ZoomToFit", "Draw"}));
}

TEST_F(ViewCommandsTest, CtrlFSelectsTheWholeFrameNumberWhileItsEditIsEnabled) {
    CommandUpdate update;
    update.id = kCommandEditFrameNumber;
    ASSERT_TRUE(view.HandleUpdate(update));
    EXPECT_FALSE(update.enabled); // no main frame, no edit

    // The default profile is shared, so it is cleared before the frame loads and again after it is
    // gone. Nothing stored passes from one test to another.
    DefaultMemoryProfile().Clear();
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->LoadFrame(kMainFrameResource));
    QLineEdit* edit = &frame->GetFrameBar().Edit();
    edit->setText(QStringLiteral("120"));
    ASSERT_TRUE(view.HandleCommand(kCommandEditFrameNumber));
    // With the whole number selected, typing replaces it.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("120"));
    // The earlier update ended with enabled false, so it starts afresh here to show that the
    // handler leaves the item enabled.
    update = CommandUpdate{};
    update.id = kCommandEditFrameNumber;
    view.HandleUpdate(update);
    EXPECT_TRUE(update.enabled);
    edit->setEnabled(false);
    // Here the update is reused with enabled still true, so the handler itself has to turn it off.
    view.HandleUpdate(update);
    EXPECT_FALSE(update.enabled);
    frame.reset();
    DefaultMemoryProfile().Clear();
}

TEST_F(ViewCommandsTest, HandleCursorIdsBelow32001AreOursTheOthersTheSystems) {
    view.SetHandleCursor(kSystemCursorArrow);
    EXPECT_EQ(view.CursorId(), -kSystemCursorArrow);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    // An id of the program's own is kept as it is, while the system arrow above was kept negated.
    view.SetHandleCursor(kCursorZoom);
    EXPECT_EQ(view.CursorId(), kCursorZoom);
    ASSERT_EQ(window->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(window->cursor().pixmap().toImage(), ProgramCursor(kCursorZoom).pixmap().toImage());
    // The system's id sits in the low 16 bits.
    view.SetHandleCursor(0x10000 | kSystemCursorHand);
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);

    // The last row is an id that names none of the listed cursors and falls back to the arrow.
    const struct {
        int id;
        Qt::CursorShape shape;
    } systemCursors[] = {
        {kSystemCursorArrow, Qt::ArrowCursor},  {kSystemCursorIBeam, Qt::IBeamCursor},
        {kSystemCursorWait, Qt::WaitCursor},    {kSystemCursorSizeAll, Qt::SizeAllCursor},
        {kSystemCursorNo, Qt::ForbiddenCursor}, {12345, Qt::ArrowCursor}};
    for (const auto& c : systemCursors)
        EXPECT_EQ(SystemCursorShape(c.id), c.shape) << c.id;
    // Our three cursors differ from each other and from the arrow.
    const QImage zoom = ProgramCursor(kCursorZoom).pixmap().toImage();
    const QImage move = ProgramCursor(kCursorMove).pixmap().toImage();
    const QImage turn = ProgramCursor(kCursorTurn).pixmap().toImage();
    EXPECT_FALSE(zoom.isNull());
    EXPECT_NE(zoom, move);
    EXPECT_NE(move, turn);
    EXPECT_NE(zoom, turn);
    // An unknown id of the program's own also gives the arrow.
    EXPECT_EQ(ProgramCursor(1).shape(), Qt::ArrowCursor);
}

// Each mode runs press, move and release, and the recorded hooks must be that mode's three in
// order. Edit mode stands last with an empty list: the same events start no drag there.
TEST_F(ViewCommandsTest, EachModeDragsWithTheLeftButtonAndEndsInEditMode) {
    const struct {
        int mode;
        std::vector<std::string> calls;
    } cases[] = {{kCommandModeMove, {"BeginPan", "PanStep", "EndPan"}},
                 {kCommandModeZoom, {"BeginZoomBox", "ZoomBoxStep", "EndZoomBox"}},
                 {kCommandModeTurn, {"BeginTurn", "TurnStep", "EndTurn"}},
                 {kCommandModeEdit, {}}};
    for (const auto& c : cases) {
        app.CommandMode.SetMode(c.mode);
        view.calls.clear();
        // The second argument holds the left button down. It has to be set before the press, and
        // it stays set for the move, whose event names no button.
        FreshHost().SetAltAndButtons(false, true, false);
        SendMouse(window, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
        SendMouse(window, QEvent::MouseMove, Qt::NoButton, {20, 15});
        // The last mouse point is kept in each mode, edit mode included.
        EXPECT_EQ(view.lastMouseX, 20);
        // The button is let go on the host before the release event, so the view finds no button
        // held when it handles it.
        FreshHost().SetAltAndButtons(false, false, false);
        SendMouse(window, QEvent::MouseButtonRelease, Qt::LeftButton, {20, 15});
        EXPECT_EQ(view.calls, c.calls) << c.mode;
        // A mode lasts for one drag: the release returns to edit mode.
        EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);
        // A move without a button drives no drag.
        view.calls.clear();
        // The release above ended the mode, so it is set again. The host reports no button now,
        // and that alone must stop the move from calling a step.
        app.CommandMode.SetMode(c.mode);
        SendMouse(window, QEvent::MouseMove, Qt::NoButton, {30, 30});
        EXPECT_TRUE(view.calls.empty()) << c.mode;
    }
}

TEST_F(ViewCommandsTest, TheRightButtonDragsAZoomBoxOnlyInZoomMode) {
    app.CommandMode.SetMode(kCommandModeZoom);
    // The third argument holds the right button down.
    FreshHost().SetAltAndButtons(false, false, true);
    SendMouse(window, QEvent::MouseButtonPress, Qt::RightButton, {10, 10});
    SendMouse(window, QEvent::MouseMove, Qt::NoButton, {40, 30});
    FreshHost().SetAltAndButtons(false, false, false);
    SendMouse(window, QEvent::MouseButtonRelease, Qt::RightButton, {40, 30});
    EXPECT_EQ(view.calls, (std::vector<std::string>{"BeginZoomBox", "ZoomBoxStep", "EndZoomBox"}));

    // Released while the left is still held, the right button ends no zoom box.
    app.CommandMode.SetMode(kCommandModeZoom);
    view.calls.clear();
    // The host still reports the left button, so the right release calls no EndZoomBox, yet the
    // mode goes back to edit.
    FreshHost().SetAltAndButtons(false, true, false);
    SendMouse(window, QEvent::MouseButtonRelease, Qt::RightButton, {40, 30});
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);

    // Alt with the left button drags the box as the right one does; released away from the
    // press, the box reaches the release.
    app.CommandMode.SetMode(kCommandModeZoom);
    FreshHost().SetAltAndButtons(true, true, false);
    SendMouse(window, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
    // No move is sent in between, so the recorded ZoomBoxStep comes from the release itself, which
    // lies 2 pixels from the press in each direction.
    SendMouse(window, QEvent::MouseButtonRelease, Qt::LeftButton, {12, 12});
    EXPECT_EQ(view.calls, (std::vector<std::string>{"BeginZoomBox", "ZoomBoxStep", "EndZoomBox"}));
}

TEST_F(ViewCommandsTest, TheMenuKeyOpensTheMenuAtTheLastMousePointAndShiftResetsTheCursor) {
    // A move without a button starts nothing but still updates the last mouse point, which the
    // menu key then uses because a key event has no position of its own.
    SendMouse(window, QEvent::MouseMove, Qt::NoButton, {33, 44});
    SendKey(window, QEvent::KeyPress, Qt::Key_Menu);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"Menu 33,44"}));

    // The mode is set on the app directly and not through the view's command, so it is the key
    // event that makes the view choose its cursor again.
    app.CommandMode.SetMode(kCommandModeTurn);
    SendKey(window, QEvent::KeyPress, Qt::Key_Shift);
    EXPECT_EQ(view.CursorId(), kCursorTurn);
    app.CommandMode.SetMode(kCommandModeEdit);
    // Releasing a modifier key does the same as pressing one.
    SendKey(window, QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(view.CursorId(), -kSystemCursorArrow);
}

TEST_F(ViewCommandsTest, ADoubleClickRunsTheCurrentObjectsDefaultCommandInViewsThatTakeThem) {
    Project project;
    // The project lives on the stack. At the end both the current object and the current project
    // are cleared, before either is destroyed.
    SetCurrentProject(&project);
    CommandObject object;
    object.defaultCommand = 32903;
    project.SetCurrentObject(&object);

    // The view's window takes no double clicks: the second click is a press.
    SendMouse(window, QEvent::MouseButtonDblClick, Qt::LeftButton, {5, 5});
    // A view takes no double clicks unless acceptsDoubleClicks is set, so the object gets no
    // command here.
    EXPECT_TRUE(object.handled.empty());

    view.acceptsDoubleClicks = true;
    SendMouse(window, QEvent::MouseButtonDblClick, Qt::LeftButton, {6, 7});
    // The object gets its own default command, with 0 as the code.
    EXPECT_EQ(object.handled, (std::vector<std::pair<int, int>>{{32903, 0}}));
    EXPECT_EQ(view.lastMouseX, 6);
    // With Alt held the double click runs nothing, so the count below stays at one.
    FreshHost().SetAltAndButtons(true, true, false);
    SendMouse(window, QEvent::MouseButtonDblClick, Qt::LeftButton, {6, 7});
    EXPECT_EQ(object.handled.size(), 1u);

    project.SetCurrentObject(nullptr);
    SetCurrentProject(nullptr);
}

TEST_F(ViewCommandsTest, TheFirstUpdateBindsTheSceneSetsTheAngleAndZoomAndDraws) {
    CVeskDoc document;
    Chor scene;
    document.scene = &scene;
    document.AddView(&view);
    // Has to be set before the first update, which derives the angles from it: kind 4 gives 90
    // degrees in the first angle.
    view.renderInfo->viewKind = 4; // top
    view.OnInitialUpdate();
    EXPECT_EQ(view.renderInfo->sceneRoot, &scene);
    EXPECT_TRUE(view.renderInfo->HasFlag(kRenderViewChanged));
    EXPECT_EQ(view.renderInfo->viewAngles[0], 90.0f);
    // The fit comes before the draw, so the first picture already has its final zoom.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"ZoomToFit", "Draw"}));

    // While a project restores its window placements, they set angle and zoom.
    Project project;
    SetCurrentProject(&project);
    project.SetRestoringWindows(true);
    view.calls.clear();
    // Cleared so that the check below can only pass if the update binds the scene again, even
    // while windows are being restored.
    view.renderInfo->sceneRoot = nullptr;
    view.OnInitialUpdate();
    EXPECT_EQ(view.renderInfo->sceneRoot, &scene);
    EXPECT_TRUE(view.calls.empty());
    SetCurrentProject(nullptr);
    // The view is a fixture member and outlives the local document, so the two are parted before
    // the document goes.
    document.RemoveView(&view);
}

TEST_F(ViewCommandsTest, ActivationMarksTheViewAndShowsItsFrameNumber) {
    // The arguments are the new state, the view gaining activation and the one losing it.
    view.OnActivateView(true, &view, nullptr);
    EXPECT_TRUE(view.viewFlags & kViewActive);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"ShowFrameNumber"}));
    view.OnActivateView(false, nullptr, &view);
    EXPECT_FALSE(view.viewFlags & kViewActive);
    // Still one call: losing activation leaves the frame number alone.
    EXPECT_EQ(view.calls.size(), 1u);
}

// A document window that places its view's window among widgets of its own, as the channel
// window puts its graph between its rulers.
class NestingFrame : public CMDIChildWnd {
protected:
    // Moves the view's window into a pane and hands the pane to the frame. The frame's client is
    // then not the view's window itself, so activation can't rely on the two being the same
    // widget.
    QWidget* MakeClient(QWidget* viewWindow) override {
        auto* pane = new QWidget;
        viewWindow->setParent(pane);
        return pane;
    }
};

TEST(ViewActivation, FollowsTheActiveDocumentWindowWhereverItsFramePutsTheView) {
    QMdiArea area; // its frames hold the views and delete them with it
    area.resize(400, 300);
    area.show();
    auto* first = new HookView;
    auto* second = new HookView;
    auto* firstFrame = new CMDIChildWnd;
    auto* secondFrame = new NestingFrame;
    firstFrame->CreateView(first);
    secondFrame->CreateView(second);
    area.addSubWindow(firstFrame);
    area.addSubWindow(secondFrame);
    firstFrame->show();
    secondFrame->show();
    // Showing the frames may already have activated one, so the first is made active explicitly to
    // start from a known state.
    area.setActiveSubWindow(firstFrame);
    EXPECT_TRUE(first->viewFlags & kViewActive);
    EXPECT_FALSE(second->viewFlags & kViewActive);
    // Drops what was recorded while the windows were shown, so that the check below sees this
    // activation alone.
    second->calls.clear();
    area.setActiveSubWindow(secondFrame);
    EXPECT_FALSE(first->viewFlags & kViewActive);
    EXPECT_TRUE(second->viewFlags & kViewActive);
    EXPECT_EQ(second->calls, (std::vector<std::string>{"ShowFrameNumber"}));
}

TEST_F(ViewCommandsTest, DocumentsRenderTheViewsOfAModeOrAll) {
    CVeskDoc document;
    HookView other;
    other.Create(100, 60);
    document.AddView(&view);
    document.AddView(&other);
    // Only this view is put in bones mode, so a render limited to that mode must skip the
    // fixture's view.
    other.renderInfo->viewMode.SetMode(kViewModeBones);
    document.RenderViews(nullptr, 1, RenderKind::kWhole, kViewModeBones);
    EXPECT_EQ(view.Context().renders, 0);
    EXPECT_EQ(other.Context().renders, 1);
    // Mode 0 means no limit. The counts add up over both calls, so the bones view is at 2 and the
    // other at 1.
    document.RenderViews(nullptr, 1, RenderKind::kWhole, 0);
    EXPECT_EQ(view.Context().renders, 1);
    EXPECT_EQ(other.Context().renders, 2);
    // Both views leave the document before any of them is destroyed.
    document.RemoveView(&view);
    document.RemoveView(&other);
}

TEST(ViewContextMenu, MarksTheViewsAngleDrawModeAndTheProperties) {
    // The angle items follow the view kind: 32821 + 4 gives 32825 and 32821 + 6 gives 32827. Kind
    // 101 is beyond the seven angles, so none is marked. The shaded and wireframe flags together
    // select an item of their own, not both single ones.
    const struct {
        int viewKind;
        std::uint32_t flags;
        bool properties;
        int angleItem; // 0: none marked
        int drawItem;
    } cases[] = {
        {4, 0, false, 32825, kCommandDrawDefault},
        {0, kRenderShaded, true, 32821, kCommandDrawShaded},
        {101, kRenderWireframe, false, 0, kCommandDrawWireframe},
        {6, kRenderShaded | kRenderWireframe, true, 32827, kCommandDrawShadedWireframe},
    };
    for (const auto& c : cases) {
        CMenu menu(ViewContextMenu());
        CMenu* popup = menu.GetSubMenu(0);
        ASSERT_NE(popup, nullptr);
        ModelRenderInfo view;
        view.viewKind = static_cast<std::int16_t>(c.viewKind);
        view.SetFlags(c.flags);
        MarkViewContextMenu(*popup, view, c.properties);
        // Walks two runs of consecutive ids, seven view angles and four draw modes. Each item is
        // compared both ways, so a second mark within a run fails as well as a missing one.
        for (int first : {kCommandFrontView, kCommandDrawDefault})
            for (int id = first; id < first + (first == kCommandFrontView ? 7 : 4); ++id) {
                QAction* item = popup->FindItem(id);
                ASSERT_NE(item, nullptr) << id;
                EXPECT_EQ(item->isChecked(), id == c.angleItem || id == c.drawItem)
                    << "view " << c.viewKind << " item " << id;
            }
        ASSERT_NE(popup->FindItem(kCommandProperties), nullptr);
        EXPECT_EQ(popup->FindItem(kCommandProperties)->isChecked(), c.properties);
    }
}

TEST(ViewContextMenu, OpensAtTheClickAndSendsTheChoiceToTheViewAndItsDocument) {
    HeadlessHost& host = FreshHost();
    CVeskDoc document;
    CVeskView view(new ModelRenderInfo);
    document.AddView(&view);
    view.CreateViewWindow(nullptr);
    view.GetViewWindow()->resize(200, 100);
    // Kind 2 is the view from the left, which the popup must show as marked.
    view.renderInfo->viewKind = 2;
    QPoint openedAt;
    bool leftMarked = false;
    // The runner takes the place of showing the popup, which would wait for a user. It notes the
    // position and the marks, and the action it returns counts as the choice.
    CMenu::SetPopupRunner([&](QMenu& shown, QPoint at) -> QAction* {
        openedAt = at;
        for (QAction* item : shown.actions()) {
            if (QMenu* below = item->menu())
                for (QAction* angle : below->actions())
                    leftMarked = leftMarked || (angle->isChecked() && angle->text() == "&Left");
            // Returning ends the scan, so the submenu with the angles has to come before this item
            // for its mark to be noticed.
            if (item->text() == "&Properties...")
                return item;
        }
        return nullptr;
    });
    view.ShowContextMenu(30, 40);
    // The runner captures locals of this test by reference, so it is removed before they go out of
    // scope.
    CMenu::SetPopupRunner(nullptr);
    // The click is given in the view's own coordinates, but the popup opens at a screen position.
    EXPECT_EQ(openedAt, view.GetWidget()->mapToGlobal(QPoint(30, 40)));
    EXPECT_TRUE(leftMarked);
    EXPECT_EQ(host.Workspace().PropertiesShown().size(), 1u); // the document's Show Properties
    document.RemoveView(&view);
}

// Through the workspace that engine code calls.
class WorkspaceViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        FillDefaultSchemeItems();
        InstallHostServices(&host);
    }
    // The host is a member installed by pointer, so it is uninstalled before it is destroyed.
    void TearDown() override { InstallHostServices(nullptr); }
    ShellHost host;
};

// A document in the open-document list for as long as this lives.
class OpenDocument {
public:
    // Only a pointer to the document is listed, so the document must outlive this object: declare
    // it first.
    explicit OpenDocument(CVeskDoc& document) : document_(document) {
        GetOpenDocuments().Add(&document_);
    }
    ~OpenDocument() { GetOpenDocuments().Remove(&document_); }
    // A copy would take the same document off the list a second time.
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;

private:
    CVeskDoc& document_;
};

TEST_F(WorkspaceViewsTest, SelectionReachesTheActiveViewFirstAndReleaseEveryView) {
    CommandObject shown, other;
    CVeskDoc holding, elsewhere;
    holding.rootObject = &shown;
    elsewhere.rootObject = &other;
    // The document without the object is opened first, so the right one has to be found by its
    // root object and not by its place in the list.
    OpenDocument openElsewhere(elsewhere);
    OpenDocument openHolding(holding);
    HookView first, active, unrelated;
    first.name = "first";
    active.name = "active";
    unrelated.name = "unrelated";
    holding.AddView(&first);
    holding.AddView(&active);
    elsewhere.AddView(&unrelated);
    // The active view is the second one added, so being first in the document doesn't make it the
    // active one. This call also records the "ShowFrameNumber" seen below.
    active.OnActivateView(true, &active, nullptr);

    host.Workspace().RequestViewsOfObject(shown, WorkspaceHost::ViewRequest::SelectInViews);
    EXPECT_EQ(active.calls, (std::vector<std::string>{"ShowFrameNumber", "active selected"}));
    EXPECT_EQ(first.calls, (std::vector<std::string>{"first selected"}));
    // A selection stays within documents whose root object is the one selected.
    EXPECT_TRUE(unrelated.calls.empty());

    host.Workspace().RequestViewsOfObject(shown, WorkspaceHost::ViewRequest::ReleaseInViews);
    // A release goes to the views of each open document, even one that shows another object.
    EXPECT_EQ(unrelated.calls, (std::vector<std::string>{"unrelated released"}));
    EXPECT_EQ(first.calls.back(), "first released");
    EXPECT_EQ(active.calls.back(), "active released");
    EXPECT_EQ(host.Workspace().ViewRequests().size(), 2u);

    // The views were declared after the documents and are destroyed before them, so they are taken
    // out first.
    holding.RemoveView(&first);
    holding.RemoveView(&active);
    elsewhere.RemoveView(&unrelated);
}

TEST_F(WorkspaceViewsTest, TheDriversReleaseTakesEveryOpenViewsBuffersUntilTheNextSize) {
    // Comes before the view, so that the view's buffers get their pictures from this driver when
    // the window is sized.
    InstalledDisplayDriver driver;
    CVeskDoc document;
    // The release finds the views through the open-document list, so the document has to be on it.
    OpenDocument open(document);
    HookView view;
    document.AddView(&view);
    view.Create(120, 80);
    // The references are kept over the whole test: the buffers lose and regain their pictures but
    // stay the same objects.
    auto& rendered = *static_cast<D3DGABuffer*>(view.renderInfo->renderBuffer);
    auto& clean = *static_cast<D3DGABuffer*>(view.displayBuffer);
    ASSERT_TRUE(rendered.HasPicture());
    ASSERT_TRUE(clean.HasPicture());

    driver.Driver().Release();
    EXPECT_FALSE(rendered.HasPicture());
    EXPECT_FALSE(clean.HasPicture());

    // Starting the driver again is not enough by itself; the buffers are refilled when the window
    // is sized. The width goes from 120 to 130 because Qt sends no resize event for an unchanged
    // size.
    ASSERT_EQ(driver.Driver().Initialize(), 1);
    view.GetViewWindow()->resize(130, 80);
    EXPECT_TRUE(view.renderInfo->HasFlag(kRenderBufferReady));
    EXPECT_TRUE(rendered.HasPicture());
    EXPECT_TRUE(clean.HasPicture());
    document.RemoveView(&view);
}

TEST_F(WorkspaceViewsTest, TheOverlayLetsTheRenderShowWhereTheCleanCopyIsBackground) {
    InstalledDisplayDriver driver;
    HookView view;
    view.Create(100, 60);
    auto& rendered = *static_cast<D3DGABuffer*>(view.renderInfo->renderBuffer);
    auto& clean = *static_cast<D3DGABuffer*>(view.displayBuffer);
    const std::uint32_t scheme = SchemeItemTable()[kSchemeBackground].colour;
    // The scheme keeps red in the lowest byte and the picture keeps blue there, so red and blue
    // change places and the alpha is set to full: 0x00332211 becomes 0xff112233.
    const std::uint32_t background =
        0xff000000u | (scheme & 0xff) << 16 | (scheme & 0xff00) | (scheme >> 16 & 0xff);
    const std::uint32_t drawn = 0xff112233u;
    const std::uint32_t handle = 0xff00ff00u;
    rendered.Picture().Fill({0, 0, rendered.Width(), rendered.Height()}, drawn);
    clean.Picture().Fill({0, 0, clean.Width(), clean.Height()}, background);
    // One marked pixel lies inside the dirty rectangle and one outside it, while the rest of the
    // clean copy is plain background.
    clean.Picture().Row(10)[10] = handle;
    clean.Picture().Row(50)[50] = handle;
    // Spans 5 to 20 in both directions, so (10, 10) and (12, 12) lie inside and (50, 50) outside.
    view.renderInfo->dirtyRect = {5, 20, 5, 20};
    view.OverlayDirtyRect();
    // The clean copy differs from the background here, so its pixel replaces the rendered one.
    EXPECT_EQ(rendered.Picture().Row(10)[10], handle);
    // Inside the rectangle too, but the clean copy is background here, so the render stays.
    EXPECT_EQ(rendered.Picture().Row(12)[12], drawn);
    EXPECT_EQ(rendered.Picture().Row(50)[50], drawn); // outside the dirty rectangle
}

} // namespace
