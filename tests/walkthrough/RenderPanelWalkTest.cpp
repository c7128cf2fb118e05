// The render panel over the example box's window, its size as a person sees it: an output larger
// than the screen fills the screen with the panel, its frame on the screen, at once and when the
// panel opens again; choosing a small output shrinks it, and it opens small again. Browse asks
// before it makes a folder for the name typed. Under a window manager that minimises windows,
// the panel and the main window go down and come back together.
#include "Walk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace render_panel_walk {

// The panel's window with its frame, as the window manager shows it; empty when none is up.
QRect PanelFrame(Walk& walk) {
    const std::optional<ScreenWidget> panel = walk.WaitForDialog();
    if (!panel)
        return {};
    QRect frame;
    const std::string shown = walk.Input().TopWindowAt(panel->Center(), &frame);
    EXPECT_EQ(shown.rfind("Render Panel", 0), 0u) << "in front: " << shown;
    return frame;
}

bool OpenPanel(Walk& walk) {
    return walk.Click("button", "33065") && walk.WaitForDialog().has_value();
}

// Closed by its frame's close button, as the settings are kept then.
bool ClosePanel(Walk& walk) {
    const QRect frame = PanelFrame(walk);
    walk.Input().Click(frame.topRight() + QPoint(-8, 8));
    return walk.Settle() && walk.WaitGone("window", "Render Panel");
}

// A value typed into the Output page's field, which is then left with Tab.
bool TypeSize(Walk& walk, const std::string& control, const std::string& value) {
    if (!walk.Click("control", control))
        return false;
    walk.Input().Tap("a", {"Control_L"});
    walk.Input().Type(value);
    return walk.Key("Tab");
}

TEST(RenderPanelWalkTest, ThePanelFitsItsImageOnTheScreenAndShrinksForASmallOne) {
    Walk walk("render_panel", {"{files}/Box.mdl"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    const QRect screen = walk.Input().Screen();

    walk.Step("an output larger than the screen");
    ASSERT_TRUE(OpenPanel(walk));
    ASSERT_TRUE(walk.Click("control", "1030")); // Custom
    ASSERT_TRUE(TypeSize(walk, "1301", "1500"));
    // The height's field follows the width's.
    walk.Input().Tap("a", {"Control_L"});
    walk.Input().Type("1200");
    ASSERT_TRUE(walk.Key("Tab"));
    QRect frame = PanelFrame(walk);
    walk.Picture();
    EXPECT_GT(frame.height(), screen.height() * 3 / 4) << "the panel did not grow";
    EXPECT_TRUE(screen.contains(frame)) << "the panel's frame leaves the screen";

    walk.Step("opened again");
    ASSERT_TRUE(ClosePanel(walk));
    ASSERT_TRUE(OpenPanel(walk));
    frame = PanelFrame(walk);
    walk.Picture();
    EXPECT_TRUE(screen.contains(frame)) << "the panel's frame leaves the screen";

    walk.Step("a small output");
    ASSERT_TRUE(walk.Click("control", "1019")); // Mini
    frame = PanelFrame(walk);
    walk.Picture();
    EXPECT_LT(frame.height(), screen.height() / 2) << "the panel stays as large as the screen";

    walk.Step("opened again");
    ASSERT_TRUE(ClosePanel(walk));
    ASSERT_TRUE(OpenPanel(walk));
    frame = PanelFrame(walk);
    walk.Picture();
    EXPECT_LT(frame.height(), screen.height() / 2);
    ASSERT_TRUE(ClosePanel(walk));
}

// The Save dialog of Browse, up in front of the panel; its title.
std::string OpenBrowse(Walk& walk) {
    if (!walk.Click("control", "1295"))
        return {};
    const std::optional<ScreenWidget> save = walk.WaitForDialog();
    return save && save->key.find("Save") != std::string::npos ? save->key : std::string();
}

// A name typed over the proposed one and taken with Return.
void TypeName(Walk& walk, const std::string& name) {
    walk.Input().Tap("a", {"Control_L"});
    walk.Input().Type(name);
    walk.Key("Return");
}

// In Browse, a name is taken in the folder the dialog shows, as file dialogs take it: opened in
// pan, "pan/take.tga" is pan/pan/take.tga. That folder is not there: the dialog asks before it
// is made; No keeps the dialog and makes nothing, Yes makes it and the frame is written there.
TEST(RenderPanelWalkTest, BrowseAsksBeforeItMakesAFolder) {
    Walk walk("render_panel_browse", {"{files}/Box.mdl"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    const std::filesystem::path pan = walk.Files() / "pan";
    std::filesystem::create_directories(pan);

    walk.Step("a name in the folder pan");
    ASSERT_TRUE(OpenPanel(walk));
    ASSERT_TRUE(walk.Click("control", "1019")); // Mini
    std::string save = OpenBrowse(walk);
    ASSERT_FALSE(save.empty());
    TypeName(walk, (pan / "shot.tga").string());
    ASSERT_TRUE(walk.WaitGone("window", save));
    walk.Picture();

    walk.Step("pan/take.tga typed in pan, answered No");
    save = OpenBrowse(walk);
    ASSERT_FALSE(save.empty());
    TypeName(walk, "pan/take.tga");
    ASSERT_TRUE(walk.WaitFor("button", "No"));
    walk.Picture();
    ASSERT_TRUE(walk.Click("button", "No"));
    EXPECT_TRUE(walk.WaitGone("button", "No"));
    EXPECT_TRUE(walk.Shows("window", save)) << "the Save dialog closed";
    EXPECT_FALSE(std::filesystem::exists(pan / "pan"));
    ASSERT_TRUE(walk.Key("Escape"));
    ASSERT_TRUE(walk.WaitGone("window", save));

    walk.Step("pan/take.tga typed in pan, answered Yes, rendered");
    save = OpenBrowse(walk);
    ASSERT_FALSE(save.empty());
    TypeName(walk, "pan/take.tga");
    ASSERT_TRUE(walk.WaitFor("button", "Yes"));
    ASSERT_TRUE(walk.Click("button", "Yes"));
    ASSERT_TRUE(walk.WaitGone("window", save));
    EXPECT_TRUE(std::filesystem::is_directory(pan / "pan"));
    ASSERT_TRUE(walk.Click("control", "1291")); // Start
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(pan / "pan" / "take30.tga") &&
           std::chrono::steady_clock::now() < deadline && walk.Alive())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(std::filesystem::exists(pan / "pan" / "take1.tga"));
    EXPECT_TRUE(std::filesystem::exists(pan / "pan" / "take30.tga"));
    EXPECT_FALSE(std::filesystem::exists(pan / "take1.tga"));
    walk.Picture();
}

// Where the panel stands in the window manager's stack over the main window, once the window
// manager restacked them (within half a minute): true when both are shown and the panel is the
// higher.
bool PanelAboveMain(Walk& walk) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        int main = -1, panel = -1, index = 0;
        for (const XSession::ShownWindow& window : walk.Input().StackedWindows()) {
            if (window.title.rfind("Vesk 3D Animation", 0) == 0)
                main = index;
            else if (window.title.rfind("Render Panel", 0) == 0)
                panel = index;
            ++index;
        }
        if ((main >= 0 && panel > main) || std::chrono::steady_clock::now() >= deadline)
            return main >= 0 && panel > main;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The window manager's states of the main window and the panel (1 shown, 3 minimised) once it
// has acted on a request, which it may take a while to on a busy machine: within half a minute.
std::pair<int, int> States(Walk& walk, int expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::pair<int, int> states;
    do {
        walk.Settle();
        states = {walk.Input().WindowState("Vesk 3D Animation"),
                  walk.Input().WindowState("Render Panel")};
        if (states == std::pair(expected, expected))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return states;
}

// Under a window manager that minimises windows, the modal panel and the main window it blocks go
// down together, whichever is minimised, and come back together, the panel in front, whichever is
// brought back: the program is never left as a window that takes no input.
TEST(RenderPanelWalkTest, ThePanelAndTheMainWindowAreMinimisedAndBroughtBackTogether) {
    Walk walk("render_panel_minimise", {"{files}/Box.mdl"}, "", "openbox");
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    ASSERT_TRUE(OpenPanel(walk));
    const std::pair<int, int> down(3, 3), up(1, 1);
    const struct {
        const char* minimised;
        const char* broughtBack;
    } cases[] = {{"Render Panel", "Vesk 3D Animation"},
                 {"Render Panel", "Render Panel"},
                 {"Vesk 3D Animation", "Render Panel"},
                 {"Vesk 3D Animation", "Vesk 3D Animation"}};
    for (const auto& turn : cases) {
        walk.Step(std::string("minimise ") + turn.minimised + ", bring back " + turn.broughtBack);
        ASSERT_TRUE(walk.Input().Minimise(turn.minimised));
        EXPECT_EQ(States(walk, 3), down) << "(main window, panel)";
        walk.Picture("minimised");
        ASSERT_TRUE(walk.Input().Activate(turn.broughtBack));
        EXPECT_EQ(States(walk, 1), up) << "(main window, panel)";
        EXPECT_TRUE(PanelAboveMain(walk)) << "the panel is not in front of the main window";
        walk.Picture("brought back");
    }
    ASSERT_TRUE(ClosePanel(walk));
}

} // namespace render_panel_walk
