// A second camera placed in the example project's choreography from its menu in the tree, then
// Numpad 1 pressed in the choreography window: the window's caption names the camera it looks
// through, and the view's context menu marks that camera, after each switch.
#include "Walk.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace choreography_walk {

// The marked cameras and lights of the View list of the view's context menu, opened with the
// keyboard's menu key (a right click would open the menu of the object under the pointer) and
// closed with Escape.
std::vector<std::string> MarkedInContextMenu(Walk& walk) {
    std::vector<std::string> marked;
    if (!walk.Key("Menu") || !walk.Click("menu", "View"))
        return marked;
    walk.Picture("context menu");
    const ScreenGeometry shown = walk.Geometry();
    for (const ScreenWidget* item : shown.All("menu"))
        if (item->Checked() && item->key.rfind("Shortcut to ", 0) == 0)
            marked.push_back(item->key);
    walk.Key("Escape");
    walk.Key("Escape");
    return marked;
}

TEST(ChoreographyWalkTest, NumpadOneSwitchesCamerasAndTheMenuAndCaptionSayWhichIsShown) {
    Walk walk("choreography", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("a second camera from the choreography's menu in the tree");
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage", 3));
    ASSERT_TRUE(walk.Click("menu", "New"));
    ASSERT_TRUE(walk.Click("menu", "Camera"));
    ASSERT_TRUE(walk.Key("Left")); // the tree item stays folded
    const std::string report = walk.Report();
    EXPECT_NE(report.find("Shortcut to Camera2"), std::string::npos) << report;

    walk.Step("open the choreography");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    const std::optional<ScreenWidget> view = walk.View("Stage");
    ASSERT_TRUE(view);
    walk.Input().Click(view->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());

    // The newest camera heads the list; Numpad 1 steps through them from there.
    for (const char* shown :
         {"Shortcut to Camera2", "Shortcut to Camera1", "Shortcut to Camera2"}) {
        walk.Step(std::string("Numpad 1 looks through ") + shown);
        ASSERT_TRUE(walk.Key("KP_End"));
        const std::string title =
            walk.WaitForViewTitle("Stage", std::string(" [Camera: ") + shown + "]", true);
        EXPECT_FALSE(title.empty());
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
        EXPECT_EQ(MarkedInContextMenu(walk), std::vector<std::string>{shown});
        EXPECT_TRUE(walk.WaitGone("menu", shown));
    }
}

Vec3 ReportPoint(const std::string& report, const std::string& key) {
    Vec3 point(0, 0, 0);
    std::istringstream(ReportValue(report, key)) >> point.x >> point.y >> point.z;
    return point;
}

// The lift of Winker's CP #1 at the frame as the report of the saved project gives the dope sheet
// and the poses it names: each pose's Y-Translate of the point, interpolated between the
// entries around the frame (nothing at the first entry's frame 1, the last one held after it).
float SheetLiftAt(const std::string& report, float frame) {
    std::vector<std::pair<float, float>> entries;
    std::istringstream lines(report);
    bool inSheet = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Dope sheet ", 0) == 0) {
            inSheet = line.find("Wink") != std::string::npos;
            continue;
        }
        if (!inSheet || line.rfind("  Pose ", 0) != 0)
            continue;
        const std::size_t at = line.find(" Frame ");
        const std::string pose = line.substr(7, at - 7);
        const std::string value =
            ReportValue(report, "Winker/Poses/" + pose + "/Muscle Channels/CP #1/Y-Translate");
        entries.push_back({std::stof(line.substr(at + 7)), value.empty() ? 0 : std::stof(value)});
    }
    EXPECT_GE(entries.size(), 2u) << report;
    if (entries.size() < 2)
        return 0;
    if (frame <= entries.front().first)
        return 0;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        const auto [f0, a] = entries[i];
        const auto [f1, b] = entries[i + 1];
        if (frame <= f1)
            return a + (b - a) * (frame - f0) / (f1 - f0);
    }
    return entries.back().second;
}

// Types the file's path into the file dialog in front and opens it.
bool ChooseFile(Walk& walk, const std::filesystem::path& file) {
    const std::optional<ScreenWidget> dialog = walk.WaitForDialog();
    if (!dialog)
        return false;
    walk.Input().Tap("a", {"Control_L"});
    walk.Input().Type(file.string());
    return walk.Key("Return") && walk.WaitGone("window", dialog->key);
}

TEST(ChoreographyWalkTest, ADopeSheetsPointIsDrawnWhereTheSavedProjectPutsItAtEachFrame) {
    Walk walk("choreography_dope_sheet", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    for (const char* name : {"Winker.mdl", "Wink.dps"})
        std::filesystem::copy_file(TestDataPath(std::string("walkthrough/") + name),
                                   walk.Files() / name);

    walk.Step("Stage opened, a model with poses imported into it");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    const std::optional<ScreenWidget> view = walk.View("Stage");
    ASSERT_TRUE(view);
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage", 3));
    ASSERT_TRUE(walk.Click("menu", "Import"));
    ASSERT_TRUE(walk.Click("menu", "Model"));
    ASSERT_TRUE(ChooseFile(walk, walk.Files() / "Winker.mdl"));
    ASSERT_NE(walk.Report().find("Shortcut to Winker"), std::string::npos) << walk.Report();

    walk.Step("the dope sheet imported on the placed model");
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage") && walk.Key("Right"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage/Shortcut to Winker", 3));
    ASSERT_TRUE(walk.Click("menu", "Import Dope Sheet"));
    ASSERT_TRUE(ChooseFile(walk, walk.Files() / "Wink.dps"));

    walk.Step("the placed model's points shown in Muscle mode from the front");
    // The placed model stands at the origin, and the poses lift its point by up to 40: the
    // middle of that in the middle of the view.
    ExpectedView typed;
    typed.scale = static_cast<float>(view->rect.height()) / 100;
    typed.panY = -20;
    const auto showFront = [&] {
        walk.Input().Click(view->rect.topLeft() + QPoint(8, 8));
        EXPECT_TRUE(walk.Settle());
        return walk.ShowTypedView(ExpectedView::kFront, typed);
    };
    const ExpectedView front = showFront();
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage/Shortcut to Winker"));
    ASSERT_TRUE(walk.Click("button", "32790")); // Muscle Mode
    ASSERT_TRUE(walk.Menu("Project/Save"));
    const std::filesystem::path project = walk.Files() / "Studio.prj";

    const auto stepThrough = [&](std::initializer_list<const char*> frames) {
        for (const char* frame : frames) {
            walk.Step(std::string("the Frame bar at ") + frame);
            ASSERT_TRUE(walk.TypeInto("control", "61403", frame));
            const std::string report = walk.Print(project, frame);
            // CP #1 lies at the model's origin, which the placed model keeps where it stands.
            const Vec3 placed = ReportPoint(report, "Stage/Shortcut to Winker position");
            walk.ExpectMarkerAt("Stage", front,
                                placed + Vec3(0, SheetLiftAt(report, std::stof(frame)), 0),
                                std::string("CP #1 at frame ") + frame);
        }
    };
    stepThrough({"1", "20", "10", "5", "15"});

    walk.Step("the project closed and opened again, the model's points shown again");
    ASSERT_TRUE(walk.Menu("Project/Close"));
    ASSERT_TRUE(walk.Click("menubar", "Project"));
    const std::optional<ScreenWidget> recent = walk.WaitFor("menu", "1 ", 30, true);
    ASSERT_TRUE(recent);
    ASSERT_TRUE(walk.Click("menu", recent->key));
    ASSERT_TRUE(walk.View("Stage"));
    walk.ExpectNothingModified();
    showFront();
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage") && walk.Key("Right"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage/Shortcut to Winker"));
    ASSERT_TRUE(walk.Click("button", "32790")); // Muscle Mode
    stepThrough({"10", "5", "20", "15"});
}

// A path drawn by a drag in Stage's top view: its first point lies under the press, where the
// saved project places the path; right after, in the Modeling mode the drawing left the view
// in, the path is picked as the target of a box's new path constraint.
TEST(ChoreographyWalkTest, APathDrawnStartsUnderThePressAndIsPickedAsATargetRightAfter) {
    Walk walk("choreography_path", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("Stage opened from the top, Add mode");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    const std::optional<ScreenWidget> view = walk.View("Stage");
    ASSERT_TRUE(view);
    walk.Input().Click(view->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());
    ExpectedView typed;
    typed.scale = static_cast<float>(view->rect.height()) / 100;
    typed.panX = -10;
    typed.panY = 5;
    const ExpectedView top = walk.ShowTypedView(ExpectedView::kTop, typed);
    ASSERT_TRUE(walk.Click("button", "32781")); // Add Mode

    walk.Step("a path dragged across the view");
    const QPoint press =
        view->rect.topLeft() + QPoint(view->rect.width() / 4, view->rect.height() / 3);
    const QPoint release = press + QPoint(160, 120);
    ASSERT_TRUE(walk.Drag(press, release, 8));
    walk.Picture();
    ASSERT_TRUE(walk.Menu("Project/Save"));
    const std::string report = walk.Print(walk.Files() / "Studio.prj", "1");
    ASSERT_NE(ReportValue(report, "Stage/Path2 position"), "") << report;
    const Vec3 placed = ReportPoint(report, "Stage/Path2 position");
    // The path shows its points while the view stays in Modeling mode: the one under the press
    // is the path's first, at the place the saved project gives the path.
    const Walk::MarkedPoint* first = nullptr;
    const std::vector<Walk::MarkedPoint> marked = walk.MarkedPoints("Stage", top);
    for (const Walk::MarkedPoint& point : marked)
        if (std::hypot(point.screen.x() - press.x(), point.screen.y() - press.y()) <= 2)
            first = &point;
    ASSERT_NE(first, nullptr) << "no point of the path within 2 pixels of the press";
    EXPECT_NEAR(first->world.x, placed.x, 0.5f);
    EXPECT_NEAR(first->world.y, placed.y, 0.5f);
    EXPECT_NEAR(first->world.z, placed.z, 0.5f);
    walk.ExpectMarkerAt("Stage", top, placed, "the path's first point");

    walk.Step("the new path picked as the target of a box's path constraint");
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage") && walk.Key("Right"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage/Shortcut to Box", 3));
    ASSERT_TRUE(walk.Click("menu", "New Constraint"));
    ASSERT_TRUE(walk.Click("menu", "Path"));
    // A new constraint of a target goes on to pick it, as the prompt asks, in a view.
    walk.Picture("picking");
    walk.Input().Click((press + release) / 2);
    ASSERT_TRUE(walk.Settle());
    const std::string picked = walk.Report();
    EXPECT_NE(picked.find("\"Path2\" (Path2)"), std::string::npos) << picked;

    walk.Step("the project with the constraint saved and opened again marks nothing");
    ASSERT_TRUE(walk.Menu("Project/Save"));
    walk.ExpectNothingModified();
    ASSERT_TRUE(walk.Menu("Project/Close"));
    ASSERT_TRUE(walk.Click("menubar", "Project"));
    const std::optional<ScreenWidget> recent = walk.WaitFor("menu", "1 ", 30, true);
    ASSERT_TRUE(recent);
    ASSERT_TRUE(walk.Click("menu", recent->key));
    ASSERT_TRUE(walk.View("Stage"));
    walk.Picture();
    walk.ExpectNothingModified();
}

} // namespace choreography_walk
