// Looking at a project changes nothing in it: a cast closed and opened again, each of its
// objects' pages shown while the Frame bar changes the frame (typed, stepped and dragged), a
// frame rendered by the render panel, the view quick-rendered and every point of the model
// selected and let go, is closed without a question and its files are as they were.
#include "Walk.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace looking_is_no_edit_walk {

namespace fs = std::filesystem;

constexpr const char* kFrameNumber = "61403";

constexpr const char* kCastFiles[] = {"Cast.prj", "Body.mdl", "Stage.cho"};

// The cast's files, one after the other.
std::string CastFiles(const fs::path& folder) {
    std::string files;
    for (const char* name : kCastFiles)
        files += ReadWholeFile(folder / name);
    return files;
}

// Nothing shows a modified mark, and the cast's files are what they were.
void ExpectUntouched(Walk& walk, const fs::path& folder, const std::string& saved) {
    walk.ExpectNothingModified();
    EXPECT_TRUE(CastFiles(folder) == saved) << walk.StepName() << ": a file changed";
}

// A value typed over a field of the render panel, which is then left with Tab.
bool TypeIntoPanel(Walk& walk, const char* control, const std::string& value) {
    if (!walk.Click("control", control))
        return false;
    walk.Input().Tap("a", {"Control_L"});
    walk.Input().Type(value);
    return walk.Key("Tab");
}

// Waits up to a minute for the render panel to have written the file and to be done with it,
// its Start button enabled again.
bool WaitForRender(Walk& walk, const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && walk.Alive()) {
        const ScreenGeometry shown = walk.Geometry();
        const ScreenWidget* start = shown.Find("control", "1291");
        if (fs::exists(file) && start && start->flags.find('e') != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(LookingIsNoEditWalkTest, FramesAndRendersLeaveTheProjectUnmodified) {
    ScratchFolder folder;
    for (const char* name : kCastFiles)
        fs::copy_file(TestDataPath(std::string("app/rename/cast/") + name), folder / name);
    const fs::path project = folder / "Cast.prj";
    Walk walk("looking_is_no_edit", {project.string()});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("the cast's choreography opened, the cast closed and opened again");
    ASSERT_TRUE(walk.Click("tree", "Cast") && walk.Key("Right"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Cast/Stage"));
    ASSERT_TRUE(walk.View("Stage"));
    ASSERT_TRUE(walk.Menu("Project/Close"));
    ASSERT_TRUE(walk.WaitGone("tree", "Cast"));
    ASSERT_TRUE(walk.Click("menubar", "Project"));
    const std::optional<ScreenWidget> recent = walk.WaitFor("menu", "1 ", 30, true);
    ASSERT_TRUE(recent);
    ASSERT_TRUE(walk.Click("menu", recent->key));
    ASSERT_TRUE(walk.WaitFor("tree", "Cast"));
    ASSERT_TRUE(walk.Click("tree", "Cast") && walk.Key("Right"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Cast/Stage"));
    const std::optional<ScreenWidget> view = walk.View("Stage");
    ASSERT_TRUE(view);
    const std::string saved = CastFiles(folder.Path());
    ExpectUntouched(walk, folder.Path(), saved);

    walk.Step("frame 15 typed into the Frame bar");
    ASSERT_TRUE(walk.TypeInto("control", kFrameNumber, "15"));
    ExpectUntouched(walk, folder.Path(), saved);

    walk.Step("the Frame bar's Next and Previous Frame");
    ASSERT_TRUE(walk.Click("button", "32842"));
    ASSERT_TRUE(walk.Click("button", "32842"));
    ASSERT_TRUE(walk.Click("button", "32841"));
    ExpectUntouched(walk, folder.Path(), saved);

    walk.Step("the Frame bar's scrub bar dragged");
    const std::optional<ScreenWidget> scrub = walk.WaitFor("control", "33116");
    ASSERT_TRUE(scrub);
    const int middle = scrub->rect.center().y();
    ASSERT_TRUE(walk.Drag(QPoint(scrub->rect.left() + 10, middle),
                          QPoint(scrub->rect.center().x(), middle)));
    ExpectUntouched(walk, folder.Path(), saved);

    walk.Step("each object's pages shown while the frame changes");
    for (const char* branch : {"Cast/Stage", "Cast/Objects", "Cast/Materials", "Cast/Actions",
                               "Cast/Objects/Body", "Cast/Materials/Paint"})
        ASSERT_TRUE(walk.Click("tree", branch) && walk.Key("Right"));
    std::vector<std::string> items;
    const ScreenGeometry tree = walk.Geometry();
    for (const ScreenWidget* item : tree.All("tree"))
        items.push_back(item->key);
    int frame = 3;
    for (const std::string& item : items) {
        walk.Step("the pages of " + item);
        ASSERT_TRUE(walk.Click("tree", item));
        std::vector<std::string> tabs;
        const ScreenGeometry panel = walk.Geometry();
        for (const ScreenWidget* tab : panel.All("tab"))
            tabs.push_back(tab->key);
        for (const std::string& tab : tabs) {
            walk.Step("the page " + tab + " of " + item);
            if (!walk.Click("tab", tab))
                continue;
            ASSERT_TRUE(walk.TypeInto("control", kFrameNumber, std::to_string(frame++ % 29 + 1)));
            ASSERT_TRUE(walk.Click("button", "32842"));
            ExpectUntouched(walk, folder.Path(), saved);
        }
    }

    walk.Step("frame 20 rendered by the render panel");
    ASSERT_TRUE(walk.TypeInto("control", kFrameNumber, "20"));
    ASSERT_TRUE(walk.Click("button", "33065"));
    ASSERT_TRUE(walk.WaitForDialog());
    ASSERT_TRUE(walk.Click("control", "1019")); // Mini
    ASSERT_TRUE(walk.Click("control", "1295")); // Browse
    const std::optional<ScreenWidget> save = walk.WaitForDialog();
    ASSERT_TRUE(save && save->key.find("Save") != std::string::npos);
    walk.Input().Tap("a", {"Control_L"});
    walk.Input().Type((folder / "shot.tga").string());
    ASSERT_TRUE(walk.Key("Return"));
    ASSERT_TRUE(walk.WaitGone("window", save->key));
    ASSERT_TRUE(TypeIntoPanel(walk, "1027", "20"));
    ASSERT_TRUE(TypeIntoPanel(walk, "1028", "20"));
    ASSERT_TRUE(walk.Click("control", "1291")); // Start
    ASSERT_TRUE(WaitForRender(walk, folder / "shot20.tga"));
    walk.Picture("rendered");
    // Closed by its frame's close button.
    const std::optional<ScreenWidget> panel = walk.WaitForDialog();
    ASSERT_TRUE(panel);
    QRect panelFrame;
    walk.Input().TopWindowAt(panel->Center(), &panelFrame);
    walk.Input().Click(panelFrame.topRight() + QPoint(-8, 8));
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(walk.WaitGone("window", "Render Panel"));
    ExpectUntouched(walk, folder.Path(), saved);

    walk.Step("the view quick-rendered");
    walk.Input().Click(view->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(walk.Key("q"));
    walk.Input().Click(view->rect.center());
    ASSERT_TRUE(walk.Settle());
    walk.Picture("quick render");
    ExpectUntouched(walk, folder.Path(), saved);

    walk.Step("every point of the model selected in its window, and the selection left");
    ASSERT_TRUE(walk.DoubleClick("tree", "Cast/Objects/Body"));
    const std::optional<ScreenWidget> model = walk.View("Body");
    ASSERT_TRUE(model);
    walk.Input().Click(model->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    walk.Picture("selected");
    ExpectUntouched(walk, folder.Path(), saved);
    ASSERT_TRUE(walk.Click("tree", "Cast/Stage"));
    ExpectUntouched(walk, folder.Path(), saved);

    walk.Step("the project closed without a question");
    ASSERT_TRUE(walk.Menu("Project/Close"));
    const bool closed = walk.WaitGone("tree", "Cast", 10);
    EXPECT_TRUE(closed) << "the close asked a question";
    if (!closed) {
        walk.Picture("asked");
        ASSERT_TRUE(walk.Click("button", "No"));
    }
    EXPECT_TRUE(CastFiles(folder.Path()) == saved);
}

} // namespace looking_is_no_edit_walk
