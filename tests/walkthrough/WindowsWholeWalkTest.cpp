// Windows a person hides, arranges and finds again, judged by what the X server shows: the
// property panel, closed by its own button, brought back by an object's menu and by a view's
// menu, docked and floating, and floating after a restart that found it closed; three document
// windows cascaded with the workbook off, each still of a usable size and nothing of the tiled
// windows left behind them; a tiled window maximised, which paints the whole of its new size;
// bars floating at a restart, which stay in front of the main window however it is clicked; and
// a layout left on a large screen, which comes back whole on a small one.
#include "TestSupport.h"
#include "Walk.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace windows_whole_walk {

constexpr const char* kProperties = "59400";
constexpr const char* kLibraries = "59408";
constexpr const char* kProjectWorkspace = "59409";
constexpr const char* kFrame = "59399";
constexpr const char* kMainTitle = "Vesk 3D Animation";
// The Navigation bar's first button, the Move mode.
constexpr const char* kMoveButton = "32815";

std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// The buttons in a bar's caption: a floating and a closing one, the closing one last.
std::optional<ScreenWidget> CloseButtonOf(Walk& walk, const char* bar) {
    const std::optional<ScreenWidget> shown = walk.WaitFor("bar", bar);
    if (!shown)
        return std::nullopt;
    const ScreenGeometry geometry = walk.Geometry();
    std::optional<ScreenWidget> close;
    for (const ScreenWidget* button : geometry.All("button"))
        if (shown->rect.contains(button->rect) && button->rect.top() < shown->rect.top() + 20 &&
            (!close || button->rect.x() > close->rect.x()))
            close = *button;
    return close;
}

// Closes the bar by its caption's close button; false, reported, when it stays.
bool CloseBar(Walk& walk, const char* bar) {
    const std::optional<ScreenWidget> close = CloseButtonOf(walk, bar);
    if (!close) {
        ADD_FAILURE() << walk.StepName() << ": bar " << bar << " has no close button";
        return false;
    }
    walk.Input().Click(close->Center());
    return walk.Settle() && walk.WaitGone("bar", bar);
}

// A double click on the bar's caption floats a docked bar and docks a floating one.
bool ToggleFloating(Walk& walk, const char* bar) {
    const std::optional<ScreenWidget> shown = walk.WaitFor("bar", bar);
    if (!shown)
        return false;
    walk.Input().DoubleClick(QPoint(shown->rect.center().x(), shown->rect.top() + 8));
    const std::optional<ScreenWidget> after =
        walk.Settle() ? walk.WaitFor("bar", bar) : std::nullopt;
    return after && after->Checked() != shown->Checked();
}

// Where the X server stacks the window whose title starts with `title` (0 the bottom); -1 for
// none.
int StackIndex(Walk& walk, const std::string& title) {
    const std::vector<XSession::ShownWindow> windows = walk.Input().StackedWindows();
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i].title.rfind(title, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

// Every window named stands in front of the window whose title starts with `behind` (the main
// window), once the window manager restacked them: it may do so some while after the program, on
// a busy machine.
void ExpectInFront(Walk& walk, const std::vector<std::string>& titles,
                   const std::string& behind = kMainTitle) {
    const auto late = [&walk, &titles, &behind] {
        const int under = StackIndex(walk, behind);
        std::vector<std::string> found;
        for (const std::string& title : titles)
            if (under < 0 || StackIndex(walk, title) <= under)
                found.push_back(title);
        return found;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> behindIt = late();
    while (!behindIt.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        behindIt = late();
    }
    ASSERT_GE(StackIndex(walk, behind), 0) << walk.StepName() << ": no \"" << behind << "\"";
    for (const std::string& title : behindIt)
        ADD_FAILURE() << walk.StepName() << ": \"" << title << "\" lies behind \"" << behind
                      << "\"";
}

TEST(WindowsWholeWalkTest, PropertiesFromAnObjectsMenuAndAViewsMenuShowAClosedPanel) {
    Walk walk("properties_come_back", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    // With a document window open the document answers the command.
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    ASSERT_TRUE(walk.View("Stage"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Objects") && walk.Key("Right"));
    const auto fromLightsMenu = [&walk] {
        return walk.Click("tree", "Studio/Objects/Light1", 3) && walk.Click("menu", "Properties");
    };
    const auto fromViewsMenu = [&walk] {
        const std::optional<ScreenWidget> view = walk.View("Stage");
        if (!view)
            return false;
        // A corner away from the light's handles and the axes.
        walk.Input().Click(QPoint(view->rect.right() - 30, view->rect.top() + 30), 3);
        return walk.Settle() && walk.Click("menu", "Properties...");
    };

    walk.Step("close the docked panel; Properties from the light's menu");
    ASSERT_TRUE(CloseBar(walk, kProperties));
    ASSERT_TRUE(fromLightsMenu());
    walk.Picture();
    std::optional<ScreenWidget> panel = walk.WaitFor("bar", kProperties);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->Checked()) << "the panel came back floating";
    // The light's page shows its intensity.
    EXPECT_TRUE(walk.WaitFor("control", "1214"));

    walk.Step("close it again; Properties... from the view's menu");
    ASSERT_TRUE(CloseBar(walk, kProperties));
    ASSERT_TRUE(fromViewsMenu());
    walk.Picture();
    EXPECT_TRUE(walk.WaitFor("bar", kProperties));

    walk.Step("float the panel and close it; each menu brings it back in front");
    ASSERT_TRUE(ToggleFloating(walk, kProperties));
    for (const std::function<bool()>& choose :
         {std::function<bool()>(fromLightsMenu), std::function<bool()>(fromViewsMenu)}) {
        ASSERT_TRUE(CloseBar(walk, kProperties));
        ASSERT_TRUE(choose());
        walk.Picture();
        panel = walk.WaitFor("bar", kProperties);
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->Checked()) << "the panel came back docked";
        // The floating panel's caption names what it shows.
        ExpectInFront(walk, {panel->text});
    }

    walk.Step("close the floating panel and restart; the light's menu brings it back in front");
    ASSERT_TRUE(CloseBar(walk, kProperties));
    ASSERT_TRUE(walk.Exit());
    ASSERT_TRUE(walk.StartAgain());
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    ASSERT_TRUE(walk.View("Stage"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Objects") && walk.Key("Right"));
    ASSERT_TRUE(fromLightsMenu());
    walk.Picture();
    panel = walk.WaitFor("bar", kProperties);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->Checked()) << "the panel came back docked";
    ExpectInFront(walk, {panel->text});
}

// The example project's model, action and scene opened from the tree, each in its window.
void OpenBoxLiftAndStage(Walk& walk) {
    ASSERT_TRUE(walk.Click("tree", "Studio/Objects") && walk.Key("Right"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Objects/Box"));
    ASSERT_TRUE(walk.View("Box"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Actions") && walk.Key("Right"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Actions/Lift"));
    ASSERT_TRUE(walk.View("Lift"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    ASSERT_TRUE(walk.View("Stage"));
}

TEST(WindowsWholeWalkTest, CascadedWindowsKeepAUsableSizeAndLeaveNothingBehind) {
    Walk walk("cascade", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("open Box, Lift and Stage");
    ASSERT_NO_FATAL_FAILURE(OpenBoxLiftAndStage(walk));

    walk.Step("the workbook off, tile, then cascade");
    ASSERT_TRUE(walk.Menu("View/Workbook"));
    ASSERT_TRUE(walk.Menu("Window/Tile"));
    walk.Picture();
    // Tiled windows fill the document area.
    QRect area;
    const ScreenGeometry tiled = walk.Geometry();
    for (const ScreenWidget* window : tiled.All("subwindow"))
        area |= window->rect;
    ASSERT_FALSE(area.isEmpty());
    ASSERT_TRUE(walk.Menu("Window/Cascade"));
    const QImage screen = walk.Picture();
    const ScreenGeometry cascaded = walk.Geometry();
    const std::vector<const ScreenWidget*> windows = cascaded.All("subwindow");
    ASSERT_EQ(windows.size(), 3u);
    for (const ScreenWidget* window : windows) {
        const QRect shown = window->rect & area;
        EXPECT_GE(shown.width() * shown.height() * 3, area.width() * area.height())
            << window->key << " at " << Describe(window->rect) << " in " << Describe(area);
    }
    // What no window covers is the area's background, one colour throughout.
    std::map<QRgb, int> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            bool covered = false;
            for (const ScreenWidget* window : windows)
                covered = covered || window->rect.contains(x, y);
            if (!covered)
                ++colours[screen.pixel(x, y)];
        }
    ASSERT_FALSE(colours.empty()) << "the windows cover the whole area";
    int background = 0, total = 0;
    for (const auto& [colour, count] : colours) {
        background = std::max(background, count);
        total += count;
    }
    EXPECT_EQ(background, total) << total - background
                                 << " pixels beside the windows are not the background";
}

TEST(WindowsWholeWalkTest, BarsFloatingAtARestartStayInFrontWhereverTheUserClicks) {
    // A window manager that stacks a bar above the window it belongs to only when it knew that
    // window first.
    Walk walk("floating_restart", {"{files}/Studio.prj"}, "", "openbox");
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("float the Libraries, the Project Workspace and the Navigation toolbar; restart");
    ASSERT_TRUE(ToggleFloating(walk, kLibraries));
    ASSERT_TRUE(ToggleFloating(walk, kProjectWorkspace));
    const std::optional<ScreenWidget> move = walk.WaitFor("button", kMoveButton);
    ASSERT_TRUE(move);
    // By the toolbar's handle, left of its first button, into the document area.
    ASSERT_TRUE(walk.Drag(QPoint(move->rect.left() - 5, move->Center().y()), QPoint(640, 450)));
    const std::vector<std::string> bars = {"Libraries", "Project Workspace", "Navigation"};
    ExpectInFront(walk, bars);
    ASSERT_TRUE(walk.Exit());
    ASSERT_TRUE(walk.StartAgain());
    ASSERT_TRUE(walk.WaitFor("bar", kLibraries));
    walk.Picture();
    ExpectInFront(walk, bars);

    walk.Step("click into the main window, then into each bar");
    ASSERT_TRUE(walk.Click("status", "0"));
    ExpectInFront(walk, bars);
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage"));
    ExpectInFront(walk, bars);
    ASSERT_TRUE(walk.Click("button", kMoveButton));
    ExpectInFront(walk, bars);
    const std::optional<ScreenWidget> libraries = walk.WaitFor("bar", kLibraries);
    ASSERT_TRUE(libraries);
    // The bars may overlap: the Libraries' right end.
    walk.Input().Click(QPoint(libraries->rect.right() - 20, libraries->rect.bottom() - 20));
    ASSERT_TRUE(walk.Settle());
    walk.Picture();
    ExpectInFront(walk, bars);
}

TEST(WindowsWholeWalkTest, AMaximisedTiledWindowPaintsAllOfItsNewSize) {
    Walk walk("maximise_tiled", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("open Box, Lift and Stage; the workbook off, tile");
    ASSERT_NO_FATAL_FAILURE(OpenBoxLiftAndStage(walk));
    ASSERT_TRUE(walk.Menu("View/Workbook"));
    ASSERT_TRUE(walk.Menu("Window/Tile"));
    walk.Picture();

    walk.Step("maximise Lift by its title bar");
    std::optional<ScreenWidget> lift = walk.WaitFor("subwindow", "Lift", 5, true);
    ASSERT_TRUE(lift);
    ASSERT_FALSE(lift->Checked());
    walk.Input().DoubleClick(QPoint(lift->rect.center().x(), lift->rect.top() + 8));
    ASSERT_TRUE(walk.Settle());
    lift = walk.WaitFor("subwindow", "Lift", 5, true);
    ASSERT_TRUE(lift);
    EXPECT_TRUE(lift->Checked()) << "Lift is not maximised";
    walk.Picture();
    // Every pixel of the grown view is the view's own: none is left unpainted.
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
}

// Every rectangle lies wholly on the screen.
void ExpectOnScreen(const QRect& screen, const std::string& what, const QRect& rect) {
    EXPECT_TRUE(screen.contains(rect))
        << what << " at " << Describe(rect) << " off " << Describe(screen);
}

TEST(WindowsWholeWalkTest, ALayoutLeftOnALargeScreenComesBackWholeOnASmallOne) {
    // The main window as wide as the large screen, its bars docked along its edges; three of
    // them float where only the large screen shows them.
    std::string profile;
    std::filesystem::path files;
    // The docked tool bars' buttons: those of no docking bar, with every bar docked.
    std::map<std::string, int> toolBarButtons;
    {
        Walk large("layout_on_large_screen", {"{files}/Studio.prj"},
                   "[Settings]\nWindowPos=0,1,-1,-1,-1,-1,0,0,1600,970\n", "openbox",
                   QSize(1600, 1000));
        if (!large.SkipReason().empty())
            GTEST_SKIP() << large.SkipReason();
        ASSERT_TRUE(large.Started());
        // Once the main window stands still at its place and size.
        ASSERT_TRUE(large.Settle());
        {
            const ScreenGeometry docked = large.Geometry();
            for (const ScreenWidget* button : docked.All("button")) {
                bool inBar = false;
                for (const ScreenWidget* bar : docked.All("bar"))
                    inBar = inBar || bar->rect.contains(button->rect);
                toolBarButtons[button->key] += inBar ? 2 : 1;
            }
        }
        large.Step("drag the Properties, the Frame bar and the Project Workspace by their titles "
                   "into the document area, right of where a small screen ends; exit");
        const struct {
            const char* bar;
            QPoint to;
        } drags[] = {
            {kProjectWorkspace, {1250, 200}}, {kProperties, {1300, 420}}, {kFrame, {1100, 620}}};
        for (const auto& drag : drags) {
            const std::optional<ScreenWidget> docked = large.WaitFor("bar", drag.bar);
            ASSERT_TRUE(docked);
            ASSERT_TRUE(
                large.Drag(QPoint(docked->rect.left() + 40, docked->rect.top() + 8), drag.to));
            const std::optional<ScreenWidget> floating = large.WaitFor("bar", drag.bar);
            ASSERT_TRUE(floating);
            EXPECT_TRUE(floating->Checked()) << drag.bar << " did not float";
            EXPECT_GT(floating->rect.right(), 1024) << drag.bar << " would fit the small screen";
        }
        large.Picture();
        ASSERT_TRUE(large.Exit());
        profile = ReadWholeFile(large.Program().Folder() / "profile.ini");
        files = large.Files();
    }
    // The small screen's walk has its own copies of the files.
    for (std::size_t at; (at = profile.find(files.string())) != std::string::npos;)
        profile.replace(at, files.string().size(), "{files}");

    Walk small("layout_on_small_screen", {"{files}/Studio.prj"}, profile, "openbox",
               QSize(1024, 768));
    ASSERT_TRUE(small.Started());
    small.Step("the same layout on a 1024x768 screen");
    ASSERT_TRUE(small.WaitFor("bar", kFrame));
    ASSERT_TRUE(small.Settle());
    small.Picture();
    const QRect screen = small.Input().Screen();
    QRect main;
    for (const XSession::ShownWindow& window : small.Input().StackedWindows())
        if (window.title.rfind(kMainTitle, 0) == 0)
            main = window.frame;
    ExpectOnScreen(screen, "the main window", main);
    EXPECT_GE(main.width(), 640) << Describe(main);
    EXPECT_GE(main.height(), 480) << Describe(main);

    const ScreenGeometry shown = small.Geometry();
    for (const char* kind : {"bar", "button", "status", "control", "menubar"})
        for (const ScreenWidget* widget : shown.All(kind))
            ExpectOnScreen(screen, std::string(kind) + " " + widget->key, widget->rect);
    // Each floating bar is of a size that shows what it holds; the Frame bar's frame field and
    // scrub bar are there, and no other bar covers them.
    for (const char* control : {"61403", "33116"}) {
        const ScreenWidget* found = shown.Find("control", control);
        ASSERT_TRUE(found && found->rect.width() > 20) << "control " << control;
        EXPECT_EQ(small.WaitForTopWindowAt(found->Center(), "Frame"), "Frame")
            << "control " << control;
    }
    for (const char* bar : {kProperties, kProjectWorkspace}) {
        const ScreenWidget* floating = shown.Find("bar", bar);
        ASSERT_NE(floating, nullptr) << bar;
        EXPECT_GE(floating->rect.width(), 150) << bar << " " << Describe(floating->rect);
        EXPECT_GE(floating->rect.height(), 100) << bar << " " << Describe(floating->rect);
        // Where the screen has no room to keep them apart, the Frame bar covers the others.
        ExpectInFront(small, {"Frame"}, floating->text);
    }
    // No floating bar covers another, or a docked tool bar: each of their buttons (a command of
    // no bar's as well) shows the main window.
    std::vector<const ScreenWidget*> floating;
    for (const ScreenWidget* bar : shown.All("bar"))
        if (bar->Checked())
            floating.push_back(bar);
    EXPECT_EQ(floating.size(), 3u);
    for (std::size_t i = 0; i < floating.size(); ++i)
        for (std::size_t j = i + 1; j < floating.size(); ++j)
            EXPECT_FALSE(floating[i]->rect.intersects(floating[j]->rect))
                << floating[i]->text << " at " << Describe(floating[i]->rect) << " covers "
                << floating[j]->text << " at " << Describe(floating[j]->rect);
    for (const ScreenWidget* button : shown.All("button")) {
        if (toolBarButtons[button->key] != 1)
            continue;
        const std::string over = small.Input().TopWindowAt(button->Center());
        EXPECT_EQ(over.rfind(kMainTitle, 0), 0u)
            << "\"" << over << "\" covers the tool bar button " << button->key;
    }
    // Nothing lies over the menu bar: each of its entries shows the main window.
    for (const ScreenWidget* entry : shown.All("menubar")) {
        const std::string over = small.WaitForTopWindowAt(entry->Center(), kMainTitle);
        EXPECT_EQ(over.rfind(kMainTitle, 0), 0u)
            << "\"" << over << "\" covers the menu's \"" << entry->key << "\"";
    }
}

} // namespace windows_whole_walk
