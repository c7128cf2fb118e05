// Animating as a person does, on the screen: the example project's Lift action stepped with every
// Frame bar control, a bone dragged with the translate and rotate manipulators, keys selected,
// dragged and added in a channel window; in the Stage choreography at frame 30 a placed box moved
// by its handle and its Translate page, saved, scaled by a corner in the top view and seen through
// the camera; a frame rendered to Targa, one in wireframe that is the camera's picture without
// the editor's guides, and a movie from the render panel, the movie seen in front and closed; a
// new action made from File > New; the action deleted while its channel window is open, every
// window left clicked and the project closed. Each step's views are held against the program's
// full redraw and its state against the program's own report.
#include "FrameSteps.h"
#include "KeyedRotation.h"
#include "Walk.h"

#include "TestSupport.h"
#include "foundation/Angles.h"
#include "foundation/Matrix.h"
#include "foundation/Vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace animation_walk {

// The text the widget shows now; empty when it is not shown.
std::string TextOf(Walk& walk, const std::string& kind, const std::string& key) {
    const ScreenGeometry geometry = walk.Geometry();
    const ScreenWidget* widget = geometry.Find(kind, key);
    return widget ? widget->text : std::string();
}

// The Frame bar's number.
std::string FrameShown(Walk& walk) {
    return TextOf(walk, "control", "61403");
}

// The tree item chosen and its children shown, by the key a person would use.
bool ExpandTreeItem(Walk& walk, const std::string& path) {
    return walk.Click("tree", path) && walk.Key("Right");
}

// The view's pixels as the screen shows them now.
QImage ViewPicture(Walk& walk, const std::string& title) {
    const std::optional<ScreenWidget> view = walk.View(title);
    return view ? walk.Picture().copy(view->rect) : QImage();
}

// The middle of the handles from `first` to `last`.
QPoint MiddleOf(const std::vector<ScreenWidget>& handles, std::size_t first, std::size_t last) {
    QPoint sum;
    for (std::size_t i = first; i <= last; ++i)
        sum += handles[i].Center();
    return sum / int(last - first + 1);
}

// The report's lines of the action's channels and their keys.
std::string ChannelLines(const std::string& report) {
    std::istringstream lines(report);
    std::string channels;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  Channel ", 0) == 0)
            channels += line + "\n";
    return channels;
}

// Lid's Y-Orient, the fifth item listed, its key at frame 10.
constexpr const char* kYOrientKey = "#4#1";

// The keys the channel window's graph shows, each keyed "<title>#<row>#<index>".
std::vector<ScreenWidget> ChannelKeys(Walk& walk, const std::string& title) {
    std::vector<ScreenWidget> keys;
    const ScreenGeometry geometry = walk.Geometry();
    for (const ScreenWidget* key : geometry.All("key"))
        if (key->key.rfind(title + "#", 0) == 0)
            keys.push_back(*key);
    return keys;
}

const ScreenWidget* FindKey(const std::vector<ScreenWidget>& keys, const std::string& suffix) {
    std::string shown;
    for (const ScreenWidget& key : keys) {
        if (key.key.size() >= suffix.size() &&
            key.key.compare(key.key.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &key;
        shown += " \"" + key.key + "\"";
    }
    ADD_FAILURE() << "no key " << suffix << " among" << shown;
    return nullptr;
}

// The scrub bar's context menu item (the toolkit's own: "Left edge", "Right edge").
bool ScrubMenu(Walk& walk, const std::string& item) {
    return walk.Click("control", "33116", 3) && walk.Click("menu", item);
}

// A click on the scrub bar `inset` pixels from its left (or, negative, its right) end.
bool ClickScrub(Walk& walk, int inset) {
    const std::optional<ScreenWidget> scrub = walk.WaitFor("control", "33116");
    if (!scrub)
        return false;
    const int x = inset >= 0 ? scrub->rect.left() + inset : scrub->rect.right() + inset;
    walk.Input().Click(QPoint(x, scrub->rect.center().y()));
    return walk.Settle();
}

// The point "x y z" the report gives after "<key> = ".
struct ReportPoint {
    std::string x, y, z;
};
ReportPoint PointOf(const std::string& report, const std::string& key) {
    ReportPoint point;
    std::istringstream(ReportValue(report, key)) >> point.x >> point.y >> point.z;
    return point;
}

// Waits up to half a minute for the view's title to name `angle` (" [Top]").
bool WaitForAngle(Walk& walk, const std::string& document, const std::string& angle) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string title;
    while (std::chrono::steady_clock::now() < deadline) {
        const ScreenGeometry shown = walk.Geometry();
        if (const ScreenWidget* view = shown.FindPrefix("view", document)) {
            title = view->key;
            // A modified document's title ends in " *" after the angle.
            if (title.find(angle) != std::string::npos)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << walk.StepName() << ": the view shows \"" << title << "\", not" << angle;
    return false;
}

// The pixels of `area` that differ between two pictures of the same size.
int ChangedPixels(const QImage& before, const QImage& after, const QRect& area) {
    int changed = 0;
    const QRect inside = area & before.rect() & after.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    return changed;
}

// The rectangle the handles from `first` to `last` span.
QRect SpanOf(const std::vector<ScreenWidget>& handles, std::size_t first, std::size_t last) {
    QRect span;
    for (std::size_t i = first; i <= last; ++i)
        span |= QRect(handles[i].Center(), QSize(1, 1));
    return span;
}

// Clicks into a dialog's field, selects what it holds and types the text; the field is left
// with Tab, so that no default button answers.
bool TypeField(Walk& walk, const std::string& control, const std::string& text) {
    if (!walk.Click("control", control))
        return false;
    walk.Input().Tap("a", {"Control_L"});
    walk.Input().Type(text);
    return walk.Key("Tab");
}

// The render panel's Browse opens the Save dialog in front of the panel, where the file's name
// is typed; the panel's output then names it.
void ChooseOutput(Walk& walk, const std::filesystem::path& file) {
    ASSERT_TRUE(walk.Click("control", "1295")); // Browse
    const std::optional<ScreenWidget> save = walk.WaitForDialog();
    ASSERT_TRUE(save);
    EXPECT_EQ(save->key.find("Render"), std::string::npos)
        << "the Save dialog is not in front: " << save->key;
    walk.Input().Tap("a", {"Control_L"});
    walk.Input().Type(file.string());
    ASSERT_TRUE(walk.Key("Return"));
    ASSERT_TRUE(walk.WaitGone("window", save->key));
    EXPECT_NE(TextOf(walk, "control", "1298").find(file.stem().string()), std::string::npos)
        << TextOf(walk, "control", "1298");
}

// Frames `first` to `last` rendered from the panel's Start; true once the panel's Start answers
// again and `done` exists.
bool RenderRange(Walk& walk, int first, int last, const std::filesystem::path& done) {
    if (!TypeField(walk, "1027", std::to_string(first)) ||
        !TypeField(walk, "1028", std::to_string(last)) || !walk.Click("control", "1291"))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!walk.Alive())
            return false;
        const ScreenGeometry geometry = walk.Geometry();
        const ScreenWidget* start = geometry.Find("control", "1291");
        if (start && start->Enabled() && std::filesystem::exists(done))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << walk.StepName() << ": no " << done << " after a minute";
    return false;
}

// A Targa frame the panel wrote, read by netpbm's tgatoppm, judged as the camera's picture: its
// border is the camera's background that the program reports at `frame`, but for a pixel or two
// where the path's line leaves the picture, as no grid, axis or frame outline of the editor runs
// along or across it; and the scene shows inside it.
void ExpectCameraPicture(Walk& walk, const std::filesystem::path& file, const std::string& frame) {
    std::istringstream bytes(
        ReportValue(walk.Report(frame), "Stage/Shortcut to Camera1 background"));
    int red = -1, green = -1, blue = -1;
    bytes >> red >> green >> blue;
    ASSERT_GE(blue, 0) << "no background in the report";
    const std::string background = {char(red), char(green), char(blue)};
    bool read = false;
    const std::string ppm = RunProgram({"tgatoppm", file.string()}, read);
    ASSERT_TRUE(read) << file;
    int width = 0, height = 0;
    std::istringstream header(ppm.substr(2));
    header >> width >> height;
    const std::size_t pixels = std::size_t(width) * height;
    ASSERT_TRUE(width > 0 && height > 0 && ppm.size() >= pixels * 3) << file;
    const std::size_t first = ppm.size() - pixels * 3;
    auto pixel = [&](int x, int y) {
        return ppm.substr(first + (std::size_t(y) * width + x) * 3, 3);
    };
    int border = 0, shown = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            if (pixel(x, y) != background)
                edge ? ++border : ++shown;
        }
    EXPECT_LE(border, 3) << file << ": the border is not the camera's background";
    EXPECT_GT(shown, 20) << file << ": nothing of the scene";
}

// Where the views must show what the engine reports at `frame` after an edit: the views stand at
// that frame, equal their full redraw, and the view `title` shows the bones, points and glyphs
// where the program poses them at that frame, seen as `seen` says (the pan and zoom the walk
// typed, the angle it chose). Answers what the engine's check judged.
Walk::EngineCheckCounts ExpectViewsShowTheEngineAt(Walk& walk, const std::string& frame,
                                                   const std::string& title,
                                                   const ExpectedView& seen) {
    EXPECT_EQ(FrameShown(walk), frame) << "the views stand at another frame than the one reported";
    // First: the full redraw's request shows what it draws.
    const Walk::EngineCheckCounts judged = walk.ExpectViewMatchesEngine(title, seen);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    return judged;
}

// The report's "path = value" lines whose path starts with `prefix`.
std::vector<std::string> ReportLines(const std::string& report, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0 && line.find(" = ") != std::string::npos)
            found.push_back(line);
    return found;
}

// A click at Lid's rings' centre, inside the sphere that turns it freely: the view takes the
// keys and nothing turns.
bool ClickLidRingsCentre(Walk& walk) {
    const std::vector<ScreenWidget> handles = walk.Handles("Lift");
    if (handles.size() < 13)
        return false;
    walk.Input().Click(MiddleOf(handles, 1, 4));
    return walk.Settle();
}

// Lid's orientation at the frame as the program reports it.
Matrix34 LidRotationAt(Walk& walk, const std::string& frame) {
    return KeyedRotation(walk.Report(frame), "Lift/Lid");
}

// The turn about the local axis (0 X, 1 Y, 2 Z) that takes the rotation `from` to `to`, in
// degrees; the turn must be about that axis alone.
float TurnAboutAxis(const Matrix34& from, const Matrix34& to, int axis) {
    // from^T to, the turn in the bone's own frame.
    float d[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const Vec4 *a = from.row, *b = to.row;
            auto at = [](const Vec4& row, int k) {
                return k == 0 ? row.x : k == 1 ? row.y : row.z;
            };
            d[i][j] =
                at(a[0], i) * at(b[0], j) + at(a[1], i) * at(b[1], j) + at(a[2], i) * at(b[2], j);
        }
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    EXPECT_NEAR(d[axis][axis], 1, 1e-3f) << "the turn is not about axis " << axis;
    return std::atan2(d[v][u], d[u][u]) * kDegreesPerRadian;
}

// The view key and the direction toward the viewer of each ring's view: X from the right, Y
// from the top, Z from the front.
struct RingView {
    const char* key;
    const char* angle;
    Vec3 towardViewer;
};
const RingView kRingViews[3] = {{"KP_Right", " [Right]", Vec3(1, 0, 0)},
                                {"KP_Begin", " [Top]", Vec3(0, 1, 0)},
                                {"KP_Down", " [Front]", Vec3(0, 0, 1)}};

// Lid's ring about `axis` (its rotate form's handles 1-4, 5-8, 9-12) dragged by real input round
// its centre by `sweep` degrees counterclockwise on the screen, in 30-degree moves: each move
// leaves the grabbed handle under the mouse, and the bone turns about that axis by the angle
// swept, as the program reports Lid's keys at frame 1.
void SweepLidRing(Walk& walk, int axis, float sweep) {
    const RingView& seen = kRingViews[axis];
    ASSERT_TRUE(ClickLidRingsCentre(walk));
    ASSERT_TRUE(walk.Key(seen.key));
    ASSERT_TRUE(WaitForAngle(walk, "Lift", seen.angle));
    const std::size_t first = 1 + 4 * axis;
    const Matrix34 before = LidRotationAt(walk, "1");
    // Counterclockwise on the screen is a positive turn about an axis pointing at the viewer.
    Vec3 ringAxis(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
    before.RotateVector(ringAxis);
    const float sign = ringAxis.Dot(seen.towardViewer) > 0 ? 1.0f : -1.0f;
    ASSERT_NO_FATAL_FAILURE(walk.SweepRing("Lift", first, sweep));
    const float turn = TurnAboutAxis(before, LidRotationAt(walk, "1"), axis);
    EXPECT_NEAR(std::remainder(turn - sign * sweep, 360.0f), 0, 1)
        << "swept " << sweep << " degrees, turned " << turn;
}

TEST(AnimationWalkTest, AnimatingTheExampleProjectFromActionToMovie) {
    Walk walk("animation", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("open the Lift action");
    ASSERT_TRUE(ExpandTreeItem(walk, "Studio/Actions"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Actions/Lift"));
    ASSERT_TRUE(walk.View("Lift"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    EXPECT_EQ(FrameShown(walk), "1");

    // The box rises 29 units over the action: a view 80 units high about the middle of its
    // way keeps it in sight, from the sides Lid's rings are seen from.
    walk.Step("Lift's view set in View Settings from the right, the top and the front");
    ExpectedView lift;
    lift.scale = 8;
    lift.panX = -5;
    lift.panY = -20;
    {
        const std::optional<ScreenWidget> shown = walk.View("Lift");
        ASSERT_TRUE(shown);
        // The keys go to the view once it was clicked.
        walk.Input().Click(shown->rect.topLeft() + QPoint(20, 20));
        ASSERT_TRUE(walk.Settle());
    }
    for (const int kind : {ExpectedView::kRight, ExpectedView::kTop, ExpectedView::kFront})
        walk.ShowTypedView(kind, lift);
    ASSERT_TRUE(WaitForAngle(walk, "Lift", " [Front]"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ASSERT_TRUE(ExpandTreeItem(walk, "Studio/Actions/Lift"));
    // Lid's keys, at 1 and 30, are the ones the keyframe steps go to.
    ASSERT_TRUE(walk.Click("tree", "Studio/Actions/Lift/Lid"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    // Lid opens from 0 to 100 degrees over the 30 frames: every frame shows another pose.
    const std::vector<FrameStep> steps = {
        {"Next Frame", [](Walk& w) { return ClickButton(w, 32842); }, "2"},
        {"Next Frame again", [](Walk& w) { return ClickButton(w, 32842); }, "3"},
        {"Previous Frame", [](Walk& w) { return ClickButton(w, 32841); }, "2"},
        {"Next Keyframe", [](Walk& w) { return ClickButton(w, 32843); }, "30"},
        {"Previous Keyframe", [](Walk& w) { return ClickButton(w, 32839); }, "1"},
        {"12 typed into the frame number",
         [](Walk& w) { return w.TypeInto("control", "61403", "12"); }, "12"},
        {"7 typed and Escape",
         [](Walk& w) {
             if (!w.Click("control", "61403"))
                 return false;
             w.Input().Tap("a", {"Control_L"});
             w.Input().Type("7");
             return w.Key("Escape");
         },
         "12"},
        {"the scrub bar's right arrow", [](Walk& w) { return ClickScrub(w, -4); }, "13"},
        {"the scrub bar's left arrow", [](Walk& w) { return ClickScrub(w, 4); }, "12"},
        {"the scrub bar's last frame", [](Walk& w) { return ScrubMenu(w, "Right edge"); }, "30"},
        {"the scrub bar's first frame", [](Walk& w) { return ScrubMenu(w, "Left edge"); }, "1"},
    };
    std::string frame = "1";
    for (const FrameStep& step : steps) {
        walk.Step(std::string("Frame bar: ") + step.what);
        const QImage before = ViewPicture(walk, "Lift");
        ASSERT_TRUE(step.act(walk));
        EXPECT_EQ(FrameShown(walk), step.frame);
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
        if (frame != step.frame) {
            EXPECT_NE(ViewPicture(walk, "Lift"), before) << "the pose stays at a new frame";
        }
        frame = step.frame;
    }

    walk.Step("Lid dragged with the translate manipulator at frame 10");
    ASSERT_TRUE(walk.TypeInto("control", "61403", "10"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ASSERT_TRUE(walk.Click("tree", "Studio/Actions/Lift/Lid"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ASSERT_TRUE(walk.Click("button", "33075")); // Translate Mode
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    const std::string channelsBefore = ChannelLines(walk.Report());
    std::vector<ScreenWidget> handles = walk.Handles("Lift");
    ASSERT_GE(handles.size(), 13u);
    QPoint arrow = handles[12].Center();
    ASSERT_NO_FATAL_FAILURE(walk.CheckedDrag(arrow, arrow + QPoint(40, 0), 4));
    // The move keys Lid's translations at frame 10.
    std::string channels = ChannelLines(walk.Report());
    EXPECT_NE(channels, channelsBefore);
    EXPECT_NE(channels.find("X-Translate 2 keys"), std::string::npos) << channels;
    EXPECT_NE(ReportValue(walk.Report("10"), "Lift/Lid/X-Translate"), "0");

    walk.Step("Lid dragged with the rotate manipulator at frame 10");
    ASSERT_TRUE(walk.Click("button", "33074")); // Rotate Mode
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    handles = walk.Handles("Lift");
    ASSERT_GE(handles.size(), 2u);
    const std::string beforeRotate = ChannelLines(walk.Report());
    const QPoint ring = handles[1].Center();
    ASSERT_NO_FATAL_FAILURE(walk.CheckedDrag(ring, ring + QPoint(30, 10), 4));
    // A key at frame 10 joins Y-Orient's two.
    channels = ChannelLines(walk.Report());
    EXPECT_NE(channels, beforeRotate);
    EXPECT_NE(channels.find("Y-Orient 3 keys"), std::string::npos) << channels;

    // Turns about X by a half turn in all leave the green and blue rings facing their views.
    walk.Step("Lid's red ring swept by +30, +60, -90 and +180 degrees at frame 1");
    ASSERT_TRUE(walk.TypeInto("control", "61403", "1"));
    for (float sweep : {30.0f, 60.0f, -90.0f, 180.0f})
        ASSERT_NO_FATAL_FAILURE(SweepLidRing(walk, 0, sweep));
    ExpectViewsShowTheEngineAt(walk, "1", "Lift", lift.From(ExpectedView::kRight));
    walk.Step("Lid's green ring swept by a half turn from the top");
    ASSERT_NO_FATAL_FAILURE(SweepLidRing(walk, 1, 180));
    ExpectViewsShowTheEngineAt(walk, "1", "Lift", lift.From(ExpectedView::kTop));
    walk.Step("Lid's blue ring swept by -90 degrees from the front");
    ASSERT_NO_FATAL_FAILURE(SweepLidRing(walk, 2, -90));
    const ExpectedView liftFront = lift.From(ExpectedView::kFront);
    ExpectViewsShowTheEngineAt(walk, "1", "Lift", liftFront);

    walk.Step("X typed as -30 on Lid's Rotate page, Euler, at frame 15");
    ASSERT_TRUE(walk.TypeInto("control", "61403", "15"));
    ASSERT_TRUE(walk.Click("tab", "Rotate"));
    ASSERT_TRUE(walk.Click("control", "1020")); // Euler
    const float typedY = std::stof(TextOf(walk, "control", "1228"));
    const float typedZ = std::stof(TextOf(walk, "control", "1229"));
    QImage before = ViewPicture(walk, "Lift");
    ASSERT_TRUE(walk.TypeInto("control", "1227", "-30"));
    {
        // The Euler angles of the page keyed as a direction and a roll.
        const Matrix34 turn = EulerRotationZYX(typedZ, typedY, -30);
        Vec3 direction(0, 0, 1), up(0, 1, 0);
        turn.RotateVector(direction);
        turn.RotateVector(up);
        const std::string report = walk.Report("15");
        EXPECT_NEAR(std::stof(ReportValue(report, "Lift/Lid/X-Orient")), direction.x, 1e-3);
        EXPECT_NEAR(std::stof(ReportValue(report, "Lift/Lid/Y-Orient")), direction.y, 1e-3);
        EXPECT_NEAR(std::stof(ReportValue(report, "Lift/Lid/Z-Orient")), direction.z, 1e-3);
        EXPECT_NEAR(std::stof(ReportValue(report, "Lift/Lid/Roll")),
                    std::atan2(-up.x, up.y) * kDegreesPerRadian, 1e-2);
    }
    // Lid's joints where the typed key puts them.
    EXPECT_GE(ExpectViewsShowTheEngineAt(walk, "15", "Lift", liftFront).joints, 1);
    EXPECT_NE(ViewPicture(walk, "Lift"), before) << "the typed key is not drawn";

    walk.Step("Lift's pose at 15 copied and pasted at 22");
    const std::vector<std::string> copied = ReportLines(walk.Report("15"), "Lift/");
    const std::string unpasted = walk.Report("22");
    ASSERT_TRUE(ClickLidRingsCentre(walk));
    ASSERT_TRUE(walk.Key("c", {"Control_L"}));
    ASSERT_TRUE(walk.TypeInto("control", "61403", "22"));
    before = ViewPicture(walk, "Lift");
    ASSERT_TRUE(ClickLidRingsCentre(walk));
    ASSERT_TRUE(walk.Key("v", {"Control_L"}));
    // Every keyed item of Lift holds at 22 what it held at 15 when it was copied.
    EXPECT_EQ(ReportLines(walk.Report("22"), "Lift/"), copied);
    EXPECT_GE(ExpectViewsShowTheEngineAt(walk, "22", "Lift", liftFront).joints, 1);
    const QImage pasted = ViewPicture(walk, "Lift");
    EXPECT_NE(pasted, before) << "the pasted pose is not drawn";

    walk.Step("the keys at 22 cut");
    ASSERT_TRUE(ClickLidRingsCentre(walk));
    ASSERT_TRUE(walk.Key("x", {"Control_L"}));
    EXPECT_EQ(ReportLines(walk.Report("22"), "Lift/"), ReportLines(unpasted, "Lift/"));
    // Lid points at the viewer here, its joints under its handles: a view still showing the
    // pasted pose shows them elsewhere, and fails.
    ExpectViewsShowTheEngineAt(walk, "22", "Lift", liftFront);
    EXPECT_NE(ViewPicture(walk, "Lift"), pasted) << "the cut pose stays drawn";

    walk.Step("open Lid's channel window");
    ASSERT_TRUE(walk.Click("button", "33077")); // Standard Mode
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Actions/Lift/Lid"));
    // The window is named after its channel, and so is the main window's caption.
    const std::optional<ScreenWidget> graph = walk.View("Lid Channel");
    ASSERT_TRUE(graph);
    const std::string graphTitle = graph->key;
    EXPECT_TRUE(walk.Shows("window", "Vesk 3D Animation - Studio - Lid Channel *"))
        << "no such caption";
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    std::vector<ScreenWidget> keys = ChannelKeys(walk, graphTitle);
    ASSERT_FALSE(keys.empty());

    walk.Step("select a key of the channel window");
    const ScreenWidget* key = FindKey(keys, kYOrientKey);
    ASSERT_TRUE(key);
    walk.Input().Click(key->Center());
    ASSERT_TRUE(walk.Settle());
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    keys = ChannelKeys(walk, graphTitle);
    key = FindKey(keys, kYOrientKey);
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->Selected()) << key->key;
    const std::string keyBefore = key->text;

    walk.Step("drag the key");
    ASSERT_NO_FATAL_FAILURE(walk.CheckedDrag(key->Center(), key->Center() + QPoint(0, -40), 4));
    keys = ChannelKeys(walk, graphTitle);
    key = FindKey(keys, kYOrientKey);
    ASSERT_TRUE(key);
    EXPECT_NE(key->text, keyBefore) << "the key stayed";

    walk.Step("add a key in Add mode");
    const int keyCount = int(keys.size());
    walk.Input().Click(graph->rect.topLeft() +
                       QPoint(graph->rect.width() * 3 / 4, graph->rect.height() / 2));
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(walk.Key("a"));
    walk.Input().Click(graph->rect.topLeft() +
                       QPoint(graph->rect.width() * 3 / 4, graph->rect.height() / 2));
    ASSERT_TRUE(walk.Settle());
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    EXPECT_EQ(int(ChannelKeys(walk, graphTitle).size()), keyCount + 1);
    // Keys at 1, 10 (the rotate drag), 15 (the Rotate page), 30 and the one added.
    EXPECT_NE(ChannelLines(walk.Report()).find("Y-Orient 5 keys"), std::string::npos)
        << ChannelLines(walk.Report());
    ASSERT_TRUE(walk.Key("Escape"));

    walk.Step("open the Stage choreography at frame 30");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    const std::optional<ScreenWidget> stage = walk.View("Stage");
    ASSERT_TRUE(stage);
    ASSERT_TRUE(walk.TypeInto("control", "61403", "30"));
    EXPECT_EQ(FrameShown(walk), "30");
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ASSERT_TRUE(ExpandTreeItem(walk, "Studio/Stage"));
    // With the other box current, Shortcut to Box is drawn without handles.
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage/Shortcut to Box (2)"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    const QImage boxAtOrigin = ViewPicture(walk, "Stage");

    walk.Step("move Shortcut to Box by its handle at frame 30");
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage/Shortcut to Box"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    handles = walk.Handles("Stage");
    ASSERT_GE(handles.size(), 8u);
    const QPoint box = MiddleOf(handles, 0, 7);
    ASSERT_NO_FATAL_FAILURE(walk.CheckedDrag(box, box + QPoint(30, 0), 3));
    const std::string kBoxPosition = "Stage/Shortcut to Box position";
    EXPECT_NE(ReportValue(walk.Report("30"), kBoxPosition), "0 0 0");

    walk.Step("type 40 into Shortcut to Box's Translate X at frame 30");
    ASSERT_TRUE(walk.Click("tab", "Translate"));
    ASSERT_TRUE(walk.TypeInto("control", "1265", "40"));
    EXPECT_EQ(ReportValue(walk.Report("30"), kBoxPosition), "40 0 0");
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    // The box is drawn where the view projects its new place, which its handles span.
    handles = walk.Handles("Stage");
    ASSERT_GE(handles.size(), 8u);
    const QRect placed = SpanOf(handles, 0, 7).translated(-stage->rect.topLeft());
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage/Shortcut to Box (2)"));
    EXPECT_GE(ChangedPixels(boxAtOrigin, ViewPicture(walk, "Stage"), placed), placed.width())
        << "nothing drawn at the box's new place " << placed.x() << ", " << placed.y() << " "
        << placed.width() << "x" << placed.height();

    walk.Step("save the choreography");
    ASSERT_TRUE(walk.Menu("File/Save Choreography"));
    EXPECT_EQ(ReportValue(walk.Print(walk.Files() / "Stage.cho", "30"), kBoxPosition), "40 0 0");
    {
        std::ifstream file(walk.Files() / "Stage.cho");
        const std::string saved((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        // The file's lines end in CR LF.
        EXPECT_NE(saved.find("Name=Shortcut to Lift\r\n"), std::string::npos) << saved;
    }

    walk.Step("scale Shortcut to Box by a corner handle in the top view");
    walk.Input().Click(stage->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(walk.Key("KP_Begin"));
    ASSERT_TRUE(WaitForAngle(walk, "Stage", " [Top]"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage/Shortcut to Box"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    const std::string kLidEnd = "Stage/Shortcut to Box/Base/Lid end";
    const ReportPoint lidBefore = PointOf(walk.Report("30"), kLidEnd);
    handles = walk.Handles("Stage");
    ASSERT_GE(handles.size(), 8u);
    const QPoint middle = MiddleOf(handles, 0, 7);
    // The corner across from the pivot, where the translate handle (part 2) lies, so that the
    // drag reaches both axes the view shows.
    QPoint pivot = middle;
    for (std::size_t i = 8; i < handles.size(); ++i)
        if (handles[i].text.rfind("2 ", 0) == 0)
            pivot = handles[i].Center();
    QPoint corner = handles[0].Center();
    for (std::size_t i = 0; i < 8; ++i) {
        const QPoint offset = handles[i].Center() - pivot, best = corner - pivot;
        if (std::min(std::abs(offset.x()), std::abs(offset.y())) >
            std::min(std::abs(best.x()), std::abs(best.y())))
            corner = handles[i].Center();
    }
    ASSERT_NO_FATAL_FAILURE(walk.CheckedDrag(corner, corner + (corner - middle) / 2, 3));
    // The view shows X and Z: Y, which points at the viewer, keeps its scale.
    const ReportPoint lidAfter = PointOf(walk.Report("30"), kLidEnd);
    EXPECT_EQ(lidAfter.y, lidBefore.y);
    EXPECT_NE(lidAfter.x, lidBefore.x);
    EXPECT_NE(lidAfter.z, lidBefore.z);
    EXPECT_NE(lidAfter.z, "0");

    walk.Step("look through the camera with Numpad 1");
    walk.Input().Click(stage->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(walk.Key("KP_End"));
    ASSERT_TRUE(WaitForAngle(walk, "Stage", " [Camera: Shortcut to Camera1]"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    walk.Step("render frame 1 to Targa from the render panel");
    ASSERT_TRUE(walk.Click("button", "33065")); // Render to a file
    ASSERT_TRUE(walk.WaitForDialog());
    ASSERT_TRUE(walk.Click("control", "1019")); // Mini
    ASSERT_NO_FATAL_FAILURE(ChooseOutput(walk, walk.Files() / "still.tga"));
    ASSERT_TRUE(RenderRange(walk, 1, 1, walk.Files() / "still1.tga"));
    walk.Picture();

    walk.Step("render frame 1 in wireframe from the render panel");
    ASSERT_TRUE(walk.Click("tab", "Options"));
    ASSERT_TRUE(walk.Click("control", "1019")); // Wireframe
    ASSERT_TRUE(walk.Click("tab", "Output"));
    ASSERT_NO_FATAL_FAILURE(ChooseOutput(walk, walk.Files() / "wire.tga"));
    ASSERT_TRUE(RenderRange(walk, 1, 1, walk.Files() / "wire1.tga"));
    ExpectCameraPicture(walk, walk.Files() / "wire1.tga", "1");
    walk.Picture();

    walk.Step("render frames 1 to 5 to a movie from the render panel");
    ASSERT_TRUE(walk.Click("tab", "Output"));
    ASSERT_NO_FATAL_FAILURE(ChooseOutput(walk, walk.Files() / "movie.avi"));
    ASSERT_TRUE(RenderRange(walk, 1, 5, walk.Files() / "movie.avi"));
    // The movie plays in a window of its own, in front of the panel.
    const std::optional<ScreenWidget> movie = walk.WaitForActive("movie.avi (playing)");
    ASSERT_TRUE(movie);
    QRect movieFrame;
    const std::string shown = walk.Input().TopWindowAt(movie->Center(), &movieFrame);
    EXPECT_EQ(shown.rfind("movie.avi", 0), 0u) << "a window covers the movie: " << shown;
    walk.Picture();

    walk.Step("close the movie window and the render panel");
    // The close button at the right end of the window manager's title bar.
    walk.Input().Click(movieFrame.topRight() + QPoint(-8, 8));
    EXPECT_TRUE(walk.WaitGone("window", movie->key));
    // Escape reaches the panel once the window manager gave it back the focus.
    ASSERT_TRUE(walk.WaitForActive("Render Panel"));
    ASSERT_TRUE(walk.Key("Escape"));
    EXPECT_TRUE(walk.WaitGone("control", "1291")) << "the render panel stays";
    walk.Picture();

    // The scene's middle in sight, 100 units across the view's height.
    walk.Step("New > Camera and New > Light in Stage, seen from the top");
    walk.Input().Click(stage->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());
    ExpectedView typedTop;
    typedTop.scale = static_cast<float>(stage->rect.height()) / 100;
    typedTop.panX = -10;
    typedTop.panY = 5;
    const ExpectedView stageTop = walk.ShowTypedView(ExpectedView::kTop, typedTop);
    ASSERT_TRUE(WaitForAngle(walk, "Stage", " [Top]"));
    int glyphs = ExpectViewsShowTheEngineAt(walk, "30", "Stage", stageTop).glyphs;
    for (const char* kind : {"Camera", "Light"}) {
        before = ViewPicture(walk, "Stage");
        ASSERT_TRUE(walk.Click("tree", "Studio/Stage", 3));
        ASSERT_TRUE(walk.Click("menu", "New"));
        ASSERT_TRUE(walk.Click("menu", kind));
        // The second of its kind, at the scene's origin.
        EXPECT_EQ(
            ReportValue(walk.Report("30"), std::string("Stage/Shortcut to ") + kind + "2 position"),
            "0 0 0")
            << kind;
        // The new glyph is found where the engine places it, beside the others.
        const int shown = ExpectViewsShowTheEngineAt(walk, "30", "Stage", stageTop).glyphs;
        EXPECT_GT(shown, glyphs) << kind;
        glyphs = shown;
        EXPECT_NE(ViewPicture(walk, "Stage"), before) << "the new " << kind << " is not drawn";
    }

    walk.Step("File > New > Action by mouse");
    ASSERT_TRUE(walk.Menu("File/New"));
    ASSERT_TRUE(walk.WaitForDialog());
    ASSERT_TRUE(walk.Click("list", "Action"));
    ASSERT_TRUE(walk.Click("button", "OK"));
    ASSERT_TRUE(walk.View("Action1"));
    EXPECT_NE(walk.Report().find("Action Action1"), std::string::npos) << walk.Report();
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    walk.Step("delete the Lift action while its channel window is open");
    ASSERT_TRUE(walk.Click("tree", "Studio/Actions/Lift"));
    ASSERT_TRUE(walk.Key("Delete"));
    ASSERT_TRUE(walk.WaitForDialog());
    ASSERT_TRUE(walk.Click("button", "Yes"));
    EXPECT_TRUE(walk.WaitGone("subwindow", "Lid Channel"));
    EXPECT_TRUE(walk.WaitGone("subwindow", "Lift.act [Front]"));
    EXPECT_EQ(walk.Report().find("Lift"), std::string::npos) << walk.Report();
    // No view may be left open; those that are equal their full redraw.
    walk.ExpectViewsEqualFullRedraw();

    walk.Step("click in every window that is left");
    // The pointers live as long as the geometry they point into.
    const ScreenGeometry left = walk.Geometry();
    for (const ScreenWidget* window : left.All("window")) {
        walk.Input().Click(window->rect.center());
        ASSERT_TRUE(walk.Settle()) << window->key;
    }
    for (const ScreenWidget* view : left.All("view")) {
        walk.Input().Click(view->rect.center());
        ASSERT_TRUE(walk.Settle()) << view->key;
    }
    walk.Picture();

    walk.Step("save the project and open it again: nothing is marked");
    ASSERT_TRUE(walk.Key("s", {"Control_L"}));
    walk.ExpectNothingModified();
    ASSERT_TRUE(walk.Exit());
    ASSERT_TRUE(walk.StartAgain());
    ASSERT_TRUE(walk.View("Stage"));
    walk.Picture();
    walk.ExpectNothingModified();

    walk.Step("close the project");
    ASSERT_TRUE(walk.Menu("Project/Close"));
    if (walk.Shows("button", "No")) {
        ASSERT_TRUE(walk.Click("button", "No"));
    }
    ASSERT_TRUE(walk.Settle());
    EXPECT_EQ(walk.Report(), "no project\n");
    walk.Picture();
}

// The channel window in front fills the Tools bar with the channel editor's tools, whose Delete
// takes the selected key; the Delete key takes the next.
TEST(AnimationWalkTest, TheChannelWindowsDeleteButtonAndTheDeleteKeyDeleteTheSelectedKey) {
    Walk walk("animation_channel_delete", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("open Lid's channel window");
    ASSERT_TRUE(ExpandTreeItem(walk, "Studio/Actions"));
    ASSERT_TRUE(ExpandTreeItem(walk, "Studio/Actions/Lift"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Actions/Lift/Lid"));
    const std::optional<ScreenWidget> graph = walk.View("Lid Channel");
    ASSERT_TRUE(graph);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    {
        const ScreenGeometry tools = walk.Geometry();
        for (const char* command : {"32781", "32804", "32800", "32801", "32802", "32785", "32852"})
            EXPECT_TRUE(tools.Find("button", command)) << "no tool " << command;
        // The model window's own tools are gone.
        EXPECT_FALSE(tools.Find("button", "33061")) << "Add Lock Mode stays";
    }
    EXPECT_NE(ChannelLines(walk.Report()).find("Y-Orient 2 keys"), std::string::npos)
        << ChannelLines(walk.Report());

    const struct {
        const char* step;
        std::function<bool(Walk&)> remove;
        const char* left;
    } deletions[] = {
        {"the Tools bar's Delete", [](Walk& w) { return ClickButton(w, 32800); }, "Y-Orient 1 key"},
        {"the Delete key", [](Walk& w) { return w.Key("Delete"); }, "Y-Orient 0 keys"},
    };
    for (const auto& deletion : deletions) {
        walk.Step(std::string("select Y-Orient's last key, delete it with ") + deletion.step);
        // Lid's only keyed item, Y-Orient, is the first listed.
        const std::vector<ScreenWidget> keys = ChannelKeys(walk, graph->key);
        ASSERT_FALSE(keys.empty());
        const ScreenWidget* last = &keys.back();
        ASSERT_EQ(last->key.rfind(graph->key + "#0#", 0), 0u) << last->key;
        walk.Input().Click(last->Center());
        ASSERT_TRUE(walk.Settle());
        const std::vector<ScreenWidget> picked = ChannelKeys(walk, graph->key);
        const ScreenWidget* selected = FindKey(picked, last->key.substr(graph->key.size()));
        ASSERT_TRUE(selected);
        EXPECT_TRUE(selected->Selected()) << selected->key;
        ASSERT_TRUE(deletion.remove(walk));
        ASSERT_TRUE(walk.Settle());
        const std::string channels = ChannelLines(walk.Report());
        EXPECT_NE(channels.find(deletion.left), std::string::npos) << channels;
        EXPECT_EQ(ChannelKeys(walk, graph->key).size(), picked.size() - 1);
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    }
}

// The point marked farthest from every other point the view marks, where a click picks it alone.
Walk::MarkedPoint LonePoint(const std::vector<Walk::MarkedPoint>& points) {
    Walk::MarkedPoint best{};
    double bestGap = -1;
    for (const Walk::MarkedPoint& point : points) {
        double gap = 1e9;
        for (const Walk::MarkedPoint& other : points) {
            const QPointF apart = other.screen - point.screen;
            const double distance = std::hypot(apart.x(), apart.y());
            if (distance > 0.5)
                gap = std::min(gap, distance);
        }
        if (gap > bestGap) {
            bestGap = gap;
            best = point;
        }
    }
    return best;
}

QPoint Pixel(const QPointF& at) {
    return QPoint(int(std::floor(at.x())), int(std::floor(at.y())));
}

// The offset the muscle channel of `report` keys at its frame: the X, Y and Z translations of the
// one muscle channel of the action.
Vec3 MuscleOffset(const std::string& report, const std::string& action) {
    Vec3 offset(0, 0, 0);
    const std::string prefix = action + "/Muscle Channels/CP #";
    for (const std::string& line : ReportLines(report, prefix)) {
        const std::size_t equals = line.find(" = ");
        const std::string item = line.substr(0, equals);
        const float value = std::stof(line.substr(equals + 3));
        if (item.ends_with("/X-Translate"))
            offset.x = value;
        else if (item.ends_with("/Y-Translate"))
            offset.y = value;
        else if (item.ends_with("/Z-Translate"))
            offset.z = value;
    }
    return offset;
}

TEST(AnimationWalkTest, APointMovedInMuscleModeIsDrawnWhereTheSavedProjectPutsItAtEachFrame) {
    Walk walk("animation_muscle", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("File > New > Action, Muscle mode");
    ASSERT_TRUE(walk.Menu("File/New"));
    ASSERT_TRUE(walk.WaitForDialog());
    ASSERT_TRUE(walk.Click("list", "Action"));
    ASSERT_TRUE(walk.Click("button", "OK"));
    const std::optional<ScreenWidget> view = walk.View("Action1");
    ASSERT_TRUE(view);
    walk.Input().Click(view->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(walk.Key("F7"));
    // Seen from the front, the box (0 to 10 on each axis) in the middle; a new action moves
    // nothing, and the points lie where the project's model file has them.
    ExpectedView typed;
    typed.panX = -5;
    typed.panY = -6;
    typed.scale = 12;
    const std::filesystem::path project = walk.Files() / "Studio.prj";
    ExpectedView front = walk.ShowTypedView(ExpectedView::kFront, typed);
    front.points = PrintedModelPoints(walk.Print(project), "Box");
    const Walk::MarkedPoint point = LonePoint(walk.MarkedPoints("Action1", front));
    ASSERT_EQ(front.points->count(point.number), 1u) << "no point marked";
    const Vec3 filed = front.points->at(point.number);

    walk.Step("the point dragged down at frame 10 and back up at frame 20");
    ASSERT_TRUE(walk.TypeInto("control", "61403", "10"));
    const QPoint rest = Pixel(point.screen);
    ASSERT_TRUE(walk.Drag(rest, rest + QPoint(0, 60), 6));
    ASSERT_TRUE(walk.TypeInto("control", "61403", "20"));
    ASSERT_TRUE(walk.Drag(rest + QPoint(0, 60), rest, 6));
    // A click on nothing lets the point go, and its handles with it.
    walk.Input().Click(view->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Menu("Project/Save"));
    EXPECT_GT(MuscleOffset(walk.Print(project, "10"), "Action1").Length(), 0.5f)
        << walk.Print(project, "10");

    const auto stepThrough = [&](std::initializer_list<const char*> frames) {
        for (const char* frame : frames) {
            walk.Step(std::string("the Frame bar at ") + frame);
            ASSERT_TRUE(walk.TypeInto("control", "61403", frame));
            const Vec3 offset = MuscleOffset(walk.Print(project, frame), "Action1");
            walk.ExpectMarkerAt("Action1", front, filed + offset,
                                std::string("the moved point at frame ") + frame);
        }
    };
    stepThrough({"1", "20", "10", "5"});

    walk.Step("the project closed and opened again");
    ASSERT_TRUE(walk.Menu("Project/Close"));
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(walk.Click("menubar", "Project"));
    const std::optional<ScreenWidget> recent = walk.WaitFor("menu", "1 ", 30, true);
    ASSERT_TRUE(recent);
    ASSERT_TRUE(walk.Click("menu", recent->key));
    const std::optional<ScreenWidget> reopened = walk.View("Action1");
    ASSERT_TRUE(reopened);
    walk.Input().Click(reopened->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());
    walk.ShowTypedView(ExpectedView::kFront, typed);
    stepThrough({"10", "5", "25", "1", "20", "10"});
}

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An action window keys its model; Ctrl+Z there takes back nothing of the model's own edits,
// which the model's window made and saved.
TEST(AnimationWalkTest, CtrlZInAnActionWindowLeavesTheModelsEditAndItsFileAlone) {
    Walk walk("animation_undo", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("the box's points moved in its window and the model saved");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Objects/Box"));
    ASSERT_TRUE(walk.View("Box"));
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    const std::vector<ScreenWidget> handles = walk.Handles("Box");
    ASSERT_GE(handles.size(), 8u);
    const QPoint inside = MiddleOf(handles, 0, 7);
    ASSERT_TRUE(walk.Drag(inside, inside + QPoint(40, 24), 4));
    // Deselect All, so that no selection goes with the model into its file.
    ASSERT_TRUE(walk.Key("Return"));
    ASSERT_TRUE(walk.Menu("File/Save Model"));
    const std::filesystem::path model = walk.Files() / "Box.mdl";
    const std::string saved = FileBytes(model);

    walk.Step("Ctrl+Z over Lift's window");
    ASSERT_TRUE(ExpandTreeItem(walk, "Studio/Actions"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Actions/Lift"));
    const std::optional<ScreenWidget> lift = walk.View("Lift");
    ASSERT_TRUE(lift);
    walk.Input().Click(lift->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());
    const QImage before = ViewPicture(walk, "Lift");
    ASSERT_TRUE(walk.Key("z", {"Control_L"}));
    EXPECT_EQ(ViewPicture(walk, "Lift"), before) << "Ctrl+Z changed the action window";
    ASSERT_TRUE(walk.Menu("Project/Save"));
    EXPECT_EQ(FileBytes(model), saved) << "the model's file changed";
}

} // namespace animation_walk
