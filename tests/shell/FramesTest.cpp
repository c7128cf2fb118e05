// Document windows in the main frame off screen: captions with window numbers, view angles and
// modified marks, closing, the route a command takes through the frames, menus by resource id
// with their update handlers, and keys bound to commands.
#include "PlainObject.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/VeskObject.h"
#include "framework/Accelerators.h"
#include "framework/CMenu.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CVeskEdit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks document windows inside a real main frame: their captions and closing, and the commands,
// notifications, menus and keys that pass through the frame. The fixture installs an application,
// loads the frame and offers OpenDocument and OpenWindow, which link a document into the open list
// and give it a view in a child window. RootDoc only stores the time it is given, so whatever the
// bar shows afterwards is the bar's own doing. Menu tests mostly need no window and hand a
// CommandRoute straight to the menu. Targets and popup runners that refer to a test's locals have
// to be detached before the test ends.
class RootDoc : public CVeskDoc {
public:
    explicit RootDoc(VeskObject* root) { rootObject = root; }
    void SetTime(float frame) override { time = frame; }
    float time = 0;
};

// Records what its tip shows when a tip is asked for.
class TipRecordingButton : public QToolButton {
public:
    std::string shown;

protected:
    // The tip is read when the request arrives, so it shows whatever was put there on the way.
    // Returning true ends the event here and no real tip window opens.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            shown = toolTip().toStdString();
            return true;
        }
        return QToolButton::event(event);
    }
};

// A command target that answers every command by noting its own name.
class NamedTarget : public CommandTarget {
public:
    NamedTarget(std::string name, std::vector<std::string>& heard) {
        // The name is copied because the handler outlives the constructor's argument, while
        // `heard` is shared by reference and must outlive the target.
        OnCommandRange(1, 9, [name, &heard](int) { heard.push_back(name); });
    }
};

class FramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        // Stored settings are dropped before the frame loads, so no test inherits the layout or
        // modes of another.
        DefaultMemoryProfile().Clear();
        InstallApp(&app);
        main = std::make_unique<CMainFrame>();
        ASSERT_TRUE(main->LoadFrame(kMainFrameResource));
        main->resize(800, 600);
        main->show();
    }
    void TearDown() override {
        // Closing documents removes their windows from the main frame, so the frame has to go
        // after them.
        CloseAllDocuments();
        main.reset();
        InstallApp(nullptr);
        DefaultMemoryProfile().Clear();
    }
    RootDoc* OpenDocument(const std::string& title) {
        // Every document of a test shares the fixture's root, so a change marked below that root
        // concerns all of them.
        auto* document = new RootDoc(&root);
        document->SetTitle(title);
        GetOpenDocuments().Add(document);
        return document;
    }
    // A new window on the document, its view looking from `viewKind`.
    CChildFrame* OpenWindow(CVeskDoc& document, int viewKind) {
        auto* view = new CVeskView(new ModelRenderInfo);
        // Set before the view joins a document or a window, so the very first caption already
        // names the right angle.
        view->renderInfo->viewKind = static_cast<std::int16_t>(viewKind);
        document.AddView(view);
        auto* frame = new CChildFrame;
        frame->CreateView(view);
        main->AddChildFrame(frame);
        return frame;
    }
    std::string Caption(const CChildFrame* frame) { return frame->windowTitle().toStdString(); }

    CVeskApp app;
    PlainObject root;
    std::unique_ptr<CMainFrame> main;
};

TEST_F(FramesTest, CaptionsShowWindowNumberViewAngleAndModifiedMark) {
    RootDoc* robot = OpenDocument("Robot");
    CChildFrame* first = OpenWindow(*robot, 0);
    // A document with a single window carries no window number.
    EXPECT_EQ(Caption(first), "Robot [Front]");
    CChildFrame* second = OpenWindow(*robot, 4);
    EXPECT_EQ(Caption(second), "Robot:2 [Top]");
    // With a second window open the first needs a number too, and rebuilding its caption turns
    // "Robot" into "Robot:1".
    first->OnUpdateFrameTitle(true);
    EXPECT_EQ(Caption(first), "Robot:1 [Front]");

    PlainObject part; // leaves the root as it goes
    root.AddChildQuiet(&part);
    // The flag sits on a child and not on the root, so the mark has to be found by looking below
    // the document's root.
    part.SetFlags(ObjectFlags::Modified);
    // The mark belongs to the document, so refreshing the titles puts it on both of its windows.
    main->UpdateFrameTitles();
    EXPECT_EQ(Caption(second), "Robot:2 [Top] *");
    EXPECT_EQ(Caption(first), "Robot:1 [Front] *");

    // The main frame's caption follows the active window's document.
    EXPECT_EQ(main->windowTitle().toStdString(), "Vesk 3D Animation -  - Robot");
}

TEST_F(FramesTest, ViewKindsNameTheirAngleCameraOrLight) {
    // The values probe the edges of the ranges: 7 up to 199 read as a camera, 200 and above as a
    // light.
    const struct {
        int kind;
        const char* text;
    } cases[] = {{0, " [Front]"},    {1, " [Back]"},     {2, " [Left]"},      {3, " [Right]"},
                 {4, " [Top]"},      {5, " [Bottom]"},   {6, " [Birds Eye]"}, {7, " [Camera]"},
                 {100, " [Camera]"}, {199, " [Camera]"}, {200, " [Light]"},   {250, " [Light]"}};
    for (const auto& c : cases)
        EXPECT_EQ(ViewKindCaption(c.kind), c.text) << c.kind;
    // A view through a camera or light names it.
    EXPECT_EQ(ViewKindCaption(101, "Shortcut to Camera2"), " [Camera: Shortcut to Camera2]");
    EXPECT_EQ(ViewKindCaption(200, "Key"), " [Light: Key]");
    // A fixed angle ignores the name it is given.
    EXPECT_EQ(ViewKindCaption(4, "Key"), " [Top]");

    RootDoc* scene = OpenDocument("Scene");
    // Kind 101 with no camera named gives the plain word.
    EXPECT_EQ(Caption(OpenWindow(*scene, 101)), "Scene [Camera]");
}

TEST_F(FramesTest, ANewPathNameReachesTheTabAtOnce) {
    RootDoc* document = OpenDocument("Untitled");
    CChildFrame* frame = OpenWindow(*document, 2);
    document->SetPathName("/models/Robot.mdl", false);
    // No title refresh is called here: setting the path alone has to change the title to the file
    // name and rebuild the caption.
    EXPECT_EQ(Caption(frame), "Robot.mdl [Left]");
}

TEST_F(FramesTest, ClosingTheLastWindowClosesItsDocument) {
    RootDoc* document = OpenDocument("Robot");
    CChildFrame* first = OpenWindow(*document, 0);
    OpenWindow(*document, 1);
    first->close();
    // Closed windows are deleted later by a posted event. No event loop runs in the test, so the
    // deletion is delivered by hand before the windows are counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main->ChildFrames().size(), 1u);
    // One window is left, so the document stays open and only its list of views gets shorter.
    EXPECT_EQ(GetOpenDocuments().Head(), document);
    EXPECT_EQ(document->GetViews().size(), 1u);

    // Fetched from the frame again, as the test kept no pointer to the second window.
    main->ChildFrames().front()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->ChildFrames().empty());
    // The document closed along with its last window, so `document` must not be used from here on.
    EXPECT_EQ(GetOpenDocuments().Head(), nullptr);
}

TEST_F(FramesTest, AClosingDocumentTakesItsWindows) {
    RootDoc* document = OpenDocument("Robot");
    OpenWindow(*document, 0);
    OpenWindow(*document, 3);
    // The other direction: here the document is closed and its windows have to follow.
    document->OnCloseDocument();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->ChildFrames().empty());
}

TEST_F(FramesTest, TheActiveViewsModeIsAskedThroughTheFrame) {
    // Without an active view the answer is false for the mode asked, not a failure.
    EXPECT_FALSE(main->IsActiveViewMode(kViewModeModeling));
    RootDoc* document = OpenDocument("Robot");
    CChildFrame* frame = OpenWindow(*document, 0);
    // The cast holds because OpenWindow puts only CVeskView objects into its windows.
    auto* view = static_cast<CVeskView*>(frame->GetActiveView());
    view->renderInfo->viewMode.SetMode(kViewModeBones);
    EXPECT_TRUE(main->IsActiveViewMode(kViewModeBones));
    EXPECT_FALSE(main->IsActiveViewMode(kViewModeModeling));
}

TEST_F(FramesTest, MovingAWindowTellsItsViewWhereItIs) {
    RootDoc* document = OpenDocument("Robot");
    main->SetWorkbookMode(false);
    CChildFrame* frame = OpenWindow(*document, 0);
    frame->move(40, 30);
    auto* view = static_cast<CVeskView*>(frame->GetActiveView());
    // The expected point is the top left corner of the view's own widget in screen coordinates,
    // not that of the window around it, so the window's border and caption count.
    const QPoint corner = view->GetWidget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(view->renderInfo->screenX, corner.x());
    EXPECT_EQ(view->renderInfo->screenY, corner.y());
}

TEST_F(FramesTest, CommandsTravelViewDocumentFrameMainFrameApplication) {
    std::vector<std::string> heard;
    NamedTarget view("view", heard), document("document", heard), frame("frame", heard),
        mainFrame("main frame", heard), application("application", heard);
    // Each row leaves out the targets before it: the first one left answers.
    const std::vector<CommandTarget*> targets = {&view, &document, &frame, &mainFrame,
                                                 &application};
    const char* const names[] = {"view", "document", "frame", "main frame", "application"};
    // With `skip` at 2 the route is null, null, frame, main frame, application, and "frame" alone
    // must answer. A single entry in `heard` also proves that the targets behind it did not handle
    // the command.
    for (std::size_t skip = 0; skip < targets.size(); ++skip) {
        std::vector<CommandTarget*> along(5, nullptr);
        for (std::size_t i = skip; i < targets.size(); ++i)
            along[i] = targets[i];
        heard.clear();
        EXPECT_TRUE(CommandRoute(along[0], along[1], along[2], along[3], along[4]).Dispatch(5));
        EXPECT_EQ(heard, std::vector<std::string>{names[skip]});
    }

    // Through real frames: the active window's view answers first, then its document.
    RootDoc* robot = OpenDocument("Robot");
    CChildFrame* window = OpenWindow(*robot, 0);
    main->SetApplicationTarget(&application);
    int reached = 0;
    // The handlers overlap in steps: 7 is on the view and the document, 8 on the document and the
    // window, 9 on the window only. Each id so tests one place on the route, and the application,
    // which takes 1 to 9, must not be heard for any of them.
    window->GetActiveView()->OnCommand(7, [&] { reached = 1; });
    robot->OnCommand(7, [&] { reached = 2; });
    robot->OnCommand(8, [&] { reached = 2; });
    window->OnCommand(8, [&] { reached = 3; });
    window->OnCommand(9, [&] { reached = 3; });
    heard.clear();
    const int expected[] = {1, 2, 3};
    for (int id : {7, 8, 9}) {
        reached = 0;
        EXPECT_TRUE(main->SendCommand(id));
        // Ids 7, 8 and 9 map to entries 0, 1 and 2 of `expected`.
        EXPECT_EQ(reached, expected[id - 7]) << id;
    }
    // This id lies outside the named targets' range, so it adds nothing to `heard`. The effect
    // shows in the installed application's key mode.
    EXPECT_TRUE(main->SendCommand(kCommandKeyScene));
    EXPECT_EQ(app.GetKeyMode(), kKeyModeScene);
    // None of the handlers added above takes 4, so it travels on to the application target.
    // `heard` was last cleared before the loop, so its one entry also shows that 7 to 9 stopped
    // earlier.
    EXPECT_TRUE(main->SendCommand(4));
    EXPECT_EQ(heard, std::vector<std::string>{"application"});
    // The target is a local of this test, while the main frame lives on until TearDown.
    main->SetApplicationTarget(nullptr);

    // The property tabs' notification: the document answers while a window is active.
    EXPECT_TRUE(main->SendNotify(kControlPropertyTabs, kNotifyTabSelectionChange));
    // The same control with another notification code finds no one to answer.
    EXPECT_FALSE(main->SendNotify(kControlPropertyTabs, 0));
}

TEST_F(FramesTest, TypedFrameNumbersReadTheirLeadingWholeNumber) {
    // Leading spaces and a plus sign are accepted and reading stops at the first other character,
    // so "30abc" gives 30. A number too large for an int gives 1 and not the largest int, while
    // 2147483647 still fits and is kept.
    const struct {
        const char* text;
        int frame;
    } cases[] = {
        {"12", 12}, {"  7", 7}, {"+5", 5},  {"30abc", 30},      {"0", 1},
        {"-4", 1},  {"", 1},    {"abc", 1}, {"99999999999", 1}, {"2147483647", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(TypedFrameNumber(c.text), c.frame) << c.text;
}

TEST_F(FramesTest, TheFrameNumberEditSetsTheActiveDocumentsTime) {
    CVeskEdit* edit = &main->GetFrameBar().Edit();
    // With no active document there is no one to take the time, so the notification goes
    // unanswered.
    EXPECT_FALSE(main->SendNotify(kCommandFrameNumber, kNotifyKillFocus));

    // A view without a time of its own leaves the workspace's frame as it becomes active.
    main->GetFrameBar().SetFrame(7);
    RootDoc* document = OpenDocument("Robot");
    OpenWindow(*document, 0);
    // RootDoc never writes to the bar, so the 7 set beforehand must still stand after the window
    // has become active.
    EXPECT_EQ(edit->text(), "7");
    edit->setText("24");
    // Setting the text and sending the notification stands in for typing and leaving the edit, so
    // no keyboard focus is needed.
    EXPECT_TRUE(main->SendNotify(kCommandFrameNumber, kNotifyKillFocus));
    EXPECT_EQ(document->time, 24.0f);
    edit->setText("none");
    main->SendNotify(kCommandFrameNumber, kNotifyKillFocus);
    // Text without a number gives frame 1, as it does when typed.
    EXPECT_EQ(document->time, 1.0f);
}

TEST_F(FramesTest, ControlsOfABarTakeTheirTipFromTheFrame) {
    auto* button = new TipRecordingButton;
    CControlBar::SetControlId(button, kCommandMakeKeyframe);
    // The bar becomes the button's parent and so its owner, which is why the test never deletes
    // it.
    button->setParent(&main->FrameBar());
    EXPECT_EQ(main->FrameBar().GetDlgItem(kCommandMakeKeyframe), button);
    QHelpEvent request(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2));
    // Sent directly and not posted, so the handler has finished when `shown` is read, and the
    // event can live on the stack.
    QApplication::sendEvent(button, &request);
    // The test gives the button no tip, only a command id, so the text must have been looked up
    // from that id.
    EXPECT_EQ(button->shown, "Make Keyframe");
}

TEST_F(FramesTest, MenusComeFromTheirResourceWithPromptsAndUpdates) {
    // An unknown resource gives null, not an empty menu.
    EXPECT_EQ(CMenu::LoadMenu(9999), nullptr);
    std::unique_ptr<CMenu> menu = CMenu::LoadMenu(kMainFrameResource);
    ASSERT_TRUE(menu);
    CMenu* file = menu->GetSubMenu(0);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetQMenu()->title().toStdString(), "&File");
    // The search starts at the top menu and has to reach into the popups.
    QAction* open = menu->FindItem(kCommandFileOpen);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->statusTip().toStdString(), "Open an existing document");
    EXPECT_EQ(open->toolTip().toStdString(), "Open");
    // An id that no item has gives null, and marking it gives false. Neither is an error.
    EXPECT_EQ(menu->FindItem(4242), nullptr);
    EXPECT_FALSE(menu->CheckMenuItem(4242, true));

    // Update handlers decide enabling, checks and texts; a command no one answers is disabled.
    CommandTarget target;
    target.OnUpdate(kCommandFileOpen, [](CommandUpdate& update) { update.Enable(false); });
    target.OnUpdate(kCommandWorkbookMode, [](CommandUpdate& update) { update.SetCheck(true); });
    target.OnUpdate(kCommandFileNew, [](CommandUpdate& update) { update.SetText("&Fresh"); });
    // A command handler without an update handler is enough to enable an item. About, which has
    // neither, is greyed.
    target.OnCommand(kCommandAppExit, [] {});
    // The target takes the main frame's place, and the other four places are empty.
    menu->UpdateItems(CommandRoute(nullptr, nullptr, nullptr, &target, nullptr));
    EXPECT_FALSE(open->isEnabled());
    EXPECT_TRUE(menu->FindItem(kCommandWorkbookMode)->isChecked());
    EXPECT_EQ(menu->FindItem(kCommandFileNew)->text().toStdString(), "&Fresh");
    EXPECT_TRUE(menu->FindItem(kCommandAppExit)->isEnabled());
    EXPECT_FALSE(menu->FindItem(kCommandAppAbout)->isEnabled());

    // A command on two items updates both.
    const MenuTemplate twice = {MenuPopup("A", {MenuCommand("Open", kCommandFileOpen)}),
                                MenuPopup("B", {MenuCommand("Open too", kCommandFileOpen)})};
    CMenu both(twice);
    // `target` still disables Open, so both popups must show it greyed. Stopping at the first item
    // found would leave the second enabled.
    both.UpdateItems(CommandRoute(nullptr, nullptr, nullptr, &target, nullptr));
    EXPECT_FALSE(both.GetSubMenu(0)->FindItem(kCommandFileOpen)->isEnabled());
    EXPECT_FALSE(both.GetSubMenu(1)->FindItem(kCommandFileOpen)->isEnabled());
}

TEST_F(FramesTest, RadioItemsMarkOneOfTheirRange) {
    const MenuTemplate items = {
        MenuPopup("View", {MenuCommand("Front", 32821), MenuCommand("Back", 32822),
                           MenuCommand("Left", 32823), MenuSeparator(),
                           MenuCommand("Properties...", 32861)})};
    CMenu menu(items);
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_TRUE(popup);
    // The separator counts as an item: three angles, the separator and Properties.
    EXPECT_EQ(popup->GetMenuItemCount(), 5);
    // The first position holds a command and not a popup, so there is no submenu to return.
    EXPECT_EQ(popup->GetSubMenu(0), nullptr);
    EXPECT_TRUE(popup->CheckMenuRadioItem(32821, 32823, 32822));
    // The arguments are the first id, the last id and the one to mark. The second call must take
    // the mark from 32822 as it gives it to 32823.
    EXPECT_TRUE(popup->CheckMenuRadioItem(32821, 32823, 32823));
    const bool marks[] = {false, false, true};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(popup->FindItem(32821 + i)->isChecked(), marks[i]) << i;
    // Lies outside the range, so the radio calls leave it alone.
    EXPECT_FALSE(popup->FindItem(32861)->isChecked());
    EXPECT_TRUE(popup->CheckMenuItem(32861, true));
    EXPECT_TRUE(popup->FindItem(32861)->isChecked());
    EXPECT_TRUE(popup->EnableMenuItem(32821, false));
    EXPECT_FALSE(popup->FindItem(32821)->isEnabled());
}

TEST_F(FramesTest, APopupSendsTheChosenCommandAlongItsRoute) {
    const MenuTemplate items = {
        MenuPopup("View", {MenuCommand("Front", 32821), MenuCommand("Back", 32822)})};
    CMenu menu(items);
    CMenu* popup = menu.GetSubMenu(0);
    CommandTarget view;
    int sent = 0;
    view.OnCommandRange(32821, 32827, [&sent](int id) { sent = id; });
    QPoint openedAt;
    // Replaces the real popup, which would wait for a user. This runner notes where the menu was
    // opened and picks the second action, Back.
    CMenu::SetPopupRunner([&openedAt](QMenu& shown, QPoint at) {
        openedAt = at;
        return shown.actions().at(1);
    });
    const CommandRoute route(&view, nullptr, nullptr, nullptr, nullptr);
    // The chosen id is returned and also sent along the route, so both are checked.
    EXPECT_EQ(popup->TrackPopupMenu(QPoint(40, 50), route), 32822);
    EXPECT_EQ(sent, 32822);
    EXPECT_EQ(openedAt, QPoint(40, 50));

    // Closed without a choice: nothing is sent.
    sent = 0;
    // Null from the runner means that the menu was dismissed, which comes back as 0.
    CMenu::SetPopupRunner([](QMenu&, QPoint) -> QAction* { return nullptr; });
    EXPECT_EQ(popup->TrackPopupMenu(QPoint(0, 0), route), 0);
    EXPECT_EQ(sent, 0);
    // The runner is set for all menus, and the first one referred to a local of this test, so none
    // is left installed.
    CMenu::SetPopupRunner(nullptr);
}

TEST_F(FramesTest, AnUpdateHandlerMayRebuildItsItems) {
    // As the recent-file entries do: the list's entries in place of the placeholder, and the
    // placeholder back, disabled, when the list is empty.
    std::vector<std::string> recent = {"1 Studio.prj", "2 Robot.prj"};
    CommandTarget application;
    // `recent` is captured by reference, so clearing the list changes what the next update builds.
    application.OnUpdate(34101, [&recent](CommandUpdate& update) {
        // Entries take consecutive ids from 34101, so two files get 34101 and 34102. The
        // placeholder reuses 34101, which keeps this handler reachable when the list is empty.
        MenuTemplate entries;
        for (std::size_t i = 0; i < recent.size(); ++i)
            entries.push_back(MenuCommand(recent[i], 34101 + static_cast<int>(i)));
        if (entries.empty())
            entries.push_back(MenuCommand("Recent Project", 34101));
        ASSERT_TRUE(update.menu);
        // The whole range is replaced each time, so entries from an earlier update do not pile up,
        // and the new ones stand where the old ones stood.
        update.menu->ReplaceItems(34101, 34116, entries);
        // Follows the replacement and has to act on the new item with this id, as the one being
        // updated has just been removed.
        update.Enable(!recent.empty());
    });
    // The later entries have no update handler, so this command handler is what enables 34102.
    application.OnCommandRange(34102, 34116, [](int) {});
    const MenuTemplate items = {
        MenuPopup("&Project", {MenuCommand("&Save", 33045), MenuSeparator(),
                               MenuCommand("Recent Project", 34101), MenuCommand("E&xit", 57665)})};
    CMenu menu(items);
    const CommandRoute route(nullptr, nullptr, nullptr, nullptr, &application);
    auto texts = [&menu] {
        std::vector<std::string> shown;
        for (QAction* action : menu.GetSubMenu(0)->GetQMenu()->actions())
            shown.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return shown;
    };
    menu.UpdateItems(route);
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"&Save", "-", "1 Studio.prj", "2 Robot.prj", "E&xit"}));
    EXPECT_TRUE(menu.FindItem(34102)->isEnabled());

    recent.clear();
    // Two entries shrink to one placeholder: 34102 has to vanish, and 34101 stays but is greyed.
    menu.UpdateItems(route);
    EXPECT_EQ(texts(), (std::vector<std::string>{"&Save", "-", "Recent Project", "E&xit"}));
    EXPECT_FALSE(menu.FindItem(34101)->isEnabled());
    EXPECT_EQ(menu.FindItem(34102), nullptr);
    // The menu has no item in this range, so there is nothing to replace and the call says so.
    EXPECT_FALSE(menu.ReplaceItems(40000, 40001, {}));
}

TEST_F(FramesTest, KeysOfTheAcceleratorTableSendTheirEnabledCommands) {
    std::vector<std::string> heard;
    CommandTarget application;
    int sent = 0;
    application.OnCommand(kCommandFileNew, [&] { ++sent; });
    main->SetApplicationTarget(&application);
    // The frame's key binding for Ctrl+N (the frame answers Ctrl+S's Save Project itself).
    QAction* binding = nullptr;
    // Key bindings are actions of the main frame with a shortcut, so the one for Ctrl+N is found
    // by its key sequence.
    for (QAction* action : main->actions())
        if (action->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+N"))))
            binding = action;
    ASSERT_TRUE(binding);
    // Triggering the action stands in for the key press and needs no focused window.
    binding->trigger();
    EXPECT_EQ(sent, 1);
    // A greyed command takes no key, as its menu item and button take no click.
    bool enabled = false;
    // `enabled` is captured by reference and starts as false. The second trigger must therefore
    // send nothing and the third must send again, which shows that the state is asked at each key.
    application.OnUpdate(kCommandFileNew, [&](CommandUpdate& update) { update.Enable(enabled); });
    binding->trigger();
    EXPECT_EQ(sent, 1);
    enabled = true;
    binding->trigger();
    EXPECT_EQ(sent, 2);
    // Detached while it still exists, because the main frame outlives this local target.
    main->SetApplicationTarget(nullptr);

    const struct {
        int command;
        const char* firstKey;
    } keys[] = {{kCommandFileNew, "Ctrl+N"},
                {kCommandZoom, "Z"},
                {32821, "Num 2"},
                {32836, "Space"},
                {33062, "Shift+3"}};
    for (const auto& c : keys) {
        // A command can have several keys, and the one checked is its first entry in the table.
        const Accelerator* entry = main->GetAccelerators().FirstFor(c.command);
        ASSERT_TRUE(entry) << c.command;
        EXPECT_EQ(AcceleratorTable::KeyName(*entry), c.firstKey) << c.command;
    }
    // Z, Shift+Z and Ctrl+Shift+Z (the model views' fit to the selection).
    EXPECT_EQ(main->GetAccelerators().SequencesFor(kCommandZoom).size(), 3);
}

// A key press the table matches twice runs neither binding. Shift with a digit or a mark also
// arrives as the character it types (Shift+3 as "#" on the common layout), so a binding of that
// character is the same key.
TEST_F(FramesTest, NoKeyOfTheDefaultTableIsBoundTwice) {
    // The two strings are matched by position, so they must keep the same length and order: "3"
    // and "#" both stand at index 2.
    const std::string unshifted = "1234567890-=[];',./`\\";
    const std::string shifted = "!@#$%^&*()_+{}:\"<>?~|";
    auto pressed = [&](const Accelerator& entry) {
        std::vector<std::pair<int, int>> forms{{entry.key, entry.modifiers}};
        const std::size_t at = unshifted.find(char(entry.key));
        // The limit of 128 matters because the search above uses only the low byte of the key.
        // Qt's F1 is 0x01000030, whose low byte is "0", so Shift+F1 would otherwise pass for a
        // shifted digit. Shift+3 gets two forms: 3 with Shift, and "#" without it.
        if ((entry.modifiers & Qt::ShiftModifier) && entry.key < 128 && at != std::string::npos)
            forms.push_back({shifted[at], entry.modifiers & ~Qt::ShiftModifier});
        return forms;
    };
    // Read from the resource itself, so the check covers the table's entries before any binding is
    // made from them.
    const AcceleratorTemplate* table = FindAcceleratorResource(kMainFrameResource);
    ASSERT_TRUE(table);
    const AcceleratorTemplate& entries = *table;
    // Each pair is compared once, in every form of both entries, so Shift+3 clashes with a plain
    // "#" wherever the two stand in the table.
    for (std::size_t a = 0; a < entries.size(); ++a)
        for (std::size_t b = a + 1; b < entries.size(); ++b)
            for (const auto& form : pressed(entries[a]))
                for (const auto& other : pressed(entries[b]))
                    EXPECT_NE(form, other) << AcceleratorTable::KeyName(entries[a]) << " and "
                                           << AcceleratorTable::KeyName(entries[b]);
    // The keys the view base and the model view give.
    EXPECT_EQ(AcceleratorTable::KeyName(*main->GetAccelerators().FirstFor(kCommandToggleGrid)),
              "Shift+3");
    EXPECT_EQ(AcceleratorTable::KeyName(*main->GetAccelerators().FirstFor(kCommandNormals)),
              "Shift+1");
}

} // namespace
