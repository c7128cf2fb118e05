// A decal as a new user applies it, on the virtual display with real mouse and key events: a
// picture of a letter on a grid imported into the example box from the model's menu, placed on
// its Position page over a view whose zoom, pan and angles the user typed, applied from the
// decal's menu in the tree, saved; then placed again and applied from behind. Each stamp is
// judged by a render of the saved file through the same view, made here by the engine: the
// picture lies on the patches the right way round, its corners where the typed values put them.
// Placed beside the box, Apply says so and makes no stamp. A point's group of the same model
// makes a path, whose menu and page are checked; and the Grid and Normals keys each reach their
// command once. Last the picture is moved away and the program started again: the project
// opened with Locate File cancelled keeps the decal and its stamps, and a save writes them back.
#include "FileSections.h"
#include "TestSupport.h"
#include "Walk.h"

#include "animation/FigureUpdate.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "images/ImageBuffer.h"
#include "images/Targa.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessHost.h"
#include "render/RenderInfo.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

namespace {

// ---- the picture: a letter F on a grid, a coloured block in each corner (none in the colours
// of the box, whose faces render red and black)

constexpr int kPictureWidth = 84, kPictureHeight = 60, kBlock = 12;

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
constexpr Corner kCorners[] = {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft,
                               Corner::BottomRight};

const char* Name(Corner corner) {
    switch (corner) {
    case Corner::TopLeft:
        return "magenta, top left";
    case Corner::TopRight:
        return "green, top right";
    case Corner::BottomLeft:
        return "blue, bottom left";
    case Corner::BottomRight:
        return "yellow, bottom right";
    }
    return "";
}

// The corner's block colour as red, green, blue.
std::uint32_t BlockColour(Corner corner) {
    switch (corner) {
    case Corner::TopLeft:
        return 0xDC1EDC;
    case Corner::TopRight:
        return 0x1EC81E;
    case Corner::BottomLeft:
        return 0x1E1EDC;
    case Corner::BottomRight:
        return 0xE6DC1E;
    }
    return 0;
}

// The picture's colour at a pixel: no pixel is black, the colour a decal leaves out.
std::uint32_t PictureAt(int x, int y) {
    const bool left = x < kBlock, right = x >= kPictureWidth - kBlock;
    const bool top = y < kBlock, bottom = y >= kPictureHeight - kBlock;
    if (top && left)
        return BlockColour(Corner::TopLeft);
    if (top && right)
        return BlockColour(Corner::TopRight);
    if (bottom && left)
        return BlockColour(Corner::BottomLeft);
    if (bottom && right)
        return BlockColour(Corner::BottomRight);
    const bool stem = x >= 30 && x < 36 && y >= 12 && y < 48;
    const bool upperArm = x >= 30 && x < 56 && y >= 12 && y < 18;
    const bool middleArm = x >= 30 && x < 48 && y >= 27 && y < 33;
    if (stem || upperArm || middleArm)
        return 0x3C3C3C;
    return x % kBlock == 0 || y % kBlock == 0 ? 0x969696 : 0xD2D2D2;
}

// Written by the engine's Targa writer into the walk's folder.
std::filesystem::path WriteLetterPicture(const std::filesystem::path& folder) {
    ImageBuffer image;
    EXPECT_TRUE(image.Allocate(kPictureWidth, kPictureHeight, 3, nullptr));
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            const std::uint32_t rgb = PictureAt(x, y);
            for (int c = 0; c < 3; ++c)
                image.Row(y, c)[x] = std::uint8_t(rgb >> (8 * (2 - c)));
        }
    const std::filesystem::path path = folder / "Letter.tga";
    EXPECT_TRUE(WriteTargaFile(image, String(path.string().c_str()), false));
    return path;
}

// ---- what the user types

// A view's values as typed into View Settings: rotations 1 to 3 (A about x, B about z, C about
// y), zoom in per cent, pan.
struct TypedView {
    float angles[3] = {0, 0, 0};
    float zoomPercent = 100;
    float panX = 0, panY = 0;
};

// A decal's corners as typed on its Position page, in the view's plane.
struct Placement {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// Clicks into a dialog's edit, selects its text and types over it.
void Retype(Walk& walk, int control, float value) {
    std::ostringstream text;
    text << value;
    ASSERT_TRUE(walk.Click("control", std::to_string(control)));
    walk.Input().Tap("a", {"Control_L"});
    walk.Input().Type(text.str());
}

// View Settings, opened from the status bar's zoom pane, takes the typed values on OK.
void TypeViewSettings(Walk& walk, const TypedView& typed) {
    ASSERT_TRUE(walk.Click("status", "8"));
    std::optional<ScreenWidget> dialog = walk.WaitForDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->key, "View Settings");
    const int angleEdits[3] = {1393, 1395, 1394};
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Retype(walk, angleEdits[i], typed.angles[i]));
    ASSERT_NO_FATAL_FAILURE(Retype(walk, 151, typed.zoomPercent));
    ASSERT_NO_FATAL_FAILURE(Retype(walk, 1391, typed.panX));
    ASSERT_NO_FATAL_FAILURE(Retype(walk, 1392, typed.panY));
    // OK, the dialog's button 1.
    ASSERT_TRUE(walk.Click("control", "1"));
    EXPECT_TRUE(walk.WaitGone("window", "View Settings"));
}

// The decal's Position page, each edit typed and entered.
void TypePlacement(Walk& walk, const Placement& placement) {
    ASSERT_TRUE(walk.Click("tab", "Position"));
    const std::pair<int, float> edits[] = {{1309, placement.left},
                                           {1308, placement.top},
                                           {1310, placement.right},
                                           {1311, placement.bottom}};
    for (const auto& [control, value] : edits) {
        std::ostringstream text;
        text << value;
        ASSERT_TRUE(walk.TypeInto("control", std::to_string(control), text.str()));
    }
}

// The texts of the open context menu's items, in order.
std::vector<std::string> MenuItems(Walk& walk) {
    std::vector<std::string> items;
    const ScreenGeometry shown = walk.Geometry();
    for (const ScreenWidget* item : shown.All("menu"))
        items.push_back(item->key + (item->Enabled() ? "" : " (greyed)"));
    return items;
}

// What a `vesk --print` report counts of a model's image maps: the text after "image maps:" on
// its line; empty when it has none.
std::string ImageMapCounts(const std::string& report) {
    const std::string label = "image maps:";
    const auto at = report.find(label);
    if (at == std::string::npos)
        return {};
    const auto from = at + label.size();
    return report.substr(from, report.find('\n', from) - from);
}

// ---- the render of the saved model through the typed view

// Where a point of the view's plane lies in a window of that size: the view's origin at its
// centre, the typed pan added, the typed zoom (pixels per unit) applied, y up.
QPointF WindowPoint(const TypedView& typed, QSize size, float x, float y) {
    const float scale = typed.zoomPercent / 100;
    const int centreX = (size.width() + 1) / 2, centreY = (size.height() + 1) / 2;
    return QPointF((typed.panX + x) * scale + centreX, centreY - (typed.panY + y) * scale);
}

class TypedViewRender : public RenderInfo {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentModel; }
};

// The model file rendered alone, under the default light, through a parallel view of the
// typed angles, zoom and pan, as large as the view's window.
QImage RenderSavedModel(const std::filesystem::path& file, const TypedView& typed, QSize size) {
    HeadlessHost host;
    InstallHostServices(&host);
    QImage picture;
    std::unique_ptr<Project> project(CreateProject("Decal Render"));
    String path(file.string().c_str());
    FigureCache* model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
    std::unique_ptr<Chor> scene(Chor::ChorWithFlag(false));
    if (model && scene && Figure::FigureFromCache(model, scene.get(), true)) {
        model->FindPatches();
        ApplyConstraintsIteratively(ScriptObject::FirstChildObject(scene.get()), true);
        TypedViewRender view;
        view.sceneRoot = scene.get();
        view.width = size.width() + 1;
        view.height = size.height() + 1;
        view.clipRight = std::int16_t(size.width() - 1);
        view.clipBottom = std::int16_t(size.height() - 1);
        view.windowCenterX = std::int16_t((size.width() + 1) / 2);
        view.windowCenterY = std::int16_t((size.height() + 1) / 2);
        view.viewKind = 6;
        for (int i = 0; i < 3; ++i)
            view.userViewAngles[i] = typed.angles[i];
        view.ApplyViewAngle();
        view.SetZoom(typed.zoomPercent / 100);
        view.panX = typed.panX;
        view.panY = typed.panY;
        view.SetFlags(kRenderFinal | kRenderViewChanged);
        ImageBuffer image;
        if (view.RenderScene(nullptr, 1, RenderKind::kWhole) == kRenderDrawn &&
            image.Allocate(size.width(), size.height(), 4, nullptr) &&
            view.frameBuffer.Resolve(true, &image, false, false)) {
            picture = QImage(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const std::uint32_t p = image.GetPixel(x, y);
                    picture.setPixel(x, y, qRgb(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF));
                }
        }
    }
    scene.reset();
    project.reset();
    InstallHostServices(nullptr);
    return picture;
}

// Whether a rendered pixel shows the corner's block: its hue, whatever the light made of it.
bool ShowsBlock(QRgb pixel, Corner corner) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    switch (corner) {
    case Corner::TopLeft:
        return r > 80 && b > 80 && g * 2 < std::min(r, b);
    case Corner::TopRight:
        return g > 80 && r * 2 < g && b * 2 < g;
    case Corner::BottomLeft:
        return b > 80 && r * 2 < b && g * 2 < b;
    case Corner::BottomRight:
        return r > 80 && g > 80 && b * 2 < std::min(r, g);
    }
    return false;
}

// The picture's corners in the render, each the outer corner of its block as found (the
// box of the block's pixels); each missing corner is reported.
std::map<Corner, QPointF> FoundCorners(const QImage& render) {
    std::map<Corner, QPointF> found;
    for (Corner corner : kCorners) {
        QRect box;
        for (int y = 0; y < render.height(); ++y)
            for (int x = 0; x < render.width(); ++x)
                if (ShowsBlock(render.pixel(x, y), corner))
                    box |= QRect(x, y, 1, 1);
        if (box.width() < 4 || box.height() < 4) {
            ADD_FAILURE() << "the " << Name(corner) << " block is not in the render";
            continue;
        }
        const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
        const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
        found[corner] =
            QPointF(right ? box.right() + 1 : box.left(), bottom ? box.bottom() + 1 : box.top());
    }
    return found;
}

// The saved model rendered through the typed view shows the picture at the placement, the right
// way round: each corner's block where the typed values put that corner of the decal.
void ExpectPictureAt(Walk& walk, const std::filesystem::path& saved, const TypedView& typed,
                     const Placement& placement, QSize size, const std::string& label) {
    const QImage render = RenderSavedModel(saved, typed, size);
    ASSERT_FALSE(render.isNull()) << "the saved model did not render";
    render.save(QString::fromStdString((walk.Output() / (label + "-render.png")).string()));
    const std::map<Corner, QPointF> expected = {
        {Corner::TopLeft, WindowPoint(typed, size, placement.left, placement.top)},
        {Corner::TopRight, WindowPoint(typed, size, placement.right, placement.top)},
        {Corner::BottomLeft, WindowPoint(typed, size, placement.left, placement.bottom)},
        {Corner::BottomRight, WindowPoint(typed, size, placement.right, placement.bottom)}};
    for (const auto& [corner, at] : FoundCorners(render)) {
        const QPointF wanted = expected.at(corner);
        EXPECT_LE(std::abs(at.x() - wanted.x()), 3) << label << ": " << Name(corner);
        EXPECT_LE(std::abs(at.y() - wanted.y()), 3) << label << ": " << Name(corner);
    }
}

// ---- the walk

// The example box opened in a new project, the letter picture imported as a decal from the
// model's menu; afterwards the decal is the current object and its view the box's.
struct DecalProject {
    std::filesystem::path model;   // the box's file
    std::filesystem::path picture; // the decal's image
    std::string modelItem;         // the tree paths of the model and the decal
    std::string decalItem;
};

DecalProject BuildDecalProject(Walk& walk) {
    DecalProject made;
    made.model = walk.Files() / "Box.mdl";
    made.picture = WriteLetterPicture(walk.Files());
    walk.Step("the box's model menu: Import Decal");
    EXPECT_TRUE(walk.View("Box.mdl ["));
    made.modelItem = walk.TreeItemEnding("/Objects/Box");
    EXPECT_TRUE(walk.Click("tree", made.modelItem, 3));
    EXPECT_TRUE(walk.Click("menu", "Import"));
    EXPECT_TRUE(walk.Click("menu", "Decal"));
    std::optional<ScreenWidget> dialog = walk.WaitForDialog();
    EXPECT_TRUE(dialog);
    if (!dialog)
        return made;
    EXPECT_EQ(dialog->key, "Open Image");
    EXPECT_TRUE(walk.Key("a", {"Control_L"}));
    walk.Input().Type(made.picture.string());
    EXPECT_TRUE(walk.Key("Return"));
    EXPECT_TRUE(walk.WaitGone("window", "Open Image"));
    walk.Picture("imported");
    made.decalItem = walk.TreeItemEnding("/Objects/Box/Letter");
    EXPECT_EQ(walk.Selection().rfind("current = Surface ", 0), 0u) << walk.Selection();
    return made;
}

TEST(ModelingDecalWalkTest, ADecalIsPlacedAppliedFromItsMenuSavedAndRenderedFromTwoAngles) {
    Walk walk("modeling-decal", {"{files}/Box.mdl"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("the Grid and Normals keys in the front view");
    std::optional<ScreenWidget> view = walk.View("Box.mdl [Front]");
    ASSERT_TRUE(view);
    const QSize size = view->rect.size();
    walk.Input().Click(view->rect.topLeft() + QPoint(20, 20));
    ASSERT_TRUE(walk.Settle());
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    // A new model view shows its grid.
    const QImage plain = walk.Picture("plain").copy(view->rect);
    ASSERT_TRUE(walk.Key("numbersign", {"Shift_L"}));
    EXPECT_NE(walk.Picture("grid off").copy(view->rect), plain) << "Shift+3 left the grid on";
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ASSERT_TRUE(walk.Key("numbersign", {"Shift_L"}));
    EXPECT_EQ(walk.Picture("grid again").copy(view->rect), plain)
        << "Shift+3 did not bring the grid back";
    ASSERT_TRUE(walk.Key("exclam", {"Shift_L"}));
    EXPECT_NE(walk.Picture("normals").copy(view->rect), plain) << "Shift+1 showed no normals";
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ASSERT_TRUE(walk.Key("exclam", {"Shift_L"}));
    EXPECT_EQ(walk.Picture("no normals").copy(view->rect), plain);
    EXPECT_EQ(walk.ProgramOutput().find("Ambiguous shortcut"), std::string::npos)
        << walk.ProgramOutput();

    walk.Step("the view turned to the front by typed angles, zoomed and panned");
    ASSERT_TRUE(walk.Key("KP_Home"));
    ASSERT_TRUE(walk.View("Box.mdl [Birds Eye]"));
    // The box spans 0 to 10 along each axis: its middle at the window's middle, 30 pixels a unit.
    const TypedView front{{0, 0, 0}, 3000, -5, -5};
    ASSERT_NO_FATAL_FAILURE(TypeViewSettings(walk, front));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    const DecalProject project = BuildDecalProject(walk);
    ASSERT_FALSE(project.decalItem.empty());

    walk.Step("placed on the Position page");
    const Placement onFront{1.5f, 7.5f, 8.5f, 2.5f};
    ASSERT_NO_FATAL_FAILURE(TypePlacement(walk, onFront));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    walk.Step("Apply from the decal's menu in the tree");
    ASSERT_TRUE(walk.Click("tree", project.decalItem, 3));
    EXPECT_EQ(MenuItems(walk), (std::vector<std::string>{"Edit", "Apply", "Properties"}));
    walk.Picture("menu");
    ASSERT_TRUE(walk.Click("menu", "Apply"));
    EXPECT_TRUE(walk.Shows("tree", project.decalItem + "/Stamp1"));

    walk.Step("saved and rendered through the same view");
    ASSERT_TRUE(walk.Menu("File/Save Model"));
    EXPECT_NE(ReadWholeFile(project.model).find("PatchesHit=1"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(ExpectPictureAt(walk, project.model, front, onFront, size, "front"));

    walk.Step("placed again and applied from behind");
    const TypedView back{{0, 0, 180}, 3000, 5, -5};
    ASSERT_NO_FATAL_FAILURE(TypeViewSettings(walk, back));
    ASSERT_TRUE(walk.Click("tree", project.decalItem));
    const Placement onBack{-8.5f, 7.5f, -1.5f, 2.5f};
    ASSERT_NO_FATAL_FAILURE(TypePlacement(walk, onBack));
    ASSERT_TRUE(walk.Click("tree", project.decalItem, 3));
    ASSERT_TRUE(walk.Click("menu", "Apply"));
    EXPECT_TRUE(walk.Shows("tree", project.decalItem + "/Stamp2"));
    ASSERT_TRUE(walk.Menu("File/Save Model"));
    ASSERT_NO_FATAL_FAILURE(ExpectPictureAt(walk, project.model, back, onBack, size, "back"));
    ASSERT_NO_FATAL_FAILURE(
        ExpectPictureAt(walk, project.model, front, onFront, size, "front again"));

    walk.Step("placed beside the box, Apply says so and makes no stamp");
    ASSERT_NO_FATAL_FAILURE(TypePlacement(walk, {20, 7.5f, 27, 2.5f}));
    ASSERT_TRUE(walk.Click("tree", project.decalItem, 3));
    ASSERT_TRUE(walk.Click("menu", "Apply"));
    ASSERT_TRUE(walk.WaitForDialog());
    walk.Picture("told");
    ASSERT_TRUE(walk.Key("Return"));
    EXPECT_FALSE(walk.Shows("tree", project.decalItem + "/Stamp3"));
    EXPECT_TRUE(walk.Shows("tree", project.decalItem + "/Stamp2"));

    walk.Step("a path made from a point's group: its menu and its page");
    // A click on the box's corner selects that point, the current one, in a group of its own.
    walk.Input().Click(view->rect.topLeft() + WindowPoint(back, size, -10, 10).toPoint());
    ASSERT_TRUE(walk.Settle());
    const std::string selection = walk.Selection();
    ASSERT_EQ(selection.rfind("current = GroupObject Box/", 0), 0u) << selection;
    const std::string group =
        walk.TreeItemEnding("/Objects/" + selection.substr(22, selection.find('\n') - 22));
    ASSERT_TRUE(walk.Click("tree", group, 3));
    ASSERT_TRUE(walk.Click("menu", "Create Path"));
    const std::string path = walk.TreeItemEnding("/Objects/Box/Path1");
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(walk.Click("tree", path, 3));
    EXPECT_EQ(MenuItems(walk), std::vector<std::string>{"Properties"});
    walk.Picture("menu");
    ASSERT_TRUE(walk.Key("Escape"));
    ASSERT_TRUE(walk.Click("tree", path));
    ASSERT_TRUE(walk.Click("tab", "General"));
    const ScreenGeometry page = walk.Geometry();
    const ScreenWidget* cp = page.Find("control", "1066");
    ASSERT_TRUE(cp) << "the path's page has no CP # edit";
    // The number the saved file names as the path's spline.
    ASSERT_TRUE(walk.Menu("File/Save Model"));
    std::smatch slice;
    const std::string savedText = ReadWholeFile(project.model);
    ASSERT_TRUE(std::regex_search(savedText, slice, std::regex("Name=Path1\r\nSliceCPID=([0-9]+)")))
        << savedText;
    EXPECT_EQ(cp->text, slice[1].str());
    EXPECT_NE(cp->text, "0");

    walk.Step("the project saved, the program quit, the picture moved away");
    const std::filesystem::path projectFile = walk.Files() / "Decal.prj";
    ASSERT_TRUE(walk.Menu("Project/Save As..."));
    ASSERT_TRUE(walk.ChooseFile("Save", projectFile));
    const std::vector<std::string> decalSaved = FileSections(ReadWholeFile(project.model), "DECAL");
    ASSERT_EQ(decalSaved.size(), 1u);
    EXPECT_EQ(FileSections(decalSaved[0], "STAMP").size(), 2u) << decalSaved[0];
    const std::string mapsSaved = ImageMapCounts(walk.Print(project.model));
    EXPECT_NE(mapsSaved.find("1 decal, 2 stamps"), std::string::npos) << mapsSaved;
    // Exit clicked without waiting for an answer, which a program that quits does not give.
    ASSERT_TRUE(walk.Click("menubar", "File"));
    const ScreenGeometry fileMenu = walk.Geometry();
    const ScreenWidget* exit = fileMenu.Find("menu", "Exit");
    ASSERT_TRUE(exit);
    walk.Input().Click(exit->Center());
    EXPECT_EQ(walk.WaitForExit(30), "exited with status 0");
    std::filesystem::create_directory(walk.Files() / "Moved");
    std::filesystem::rename(project.picture, walk.Files() / "Moved" / project.picture.filename());

    // A new process: the one that ran kept the picture it had read, whatever became of its file.
    walk.Step("started again, the project opened, Locate File cancelled, the load let go on");
    ASSERT_TRUE(walk.StartAgain({}, ""));
    ASSERT_TRUE(walk.Menu("Project/Open..."));
    ASSERT_TRUE(walk.ChooseFile("Open", projectFile));
    std::optional<ScreenWidget> locate = walk.WaitForDialog();
    ASSERT_TRUE(locate);
    EXPECT_EQ(locate->key.rfind("Locate File: ", 0), 0u) << locate->key;
    EXPECT_NE(locate->key.find("Letter.tga"), std::string::npos) << locate->key;
    walk.Picture("locate");
    ASSERT_TRUE(walk.Click("button", "Cancel"));
    std::optional<ScreenWidget> question = walk.WaitForDialog();
    ASSERT_TRUE(question);
    walk.Picture("continue loading");
    EXPECT_TRUE(walk.Shows("button", "No"));
    ASSERT_TRUE(walk.Click("button", "Yes"));
    EXPECT_TRUE(walk.WaitGone("window", question->key));
    ASSERT_TRUE(walk.Settle());
    EXPECT_FALSE(walk.Geometry().ShowsPrefix("window", "Locate File"));
    EXPECT_EQ(ImageMapCounts(walk.Report()), mapsSaved);

    walk.Step("the model saved under another name holds the decal and its stamps as saved before");
    for (const char* folder : {"Decal", "Decal/Objects"})
        ASSERT_TRUE(walk.Click("tree", folder) && walk.Key("Right"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Decal/Objects/Box"));
    ASSERT_TRUE(walk.View("Box.mdl"));
    const std::filesystem::path resaved = walk.Files() / "Resaved.mdl";
    ASSERT_TRUE(walk.Menu("File/Save Model As..."));
    ASSERT_TRUE(walk.ChooseFile("Save Model As", resaved));
    ASSERT_TRUE(std::filesystem::exists(resaved));
    EXPECT_EQ(FileSections(ReadWholeFile(resaved), "DECAL"), decalSaved);
    EXPECT_EQ(ImageMapCounts(walk.Print(resaved)), mapsSaved);
}

} // namespace
