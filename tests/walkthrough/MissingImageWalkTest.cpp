// A project whose model's decals name an image that is not there, opened as a user does on the
// virtual display with real mouse and key events: Locate File is cancelled, the load goes on, the
// decals stay in the tree with their stamps, one selected in the model's view shows nothing and
// asks for nothing, and the project saved under another name holds the decals' sections as the
// file that was opened held them, but for the entry that fits no patch, as a separate
// `vesk --print` reads it too.
#include "FileSections.h"
#include "Walk.h"

#include "TestSupport.h"
#include "UnplacedStampEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The example model with its two decals and their three stamps, embedded in a project of its own;
// the decals name Gone.tga, beside the project, and the model's other image maps are left out.
std::string ProjectWithMissingDecalImage() {
    std::string model = ReadWholeFile(ExamplePath("Labels.mdl"));
    model = model.substr(model.find("\r\n") + 2);
    model = model.substr(0, model.find("[PROJECTIONMAP]"));
    for (auto at = model.find("Name=Label.tga"); at != std::string::npos;
         at = model.find("Name=Label.tga", at))
        model.replace(at, 14, "Name=Gone.tga");
    return "[PROJECT]\r\n[MATERIALS]\r\n[ENDMATERIALS]\r\n[OBJECTS]\r\n[FIGURE]\r\nName=Labels\r\n"
           "Embedded=TRUE\r\n" +
           model + "[ENDFIGURE]\r\n[ENDOBJECTS]\r\n[ACTIONS]\r\n[ENDACTIONS]\r\n[ENDPROJECT]\r\n";
}

TEST(MissingImageWalkTest, DecalsWhoseImageIsMissingAreKeptAndSavedAsTheyWereRead) {
    Walk walk("missing-image", {});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    const std::filesystem::path opened = walk.Files() / "Kept.prj";
    const std::string text = ProjectWithMissingDecalImage();
    WriteWholeFile(opened, text);
    ASSERT_EQ(FileSections(text, "DECAL").size(), 2u);

    walk.Step("Project Open, Locate File cancelled, the load goes on");
    ASSERT_TRUE(walk.Menu("Project/Open..."));
    ASSERT_TRUE(walk.ChooseFile("Open", opened));
    std::optional<ScreenWidget> locate = walk.WaitForDialog();
    ASSERT_TRUE(locate);
    EXPECT_EQ(locate->key.rfind("Locate File: ", 0), 0u) << locate->key;
    EXPECT_NE(locate->key.find("Gone.tga"), std::string::npos) << locate->key;
    walk.Picture("locate");
    ASSERT_TRUE(walk.Click("button", "Cancel"));
    std::optional<ScreenWidget> question = walk.WaitForDialog();
    ASSERT_TRUE(question);
    walk.Picture("question");
    EXPECT_TRUE(walk.Shows("button", "No"));
    ASSERT_TRUE(walk.Click("button", "Yes"));
    // One question for the file, whichever decals name it.
    EXPECT_TRUE(walk.WaitGone("window", question->key));
    ASSERT_TRUE(walk.Settle());
    EXPECT_FALSE(walk.Geometry().ShowsPrefix("window", "Locate File"));
    const std::string report = walk.Report();
    EXPECT_NE(report.find("image maps: 2 decals, 3 stamps, 5 patch entries"), std::string::npos)
        << report;

    walk.Step("a decal selected in the model's view shows nothing and asks for nothing");
    for (const char* folder : {"Kept", "Kept/Objects", "Kept/Objects/Labels"})
        ASSERT_TRUE(walk.Click("tree", folder) && walk.Key("Right"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Kept/Objects/Labels"));
    const std::optional<ScreenWidget> view = walk.View("Labels");
    ASSERT_TRUE(view);
    // Seen from the front, the box (0 to 10 on each axis) in the middle.
    walk.Input().Click(view->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());
    ExpectedView typed;
    typed.panX = -5;
    typed.panY = -6;
    typed.scale = 12;
    ExpectedView front = walk.ShowTypedView(ExpectedView::kFront, typed);
    front.points = PrintedModelPoints(walk.Print(opened), "Labels");
    ASSERT_TRUE(walk.Click("tree", "Kept/Objects/Labels/Gone"));
    ASSERT_TRUE(walk.Settle());
    EXPECT_FALSE(walk.Geometry().ShowsPrefix("window", "Locate File"));
    EXPECT_NE(walk.Selection().find("current = Surface"), std::string::npos) << walk.Selection();
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    // The model's points where the file has them, none hidden under an image.
    EXPECT_GT(walk.ExpectViewMatchesEngine("Labels", front).markers, 0);

    walk.Step("Project Save As another name");
    // The decal let go of, so that its section holds no selection.
    ASSERT_TRUE(walk.Click("tree", "Kept/Objects/Labels"));
    const std::filesystem::path saved = walk.Files() / "Saved.prj";
    ASSERT_TRUE(walk.Menu("Project/Save As..."));
    ASSERT_TRUE(walk.ChooseFile("Save", saved));
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(std::filesystem::exists(saved));
    // All but the entry that fits no patch of the box.
    EXPECT_EQ(FileSections(ReadWholeFile(saved), "DECAL"),
              FileSections(WithoutUnplacedEntry(text), "DECAL"));
    const std::string printed = walk.Print(saved);
    EXPECT_NE(printed.find("image maps: 2 decals, 3 stamps, 4 patch entries"), std::string::npos)
        << printed;
    walk.ExpectNothingModified();

    walk.Step("the saved project opened again, the image still missing, marks nothing");
    ASSERT_TRUE(walk.Menu("Project/Close"));
    ASSERT_TRUE(walk.Menu("Project/Open..."));
    ASSERT_TRUE(walk.ChooseFile("Open", saved));
    locate = walk.WaitForDialog();
    ASSERT_TRUE(locate);
    EXPECT_EQ(locate->key.rfind("Locate File: ", 0), 0u) << locate->key;
    ASSERT_TRUE(walk.Click("button", "Cancel"));
    question = walk.WaitForDialog();
    ASSERT_TRUE(question);
    ASSERT_TRUE(walk.Click("button", "Yes"));
    EXPECT_TRUE(walk.WaitGone("window", question->key));
    ASSERT_TRUE(walk.Settle());
    walk.Picture();
    walk.ExpectNothingModified();
}

// The example model copied without its image, opened alone and then named by a project: No
// to "Continue loading?" ends the load, and no message follows it, neither that the model file
// is invalid nor whether to go on loading the project.
TEST(MissingImageWalkTest, NoToContinueLoadingEndsTheLoadWithNoFurtherMessage) {
    Walk walk("missing-image-no", {});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    const std::filesystem::path folder = walk.Files() / "without-image";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ExamplePath("Labels.mdl"), folder / "Labels.mdl");
    WriteWholeFile(folder / "Labels.prj",
                   "[PROJECT]\r\n[OBJECTS]\r\n[FIGURE]\r\nName=Labels.mdl\r\n[ENDFIGURE]\r\n"
                   "[ENDOBJECTS]\r\n[ENDPROJECT]\r\n");

    // Locate File cancelled, then No to the question about the file it could not find.
    auto answerNo = [&] {
        std::optional<ScreenWidget> locate = walk.WaitForDialog();
        ASSERT_TRUE(locate);
        EXPECT_EQ(locate->key.rfind("Locate File: ", 0), 0u) << locate->key;
        ASSERT_TRUE(walk.Click("button", "Cancel"));
        ASSERT_TRUE(walk.WaitGone("window", locate->key));
        ASSERT_TRUE(walk.WaitFor("message", "Continue loading?"));
        walk.Picture("question");
        ASSERT_TRUE(walk.Click("button", "No"));
        EXPECT_TRUE(walk.WaitGone("message", "Continue loading?"));
        ASSERT_TRUE(walk.Settle());
        walk.Picture("after No");
        const ScreenGeometry geometry = walk.Geometry();
        for (const ScreenWidget* message : geometry.All("message"))
            ADD_FAILURE() << "a message followed the No: " << message->key;
        EXPECT_EQ(geometry.All("window").size(), 1u);
    };

    walk.Step("the model opened alone, No to Continue loading?");
    ASSERT_TRUE(walk.Menu("File/Open..."));
    ASSERT_TRUE(walk.ChooseFile("Open", folder / "Labels.mdl"));
    ASSERT_NO_FATAL_FAILURE(answerNo());
    EXPECT_EQ(walk.Report().find("Labels"), std::string::npos) << walk.Report();
    // The project made to hold the model holds nothing new, and asks nothing when it goes.
    walk.ExpectNothingModified();

    walk.Step("the model named by a project, No to Continue loading?");
    ASSERT_TRUE(walk.Menu("Project/Open..."));
    ASSERT_TRUE(walk.ChooseFile("Open", folder / "Labels.prj"));
    ASSERT_NO_FATAL_FAILURE(answerNo());
    EXPECT_EQ(walk.Report().find("Labels"), std::string::npos) << walk.Report();
}

} // namespace
