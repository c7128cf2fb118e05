// Windows a person hides, arranges and finds again, judged by what the X server shows: the
// property panel, closed by its own button, brought back by an object's menu and by a view's
// menu, docked and floating; three document windows cascaded with the workbook off, each still
// of a usable size and nothing of the tiled windows left behind them; and bars floating at a
// restart, which stay in front of the main window however it is clicked.
#include "Walk.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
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

// Every window named stands in front of the main window, once the window manager restacked
// them: it may do so some while after the program, on a busy machine.
void ExpectInFront(Walk& walk, const std::vector<std::string>& titles) {
    const auto behind = [&walk, &titles] {
        const int main = StackIndex(walk, kMainTitle);
        std::vector<std::string> found;
        for (const std::string& title : titles)
            if (main < 0 || StackIndex(walk, title) <= main)
                found.push_back(title);
        return found;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> late = behind();
    while (!late.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        late = behind();
    }
    ASSERT_GE(StackIndex(walk, kMainTitle), 0) << walk.StepName();
    for (const std::string& title : late)
        ADD_FAILURE() << walk.StepName() << ": \"" << title << "\" lies behind the main window";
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
}

TEST(WindowsWholeWalkTest, CascadedWindowsKeepAUsableSizeAndLeaveNothingBehind) {
    Walk walk("cascade", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("open Box, Lift and Stage");
    ASSERT_TRUE(walk.Click("tree", "Studio/Objects") && walk.Key("Right"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Objects/Box"));
    ASSERT_TRUE(walk.View("Box"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Actions") && walk.Key("Right"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Actions/Lift"));
    ASSERT_TRUE(walk.View("Lift"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    ASSERT_TRUE(walk.View("Stage"));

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

} // namespace windows_whole_walk
