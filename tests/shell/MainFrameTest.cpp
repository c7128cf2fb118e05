// The main frame off screen: its bars, panes and docks as made, its tool tips, its options
// commands, its caption, and what closing it keeps in the profile.
#include "TestSupport.h"

#include "app/BarLayoutCheck.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/ProfileHelpers.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "shell/frame/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDataStream>
#include <QDockWidget>
#include <QHelpEvent>
#include <QMdiArea>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Records the tip requests that reach it.
class TipAskedButton : public QToolButton {
public:
    bool asked = false;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            asked = true;
            return true;
        }
        return QToolButton::event(event);
    }
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        DefaultMemoryProfile().Clear();
        InstallApp(&app);
    }
    void TearDown() override {
        frame.reset();
        SetCurrentProject(nullptr);
        InstallApp(nullptr);
        DefaultMemoryProfile().Clear();
    }
    CMainFrame& MakeFrame() {
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->LoadFrame(kMainFrameResource));
        return *frame;
    }
    std::vector<int> Commands(const CToolBar& bar) {
        std::vector<int> commands;
        for (QAction* action : bar.actions())
            commands.push_back(action->isSeparator() ? 0 : action->data().toInt());
        return commands;
    }
    std::string Text(const char* section, const char* entry) {
        String value;
        return ProfileReadString(value, section, entry, "<missing>").CStr();
    }

    // The screens as the frame's restore takes them: the offscreen platform has one.
    static ScreenArea ScreensOf(const QWidget& window) {
        const QRect screen = window.screen()->geometry();
        return {screen.x(), screen.y(), screen.width(), screen.height()};
    }

    CVeskApp app;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameTest, BarsHaveTheirIdsCaptionsAndPlaces) {
    CMainFrame& main = MakeFrame();
    EXPECT_EQ(GetMainFrame(), &main);
    const struct {
        CToolBar* bar;
        int id;
        const char* caption;
        Qt::ToolBarArea area;
    } toolBars[] = {
        {&main.StandardBar(), 59396, "Standard", Qt::TopToolBarArea},
        {&main.ToolsBar(), 59392, "Tools", Qt::RightToolBarArea},
        {&main.ModeBar(), 59397, "Mode", Qt::TopToolBarArea},
        {&main.ManipulatorModeBar(), 59401, "Manipulator Mode", Qt::TopToolBarArea},
        {&main.NavigationBar(), 59398, "Navigation", Qt::TopToolBarArea},
    };
    for (const auto& c : toolBars) {
        EXPECT_EQ(c.bar->GetDlgCtrlID(), c.id) << c.caption;
        EXPECT_EQ(c.bar->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(main.toolBarArea(c.bar), c.area) << c.caption;
    }
    const struct {
        CControlBar* bar;
        int id;
        const char* caption;
        Qt::DockWidgetArea area;
    } dockBars[] = {
        {&main.FrameBar(), 59399, "Frame", Qt::BottomDockWidgetArea},
        {&main.PropertiesBar(), 59400, "Properties", Qt::BottomDockWidgetArea},
        {&main.LibrariesBar(), 59408, "Libraries", Qt::BottomDockWidgetArea},
        {&main.ProjectWorkspaceBar(), 59409, "Project Workspace", Qt::LeftDockWidgetArea},
    };
    for (const auto& c : dockBars) {
        EXPECT_EQ(c.bar->GetDlgCtrlID(), c.id) << c.caption;
        EXPECT_EQ(c.bar->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(main.dockWidgetArea(c.bar), c.area) << c.caption;
    }
    EXPECT_EQ(main.FrameBar().allowedAreas(), Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    EXPECT_EQ(main.StatusBar().GetDlgCtrlID(), 59393);

    // A saved layout finds every bar by its name, which must be its own.
    std::vector<QString> names;
    for (QWidget* bar : main.findChildren<QWidget*>()) {
        if (!dynamic_cast<CToolBar*>(bar) && !dynamic_cast<CControlBar*>(bar))
            continue;
        EXPECT_FALSE(bar->objectName().isEmpty()) << bar->windowTitle().toStdString();
        EXPECT_EQ(std::count(names.begin(), names.end(), bar->objectName()), 0);
        names.push_back(bar->objectName());
    }
    EXPECT_EQ(names.size(), 10u); // the Frame bar's buttons sit in their dock bar
}

TEST_F(MainFrameTest, ToolbarsCarryTheirButtonsAndCheckStyles) {
    CMainFrame& main = MakeFrame();
    EXPECT_EQ(Commands(main.StandardBar()),
              (std::vector<int>{57600, 57601, 33045, 0, 57635, 57634, 57637, 0, 57643, 57644, 0,
                                33057, 33097, 33065, 0, 57669}));
    EXPECT_EQ(Commands(main.ToolsBar()), (std::vector<int>{32784}));
    EXPECT_EQ(Commands(main.ModeBar()),
              (std::vector<int>{32780, 32778, 0, 32790, 32791, 0, 33038}));
    EXPECT_EQ(Commands(main.ManipulatorModeBar()),
              (std::vector<int>{33077, 33075, 33076, 33074, 0, 33090, 33089, 33091}));
    EXPECT_EQ(Commands(main.NavigationBar()), (std::vector<int>{32815, 32813, 32814}));

    EXPECT_EQ(main.NavigationBar().GetButtonStyle(32815), ButtonStyle::CheckGroup);
    EXPECT_EQ(main.NavigationBar().GetButtonStyle(32814), ButtonStyle::Check);
    EXPECT_EQ(main.ModeBar().GetButtonStyle(33038), ButtonStyle::Check);
    EXPECT_EQ(main.StandardBar().GetButtonStyle(33045), ButtonStyle::Push);
    EXPECT_EQ(main.ToolsBar().GetButtonStyle(32784), ButtonStyle::Push);
    // Every button shows a picture of its own bitmap.
    for (CToolBar* bar : main.ToolBars())
        for (QAction* action : bar->actions())
            EXPECT_TRUE(action->isSeparator() || !action->icon().isNull())
                << action->data().toInt();
    EXPECT_EQ(main.StandardBar().ImageCount(), 12);
    EXPECT_EQ(main.ToolsBar().ImageCount(), 34);
}

TEST_F(MainFrameTest, EditorsAddAndDeleteToolsButtonsAfterTheFirst) {
    CMainFrame& main = MakeFrame();
    CVeskToolBar& tools = main.ToolsBar();
    tools.AddButton({5, 32980, ButtonStyle::Check, true});
    tools.AddButton({0, 0, ButtonStyle::Separator, true});
    tools.AddButton({6, 32981, ButtonStyle::Push, false});
    EXPECT_EQ(tools.GetButtonCount(), 4);
    EXPECT_EQ(Commands(tools), (std::vector<int>{32784, 32980, 0, 32981}));
    EXPECT_FALSE(tools.FindButton(32981)->isEnabled());
    while (tools.GetButtonCount() > 1)
        tools.DeleteButton(1);
    tools.DeleteButton(7);
    EXPECT_EQ(Commands(tools), (std::vector<int>{32784}));
}

TEST_F(MainFrameTest, TheStatusBarHasNinePanesWithIconsOnTheValues) {
    CMainFrame& main = MakeFrame();
    CVeskStatusBar& bar = main.StatusBar();
    ASSERT_EQ(bar.GetPaneCount(), 9);
    const struct {
        int id;
        int width;
        bool icon;
        bool borders;
    } panes[] = {{0, 0, false, false}, {90, 48, true, true}, {91, 48, true, true},
                 {0, 0, false, false}, {92, 48, true, true}, {93, 48, true, true},
                 {94, 48, true, true}, {0, 0, false, false}, {95, 48, true, true}};
    for (int i = 0; i < 9; ++i) {
        const StatusPane& pane = bar.GetPane(i);
        EXPECT_EQ(pane.id, panes[i].id) << i;
        EXPECT_EQ((pane.flags & kPaneHasIcon) != 0, panes[i].icon) << i;
        EXPECT_EQ((pane.style & kPaneNoBorders) == 0, panes[i].borders) << i;
        if (i != 0) {
            EXPECT_EQ(pane.width, panes[i].width) << i;
        }
    }
    EXPECT_TRUE(bar.GetPane(0).style & kPaneStretch);
}

TEST_F(MainFrameTest, ToolTipsNameTheCommandAndItsFirstKey) {
    CMainFrame& main = MakeFrame();
    const struct {
        int id;
        const char* tip;
    } cases[] = {
        {33045, "Save Project (Ctrl+S)"}, // the first of the table's keys
        {32813, "Zoom (Z)"},              // bound to Z and Shift+Z
        {33089, "Snap To Grid"},          // no key
        {33065, ""},                      // no short name
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(main.GetToolTipText(c.id), c.tip) << c.id;
    EXPECT_EQ(main.StandardBar().FindButton(33045)->toolTip().toStdString(),
              "Save Project (Ctrl+S)");

    const std::string longName(90, 'x');
    EXPECT_EQ(ComposeToolTip(longName, "Ctrl+S"), std::string(79, 'x'));
    EXPECT_EQ(ComposeToolTip(std::string(72, 'y'), "Ctrl+S"), std::string(72, 'y') + " (Ctrl+");

    // New keys show in the tips at once.
    main.SetAccelerators(AcceleratorTable({{Qt::Key_F2, 0, 33045}}));
    EXPECT_EQ(main.StandardBar().FindButton(33045)->toolTip().toStdString(), "Save Project (F2)");
}

TEST_F(MainFrameTest, ToolTipsOffSilencesOnlyTheFrameAndPropertiesBars) {
    for (const int setting : {1, 0}) {
        Profile().WriteInteger("General", "ToolTips", setting);
        CMainFrame& main = MakeFrame();
        EXPECT_EQ(main.toolTipsSetting, setting);
        EXPECT_EQ(main.FrameBar().ToolTipsEnabled(), setting == 1);
        EXPECT_EQ(main.PropertiesBar().ToolTipsEnabled(), setting == 1);
        for (CToolBar* bar : main.ToolBars())
            EXPECT_TRUE(bar->ToolTipsEnabled());
        EXPECT_FALSE(main.StandardBar().FindButton(57601)->toolTip().isEmpty());

        // A control inside the Frame bar hears tip requests only with the setting on.
        auto* button = new TipAskedButton;
        main.FrameBar().setWidget(button);
        QHelpEvent request(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2));
        QApplication::sendEvent(button, &request);
        EXPECT_EQ(button->asked, setting == 1);
        frame.reset();
    }
}

TEST_F(MainFrameTest, KeyModesAreOneChoiceAndKeyingFlagsApart) {
    CMainFrame& main = MakeFrame();
    const int keyModes[] = {33087, 33078, 33079, 33080};
    main.SendCommand(33087);
    main.SendCommand(33080);
    for (int id : keyModes)
        EXPECT_EQ(main.Route().Update(id).checked, id == 33080) << id;
    EXPECT_EQ(app.GetKeyMode(), kKeyModeScene);

    main.SendCommand(33083);
    EXPECT_TRUE(main.Route().Update(33083).checked);
    EXPECT_FALSE(main.Route().Update(33084).checked);
    EXPECT_EQ(app.GetKeyMode(), kKeyModeScene);

    // The toggles of the manipulator options.
    const struct {
        int id;
        std::uint32_t bit;
    } toggles[] = {{33090, kAppWorldSpace}, {33089, kAppSnapToGrid}, {33091, kAppShowBiasHandles},
                   {33084, kAppKeyScale},   {33085, kAppKeyRotate},  {33086, kAppKeyMuscle}};
    for (const auto& c : toggles) {
        const bool before = app.HasFlag(c.bit);
        main.SendCommand(c.id);
        EXPECT_NE(app.HasFlag(c.bit), before) << c.id;
        EXPECT_EQ(main.Route().Update(c.id).checked, !before) << c.id;
        // The toolbar's check follows.
        if (QAction* button = main.ManipulatorModeBar().FindButton(c.id)) {
            EXPECT_EQ(button->isChecked(), !before) << c.id;
        }
    }
}

TEST_F(MainFrameTest, WorkbookModeComesFromTheProfileAndToggles) {
    CMainFrame& tabbed = MakeFrame();
    EXPECT_TRUE(tabbed.IsWorkbookMode());
    EXPECT_EQ(tabbed.MdiArea()->viewMode(), QMdiArea::TabbedView);
    tabbed.SendCommand(kCommandWorkbookMode);
    EXPECT_FALSE(tabbed.IsWorkbookMode());
    EXPECT_FALSE(tabbed.Route().Update(kCommandWorkbookMode).checked);

    Profile().WriteInteger("General", "Workbook Mode", 0);
    CMainFrame& overlapping = MakeFrame();
    EXPECT_FALSE(overlapping.IsWorkbookMode());
}

TEST_F(MainFrameTest, TheMainWindowsOwnCommands) {
    CMainFrame& main = MakeFrame();
    main.show();
    EXPECT_TRUE(main.Route().Update(kCommandViewStatusBar).checked);
    main.SendCommand(kCommandViewStatusBar);
    EXPECT_TRUE(main.StatusBar().isHidden());
    EXPECT_FALSE(main.Route().Update(kCommandViewStatusBar).checked);
    main.SendCommand(kCommandViewStatusBar);
    EXPECT_FALSE(main.StatusBar().isHidden());
    for (int id : {kCommandWindowCascade, kCommandWindowTile})
        EXPECT_TRUE(main.SendCommand(id)) << id;

    // Exit closes the frame the way its close box does.
    EXPECT_TRUE(main.SendCommand(kCommandAppExit));
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(Text("General", "Last Project"), "");
}

TEST_F(MainFrameTest, TheCaptionShowsTheProjectAndItsModifiedMark) {
    CMainFrame& main = MakeFrame();
    // Nothing open: the program's name alone, no separator left hanging.
    EXPECT_EQ(main.windowTitle().toStdString(), "Vesk 3D Animation");

    Project project;
    project.SetName("/projects/Studio.prj");
    SetCurrentProject(&project);
    main.OnUpdateFrameTitle(true);
    EXPECT_EQ(main.windowTitle().toStdString(), "Vesk 3D Animation - Studio");
    EXPECT_EQ(main.titleFlags & kTitleShowsModified, 0u);

    project.SetModified();
    main.UpdateFrameTitles();
    EXPECT_EQ(main.windowTitle().toStdString(), "Vesk 3D Animation - Studio *");
    EXPECT_NE(main.titleFlags & kTitleShowsModified, 0u);

    // The mark goes at the first caption update after the project stops reporting modified.
    project.ClearFlags(ObjectFlags::Modified);
    main.UpdateFrameTitles();
    EXPECT_EQ(main.windowTitle().toStdString(), "Vesk 3D Animation - Studio");
    SetCurrentProject(nullptr);
    main.OnUpdateFrameTitle(true);
    EXPECT_EQ(main.windowTitle().toStdString(), "Vesk 3D Animation");
}

TEST_F(MainFrameTest, ClosingKeepsLayoutPlacementAndWorkbookMode) {
    CMainFrame& main = MakeFrame();
    main.SendCommand(kCommandWorkbookMode);
    QCloseEvent close;
    QApplication::sendEvent(&main, &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_EQ(Text("General", "Last Project"), "");
    EXPECT_EQ(Profile().ReadInteger("General", "Workbook Mode"), 0);
    EXPECT_NE(Text("General", "Bar Layout"), "<missing>");
    WindowPlacement placement;
    EXPECT_TRUE(LoadMainWindowPlacement(placement));
}

TEST_F(MainFrameTest, APlacementComesBackAsItWasStored) {
    CMainFrame& main = MakeFrame();
    WindowPlacement stored;
    stored.showCommand = 1;
    stored.left = 30;
    stored.top = 40;
    stored.right = 630;
    stored.bottom = 440;
    main.ApplyWindowPlacement(stored);
    main.show();
    const WindowPlacement placement = main.GetWindowPlacement();
    EXPECT_EQ(placement.flags, 0u);
    EXPECT_EQ(placement.showCommand, 1u);
    EXPECT_EQ(placement.length, 44u);
    EXPECT_EQ(placement.right - placement.left, 600);
    EXPECT_EQ(placement.bottom - placement.top, 400);
}

// A bar floated from across the frame, or stored so, wider or taller than the screen's free area
// comes up on the screen at three quarters of it; docked again, the Libraries keep room for a
// row of icons with their names.
TEST_F(MainFrameTest, AFloatingBarStaysOnTheScreenAndDocksBackWithRoom) {
    CMainFrame& main = MakeFrame();
    main.show();
    CControlBar& libraries = main.LibrariesBar();
    const QRect free = libraries.screen()->availableGeometry();
    libraries.setFloating(true);
    libraries.setGeometry(free.left() - 50, free.top() + 10, free.width() + 500, 120);
    libraries.FitFloatingOnScreen();
    const QRect frame = libraries.frameGeometry();
    EXPECT_TRUE(free.contains(frame)) << frame.x() << " " << frame.width();
    EXPECT_EQ(frame.width(), free.width() * 3 / 4);
    EXPECT_EQ(libraries.height(), 120);

    // Docked again alone in its area, the panel beside it floating.
    main.PropertiesBar().setFloating(true);
    QApplication::processEvents();
    libraries.setFloating(false);
    QApplication::processEvents();
    EXPECT_GE(libraries.widget()->height(), 60 + 2 * libraries.fontMetrics().height());
}

TEST_F(MainFrameTest, AProjectThatStaysOpenKeepsTheFrameAndSavesNothing) {
    CMainFrame& main = MakeFrame();
    Project project;
    SetCurrentProject(&project);
    main.closeProject = [] { return false; };
    QCloseEvent close;
    QApplication::sendEvent(&main, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(Text("General", "Last Project"), "<missing>");
    EXPECT_EQ(Text("General", "Bar Layout"), "<missing>");
    EXPECT_FALSE(Profile().ReadInteger("General", "Workbook Mode").has_value());
    SetCurrentProject(nullptr);
}

TEST_F(MainFrameTest, TheBarLayoutComesBackAndABrokenOneIsIgnored) {
    CMainFrame& first = MakeFrame();
    first.show();
    first.LibrariesBar().hide();
    first.SaveBarState();
    CMainFrame& second = MakeFrame();
    second.show();
    EXPECT_TRUE(second.LoadBarState());
    EXPECT_TRUE(second.LibrariesBar().isHidden());

    Profile().WriteText("General", "Bar Layout", "bm90IGEgbGF5b3V0");
    CMainFrame& third = MakeFrame();
    third.show();
    EXPECT_FALSE(third.LoadBarState());
    EXPECT_FALSE(third.LibrariesBar().isHidden());
}

// One changed byte of a stored layout could crash the toolkit's restore, or keep it looping,
// at every start. Every value of every byte of the program's own layout that is taken must
// restore; with a damaged entry the bars keep their default places, without a word, and the
// entry stays until closing stores the layout.
TEST_F(MainFrameTest, EveryOneByteDamageOfTheLayoutIsRestoredOrDropped) {
    CMainFrame& first = MakeFrame();
    const QByteArray layout = first.saveState();
    const ScreenArea screens = ScreensOf(first);
    ASSERT_TRUE(RestorableBarLayout(std::string_view(layout.constData(), layout.size()), screens));
    int taken = 0;
    for (int at = 0; at < layout.size(); ++at) {
        for (char value : {'\x7f', '\xff'}) {
            QByteArray damaged = layout;
            damaged[at] = value;
            const std::optional<std::string> restorable =
                RestorableBarLayout(std::string_view(damaged.constData(), damaged.size()), screens);
            if (!restorable)
                continue;
            ++taken;
            first.restoreState(QByteArray(restorable->data(), qsizetype(restorable->size())));
        }
    }
    EXPECT_GT(taken, 0);

    // The area of the first dock's side out of range, and the record cut short.
    QByteArray outOfRange = layout;
    outOfRange[13] = '\x7f';
    for (const QByteArray& damaged : {outOfRange, layout.left(layout.size() / 2)}) {
        HeadlessHost& host = FreshHost();
        Profile().WriteText("General", "Bar Layout", damaged.toBase64().toStdString());
        CMainFrame& next = MakeFrame();
        next.show();
        EXPECT_FALSE(next.LoadBarState());
        EXPECT_EQ(Text("General", "Bar Layout"), damaged.toBase64().toStdString());
        EXPECT_TRUE(host.Messages().empty());
        EXPECT_FALSE(next.LibrariesBar().isHidden());
    }
}

// Where the entry of the bar or dock named `name` goes on in a layout record: just after its name.
int AfterName(const QByteArray& layout, const char* name) {
    QByteArray text;
    QDataStream stream(&text, QIODevice::WriteOnly);
    stream << QString::fromLatin1(name);
    const int at = int(layout.indexOf(text));
    EXPECT_GE(at, 0) << name;
    return at + int(text.size());
}

void PutWords(QByteArray& layout, int at, std::initializer_list<std::uint32_t> words) {
    for (std::uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            layout[at++] = char(word >> (24 - 8 * i) & 0xff);
}

// A tool bar floating at (x, y), width by height, as the toolkit packs it.
std::pair<std::uint32_t, std::uint32_t> FloatingWords(int x, int y, int width, int height) {
    return {(std::uint32_t(width) << 16 | std::uint32_t(x + 0x7fff)) << 1 | 1,
            std::uint32_t(height) << 16 | std::uint32_t(y + 0x7fff)};
}

// Every bar's and dock's place and whether it floats, by name.
std::map<std::string, std::pair<QRect, bool>> Places(const CMainFrame& main) {
    std::map<std::string, std::pair<QRect, bool>> places;
    for (const QToolBar* bar : main.findChildren<QToolBar*>())
        places[bar->objectName().toStdString()] = {bar->geometry(), bar->isFloating()};
    for (const QDockWidget* dock : main.findChildren<QDockWidget*>())
        places[dock->objectName().toStdString()] = {dock->geometry(), dock->isFloating()};
    return places;
}

// A layout with one number made huge, negative or off the screens restores with that one value
// dropped and every other bar where the layout has it. No bar is larger than the screens, so
// the toolkit's work is a normal layout's: before, a floating bar of the 32767 by 65535 pixels
// a record can give it took a minute and gigabytes to make.
TEST_F(MainFrameTest, ANumberOffTheScreensIsDroppedAloneAndTheOtherBarsKeepTheirPlaces) {
    constexpr const char* kFloatingBar = "Bar59398"; // Navigation
    constexpr const char* kDockedBar = "Bar59397";   // Mode
    constexpr const char* kFloatingDock = "Bar59408";
    constexpr const char* kDockedDock = "Bar59409";
    // The program's own layout, with one tool bar and one dock floating on the screen.
    CMainFrame& maker = MakeFrame();
    maker.show();
    QByteArray base = maker.saveState();
    const auto [first, second] = FloatingWords(100, 120, 150, 40);
    PutWords(base, AfterName(base, kFloatingBar) + 9, {first, second});
    ASSERT_TRUE(maker.restoreState(base));
    auto* floatingDock = maker.findChild<QDockWidget*>(kFloatingDock);
    floatingDock->setFloating(true);
    floatingDock->setGeometry(300, 200, 160, 120);
    base = maker.saveState();
    const ScreenArea screens = ScreensOf(maker);

    auto restored = [&](const QByteArray& layout) {
        Profile().WriteText("General", "Bar Layout", layout.toBase64().toStdString());
        CMainFrame& main = MakeFrame();
        main.show();
        EXPECT_TRUE(main.LoadBarState());
        QApplication::processEvents();
        return Places(main);
    };
    const auto expected = restored(base);
    ASSERT_TRUE(expected.at(kFloatingBar).second);
    ASSERT_TRUE(expected.at(kFloatingDock).second);
    // A floating dock whose rectangle is dropped floats as one with none: an empty rectangle at
    // the screens' corner, where the dock takes its smallest size. Left to the toolkit, a dock of
    // a huge size covered the whole screen, and one below the screens sat at their bottom edge.
    QByteArray noRectangle = base;
    PutWords(noRectangle, AfterName(base, kFloatingDock) + 1,
             {std::uint32_t(screens.left), std::uint32_t(screens.top), 0, 0});
    const auto droppedDock = restored(noRectangle).at(kFloatingDock);
    ASSERT_TRUE(droppedDock.second);
    ASSERT_NE(droppedDock.first, expected.at(kFloatingDock).first);

    const int corners = int(base.indexOf(QByteArray::fromHex("00000004000000040000000800000008")));
    ASSERT_GT(corners, 0);
    const auto [offLeft, offLeftSecond] = FloatingWords(-30000, 120, 150, 40);
    const struct {
        const char* value;
        int at;
        std::vector<std::uint32_t> words;
        // The bars and docks that may move when the value is dropped.
        std::vector<std::string> moved;
    } cases[] = {
        {"a tool bar's place along its line, huge",
         AfterName(base, kDockedBar) + 1,
         {0x7fffffff},
         {kDockedBar}},
        {"a tool bar's place, negative",
         AfterName(base, kDockedBar) + 1,
         {0x80000000},
         {kDockedBar}},
        {"a tool bar's size, huge", AfterName(base, kDockedBar) + 5, {0x7fffffff}, {kDockedBar}},
        {"a floating tool bar's size, the largest a record holds",
         AfterName(base, kFloatingBar) + 9,
         {0xffffffff, 0xffffffff},
         {kFloatingBar}},
        {"a floating tool bar's place, left of the screens",
         AfterName(base, kFloatingBar) + 9,
         {offLeft, offLeftSecond},
         {kFloatingBar}},
        {"a docked dock's size, huge",
         AfterName(base, kDockedDock) + 5,
         {0x7fffffff},
         {kDockedDock}},
        {"a floating dock's size, huge",
         AfterName(base, kFloatingDock) + 9,
         {0x7fffffff, 0x7fffffff},
         {kFloatingDock}},
        {"a floating dock's place, below the screens",
         AfterName(base, kFloatingDock) + 1,
         {300, 0x7fff0000},
         {kFloatingDock}},
        {"the central window's size, negative", corners - 8, {0x80000000, 0x80000000}, {}},
        {"a corner that names no side", corners, {0x7fffffff}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QByteArray damaged = base;
        for (std::size_t i = 0; i < c.words.size(); ++i)
            PutWords(damaged, c.at + 4 * int(i), {c.words[i]});
        ASSERT_NE(damaged, base);
        for (const auto& [name, place] : restored(damaged)) {
            SCOPED_TRACE(name);
            EXPECT_LE(place.first.width(), screens.width);
            EXPECT_LE(place.first.height(), screens.height);
            if (std::find(c.moved.begin(), c.moved.end(), name) == c.moved.end()) {
                EXPECT_EQ(place, expected.at(name));
            } else if (name == kFloatingDock) {
                EXPECT_EQ(place, droppedDock);
            }
        }
    }
}

} // namespace
