// The bars a person arranges, judged by what the window manager shows (the stack of windows and
// their frames, read from the X server) and by the files the program writes: the library's
// large icons drawn whole, an entry taken out by Delete where its picture shows; the Libraries
// and the property panel floated and sized by their edges, in front of the frame and at their
// size after a restart and after a file dialog; typing into the floating panel then reaches the
// panel, not the model; docked again at a usable size, the docked panel enlarged; a click in a
// view gives it the keys; a project with a new choreography saved and opened again unmarked.
#include "Walk.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace panels_walk {

constexpr const char* kLibraries = "59408";
constexpr const char* kProperties = "59400";
constexpr const char* kMainTitle = "Vesk 3D Animation";
constexpr const char* kIntensity = "1214";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The floating bar's window as the X server stacks it: its frame and its place in the stack
// (0 the bottom); the property panel's caption names the object it shows.
struct Stacked {
    QRect frame;
    int index = -1;
};

bool IsBarTitle(const std::string& title, const char* bar) {
    if (std::string(bar) == kLibraries)
        return title == "Libraries";
    const std::string ending = "Properties";
    return title.size() >= ending.size() &&
           title.compare(title.size() - ending.size(), ending.size(), ending) == 0;
}

std::optional<Stacked> Window(Walk& walk, const char* bar) {
    const std::vector<XSession::ShownWindow> windows = walk.Input().StackedWindows();
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (bar ? IsBarTitle(windows[i].title, bar) : windows[i].title.rfind(kMainTitle, 0) == 0)
            return Stacked{windows[i].frame, static_cast<int>(i)};
    return std::nullopt;
}

// Both floating bars shown and in front of the main window.
void ExpectBarsInFront(Walk& walk) {
    const std::optional<Stacked> main = Window(walk, nullptr);
    ASSERT_TRUE(main) << walk.StepName();
    for (const char* bar : {kLibraries, kProperties}) {
        const std::optional<Stacked> shown = Window(walk, bar);
        ASSERT_TRUE(shown) << walk.StepName() << ": bar " << bar << " is not shown";
        EXPECT_GT(shown->index, main->index)
            << walk.StepName() << ": bar " << bar << " lies behind the main window";
    }
}

bool Near(const QRect& a, const QRect& b, int slack = 2) {
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack &&
           std::abs(a.width() - b.width()) <= slack && std::abs(a.height() - b.height()) <= slack;
}

std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// A drag by the mouse from `from` by `by`, in a few moves.
bool DragBy(Walk& walk, QPoint from, QPoint by) {
    return walk.Drag(from, from + by, 6);
}

// The middle of a bar's title: a double click floats a docked bar and docks a floating one, and
// a floating bar dragged by it over the middle of the frame docks nowhere.
QPoint TitleOf(const QRect& bar) {
    return QPoint(bar.center().x(), bar.top() + 8);
}

bool ToggleFloating(Walk& walk, const char* bar) {
    const std::optional<ScreenWidget> shown = walk.WaitFor("bar", bar);
    if (!shown)
        return false;
    const bool floating = shown->Checked();
    walk.Input().DoubleClick(TitleOf(shown->rect));
    if (!walk.Settle())
        return false;
    const std::optional<ScreenWidget> after = walk.WaitFor("bar", bar);
    return after && after->Checked() != floating;
}

// What the list shows other than its background, in screen coordinates.
QRect InkOf(Walk& walk, const QRect& area) {
    const QImage picture = walk.Input().Grab(area);
    const QRgb background = MostCommonColour(picture);
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink.translated(area.topLeft());
}

// The leftmost picture's middle: the ink of the list's top rows, where only pictures lie.
QPoint FirstPicture(Walk& walk, const QRect& area, const QRect& ink) {
    const QRect band(area.left(), ink.top(), area.width(), 12);
    const QRect top = InkOf(walk, band);
    return QPoint(top.left() + 16, ink.top() + 16);
}

TEST(PanelsWalkTest, BarsFloatSizeAndDockAsAPersonArrangesThem) {
    Walk walk("panels", {"{files}/Studio.prj"},
              "[Libraries]\nNumber%20of%20Libraries=1\n"
              "Library%20%231%3AFile%20Name={files}/Props.lbr\n");
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("a library made while the program runs is there at the next start");
    const std::filesystem::path library = walk.Files() / "Props.lbr";
    {
        std::ofstream file(library, std::ios::binary);
        file << "Description=Props\r\nObject=Box.mdl\r\nObject=Marble.mat\r\nObject=Lift.act\r\n";
    }
    ASSERT_TRUE(walk.Exit());
    ASSERT_TRUE(walk.StartAgain());
    ASSERT_TRUE(walk.WaitFor("tab", "Props"));
    walk.Picture();

    walk.Step("Large Icons: each entry's picture with its name below, Delete takes the first");
    std::optional<ScreenWidget> list = walk.WaitFor("control", "3093");
    ASSERT_TRUE(list);
    const QRect ink = InkOf(walk, list->rect);
    // A picture of 32 pixels and a line of text.
    EXPECT_GE(ink.height(), 32 + 10) << "drawn: " << Describe(ink);
    EXPECT_GE(ink.width(), 2 * 76) << "drawn: " << Describe(ink);
    walk.Input().Click(FirstPicture(walk, list->rect, ink));
    ASSERT_TRUE(walk.Key("Delete"));
    EXPECT_EQ(ReadFile(library), "Description=Props\r\nObject=Marble.mat\r\nObject=Lift.act\r\n");
    walk.Picture();

    walk.Step("float the Libraries and the property panel by their captions");
    // The Libraries float across the frame, over the panel's caption: moved up first.
    ASSERT_TRUE(ToggleFloating(walk, kLibraries));
    std::optional<Stacked> libraries = Window(walk, kLibraries);
    ASSERT_TRUE(libraries);
    ASSERT_TRUE(DragBy(walk, TitleOf(libraries->frame), QPoint(0, -400)));
    ASSERT_TRUE(ToggleFloating(walk, kProperties));
    walk.Picture();
    ExpectBarsInFront(walk);
    const QRect screen = walk.Input().Screen();
    for (const char* bar : {kLibraries, kProperties}) {
        const std::optional<Stacked> shown = Window(walk, bar);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(screen.contains(shown->frame)) << bar << " " << Describe(shown->frame);
    }

    walk.Step("size the panel by two edges; narrow the Libraries");
    std::optional<Stacked> panel = Window(walk, kProperties);
    ASSERT_TRUE(panel);
    const QRect before = panel->frame;
    ASSERT_TRUE(DragBy(walk, QPoint(before.right() - 1, before.center().y()), QPoint(-400, 0)));
    ASSERT_TRUE(DragBy(walk, QPoint(before.center().x() - 200, before.top() + 1), QPoint(0, -200)));
    panel = Window(walk, kProperties);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(Near(panel->frame, before.adjusted(0, -200, -400, 0), 3))
        << Describe(before) << " became " << Describe(panel->frame);
    libraries = Window(walk, kLibraries);
    ASSERT_TRUE(libraries);
    const QRect wide = libraries->frame;
    ASSERT_TRUE(DragBy(walk, QPoint(wide.right() - 1, wide.center().y()), QPoint(-400, 0)));
    libraries = Window(walk, kLibraries);
    panel = Window(walk, kProperties);
    ASSERT_TRUE(libraries && panel);
    EXPECT_TRUE(Near(libraries->frame, wide.adjusted(0, 0, -400, 0), 3))
        << Describe(wide) << " became " << Describe(libraries->frame);
    const QRect librariesPlace = libraries->frame, panelPlace = panel->frame;
    walk.Picture();

    walk.Step("restart: the bars come back in front, at their size and place");
    ASSERT_TRUE(walk.Exit());
    ASSERT_TRUE(walk.StartAgain());
    ASSERT_TRUE(walk.WaitFor("bar", kProperties));
    walk.Picture();
    ExpectBarsInFront(walk);
    libraries = Window(walk, kLibraries);
    panel = Window(walk, kProperties);
    ASSERT_TRUE(libraries && panel);
    EXPECT_TRUE(Near(libraries->frame, librariesPlace))
        << Describe(librariesPlace) << " came back at " << Describe(libraries->frame);
    EXPECT_TRUE(Near(panel->frame, panelPlace))
        << Describe(panelPlace) << " came back at " << Describe(panel->frame);

    walk.Step("a file dialog cancelled leaves the bars in front");
    ASSERT_TRUE(walk.Menu("File/Open..."));
    ASSERT_TRUE(walk.WaitForDialog());
    ASSERT_TRUE(walk.Key("Escape"));
    walk.Picture();
    ExpectBarsInFront(walk);

    walk.Step("type into the floating panel: the light takes it, the model does not");
    // The project's objects and what each model and action holds.
    const std::string project = walk.Report();
    ASSERT_TRUE(walk.Click("tree", "Studio/Objects/Light1"));
    const std::optional<ScreenWidget> intensity = walk.WaitFor("control", kIntensity);
    ASSERT_TRUE(intensity);
    ASSERT_TRUE(IsBarTitle(walk.Input().TopWindowAt(intensity->Center()), kProperties))
        << "in front of the field: " << walk.Input().TopWindowAt(intensity->Center());
    ASSERT_TRUE(walk.TypeInto("control", kIntensity, "75"));
    walk.Picture();
    EXPECT_NE(walk.Report("1").find("Stage/Shortcut to Light1 intensity = 0.75\n"),
              std::string::npos)
        << walk.Report("1");
    EXPECT_EQ(walk.Report(), project);

    walk.Step("dock both bars again: the Libraries show a row of icons");
    ASSERT_TRUE(ToggleFloating(walk, kLibraries));
    ASSERT_TRUE(ToggleFloating(walk, kProperties));
    walk.Picture();
    EXPECT_FALSE(Window(walk, kLibraries));
    list = walk.WaitFor("control", "3093");
    ASSERT_TRUE(list);
    EXPECT_GE(list->rect.height(), 60) << Describe(list->rect);

    walk.Step("enlarge the docked panel by the edge above it");
    std::optional<ScreenWidget> docked = walk.WaitFor("bar", kProperties);
    ASSERT_TRUE(docked);
    const int low = docked->rect.height();
    ASSERT_TRUE(
        DragBy(walk, QPoint(docked->rect.center().x(), docked->rect.top() - 3), QPoint(0, -150)));
    docked = walk.WaitFor("bar", kProperties);
    ASSERT_TRUE(docked);
    EXPECT_GE(docked->rect.height(), low + 120) << low << " became " << docked->rect.height();
    walk.Picture();

    walk.Step("a click in a view gives it the keys, not the panel's field");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    ASSERT_TRUE(walk.View("Stage"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Objects/Light1"));
    ASSERT_TRUE(walk.Click("control", kIntensity));
    // The Move mode's click picks nothing: the panel keeps the light.
    ASSERT_TRUE(walk.Click("button", "32815"));
    std::optional<ScreenWidget> stage = walk.View("Stage");
    ASSERT_TRUE(stage);
    walk.Input().Click(stage->Center());
    ASSERT_TRUE(walk.Settle());
    stage = walk.View("Stage");
    ASSERT_TRUE(stage);
    EXPECT_NE(stage->flags.find('f'), std::string::npos) << "the view has not the keys";
    // Numpad 1, with Num Lock off as the virtual display has it.
    ASSERT_TRUE(walk.Key("KP_End"));
    EXPECT_FALSE(walk.WaitForViewTitle("Stage", " [Camera", true).empty());
    const std::optional<ScreenWidget> field = walk.WaitFor("control", kIntensity);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text, "75.00");

    walk.Step("a project with a new choreography saved and opened again marks nothing");
    ASSERT_TRUE(walk.Click("tree", "Studio", 3));
    ASSERT_TRUE(walk.Click("menu", "New Choreography"));
    ASSERT_TRUE(walk.View("Choreography1"));
    ASSERT_TRUE(walk.Key("s", {"Control_L"}));
    walk.ExpectNothingModified();
    ASSERT_TRUE(walk.Exit());
    ASSERT_TRUE(walk.StartAgain());
    ASSERT_TRUE(walk.View("Choreography1"));
    walk.Picture();
    walk.ExpectNothingModified();
}

} // namespace panels_walk
