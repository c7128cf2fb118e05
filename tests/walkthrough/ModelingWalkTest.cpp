// Modeling as a new user does it, on the virtual display with real mouse and key events: a new
// model in a new project, a closed loop of four points laid in Add mode, a tube extruded from it,
// the points selected by click, rubber band and lasso, moved, turned and scaled with the group's
// handles, undone and redone past both ends, hidden and shown, copied and pasted, and Add Lock
// left with a point selected and after laying a spline. Each step is checked by what the program
// reports and by its views, which equal the program's full redraw of them and, after the steps
// that reshape the model, show its points where the saved model, printed by another process,
// has them, seen from the angles, pan and zoom typed in View Settings.
#include "Walk.h"

#include <gtest/gtest.h>

#include <QVector3D>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using PointMap = std::map<int, QVector3D>;

// The points of a selection report by their numbers.
PointMap SelectionPoints(const std::string& selection) {
    PointMap points;
    std::istringstream lines(selection);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("point ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(6));
        int id = 0;
        char equals = 0;
        float x = 0, y = 0, z = 0;
        fields >> id >> equals >> x >> y >> z;
        points[id] = QVector3D(x, y, z);
    }
    return points;
}

// The report's line of the model: "Model <name>: <n> splines, ...".
std::string ModelLine(const std::string& report, const std::string& name) {
    const std::string start = "Model " + name + ":";
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0)
            return line;
    return "no model " + name + " in:\n" + report;
}

// The middle of the handles from `first` to `last`.
QPoint HandlesMiddle(const std::vector<ScreenWidget>& handles, std::size_t first,
                     std::size_t last) {
    QPoint sum;
    for (std::size_t i = first; i <= last; ++i)
        sum += handles[i].Center();
    return sum / int(last - first + 1);
}

// Every point of the model as the selection reports them once all are selected; the selection
// is emptied again.
PointMap AllPoints(Walk& walk) {
    EXPECT_TRUE(walk.Key("a", {"Control_L"}));
    const PointMap points = SelectionPoints(walk.Selection());
    EXPECT_TRUE(walk.Menu("Edit/Deselect All"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    return points;
}

// The model's line of the report from its splines up to its patches: its segments and groups
// are not its shape.
std::string ModelShape(const std::string& report, const std::string& name = "Model1") {
    const std::string line = ModelLine(report, name);
    const std::size_t colon = line.find(':');
    return line.substr(colon, line.find(", ", line.find(" patch")) - colon);
}

// The report's lines of the model's bones, "SegmentCache" lines indented by their depth.
std::string BoneLines(const std::string& report) {
    std::string bones;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.find("SegmentCache \"") != std::string::npos)
            bones += line + "\n";
    return bones;
}

bool ButtonEnabled(Walk& walk, const std::string& command) {
    const ScreenGeometry shown = walk.Geometry();
    const ScreenWidget* button = shown.Find("button", command);
    return button && button->Enabled();
}

bool NearlyEqual(const PointMap& a, const PointMap& b) {
    if (a.size() != b.size())
        return false;
    for (const auto& [id, position] : a) {
        const auto other = b.find(id);
        if (other == b.end() || (other->second - position).length() > 1e-3f)
            return false;
    }
    return true;
}

std::string Describe(const PointMap& points) {
    std::ostringstream text;
    for (const auto& [id, p] : points)
        text << id << " = " << p.x() << " " << p.y() << " " << p.z() << "\n";
    return text.str();
}

// The turn about Z, in degrees, that takes the points `from` to `to` (the same points, turned
// rigidly): the turn of the line between the two of them farthest apart across Z.
float TurnAboutZ(const PointMap& from, const PointMap& to) {
    QVector3D a, b;
    float apart = 0;
    for (const auto& [first, p] : from)
        for (const auto& [second, q] : from)
            if (const QVector3D d = q - p;
                std::hypot(d.x(), d.y()) > apart && to.count(first) && to.count(second)) {
                apart = std::hypot(d.x(), d.y());
                a = d;
                b = to.at(second) - to.at(first);
            }
    const float turn = std::atan2(b.y(), b.x()) - std::atan2(a.y(), a.x());
    return std::remainder(turn * 180 / float(M_PI), 360.0f);
}

// The model saved as `file` by Save Model As, its name typed into the file dialog.
void SaveModelAs(Walk& walk, const std::filesystem::path& file) {
    ASSERT_TRUE(walk.Menu("File/Save Model As..."));
    const std::optional<ScreenWidget> dialog = walk.WaitForDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->key, "Save Model As");
    // The name field has the keys.
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    walk.Input().Type(file.string());
    ASSERT_TRUE(walk.Key("Return"));
    EXPECT_TRUE(walk.WaitGone("window", "Save Model As"));
    ASSERT_TRUE(std::filesystem::exists(file));
}

// The view setting typed for each model window: a zoom near a new model's, a pan a little off
// the middle, and the user's view turned about x and y.
ExpectedView TypedView() {
    ExpectedView typed;
    typed.scale = 20;
    typed.panX = 0.4f;
    typed.panY = -0.3f;
    typed.angles[0] = 20;
    typed.angles[2] = 30;
    return typed;
}

constexpr int kFront = ExpectedView::kFront, kLeft = ExpectedView::kLeft,
              kRight = ExpectedView::kRight, kTop = ExpectedView::kTop,
              kBottom = ExpectedView::kBottom;

// File > Save Model by mouse when the model has changes to save; without any the item is
// disabled, and a click on File closes the menu again (Escape would leave the keys with the
// menu bar).
void SaveModel(Walk& walk) {
    ASSERT_TRUE(walk.Click("menubar", "File"));
    const std::optional<ScreenWidget> item = walk.WaitFor("menu", "Save Model");
    ASSERT_TRUE(item);
    ASSERT_TRUE(
        walk.Click(item->Enabled() ? "menu" : "menubar", item->Enabled() ? "Save Model" : "File"));
    EXPECT_TRUE(walk.WaitGone("menu", "Save Model"));
}

// The view `title` judged by the model `model` as File > Save Model writes it to `file` and a
// separate `vesk --print` reads it, seen as `seen` says.
Walk::EngineCheckCounts ExpectSavedModelShown(Walk& walk, const std::string& title,
                                              ExpectedView seen, const std::filesystem::path& file,
                                              const std::string& model) {
    SaveModel(walk);
    seen.points = PrintedModelPoints(walk.Print(file), model);
    EXPECT_FALSE(seen.points->empty()) << "no points of " << model << " in " << file;
    return walk.ExpectViewMatchesEngine(title, seen);
}

// The pivot and the end of each bone of the model, by its path below the model, as its Position
// page shows them, each bone picked in the tree; the views are held against a full redraw after
// each pick.
std::map<std::string, std::string> BonePositions(Walk& walk, const std::string& model,
                                                 const std::vector<std::string>& bones) {
    std::map<std::string, std::string> positions;
    for (const std::string& bone : bones) {
        EXPECT_TRUE(walk.Click("tree", walk.TreeItemEnding("/Objects/" + model + "/" + bone)));
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1) << bone;
        const ScreenGeometry shown = walk.Geometry();
        // Pivot x, y, z and end x, y, z.
        for (const char* control : {"1035", "1036", "1037", "1038", "1040", "1043"}) {
            const ScreenWidget* field = shown.Find("control", control);
            positions[bone] += (field ? field->text : std::string("none")) + " ";
        }
    }
    return positions;
}

constexpr const char* kAddMode = "32781";
constexpr const char* kGroupMode = "32785";
constexpr const char* kLassoMode = "32852";
constexpr const char* kHide = "32805";
constexpr const char* kExtrude = "32806";
constexpr const char* kBonesMode = "32778";
constexpr const char* kModelingMode = "32780";
constexpr const char* kAttachBone = "32795";
constexpr const char* kTranslateMode = "33075";
constexpr const char* kScaleMode = "33076";
constexpr const char* kRotateMode = "33074";
constexpr const char* kStandardMode = "33077";
constexpr const char* kUndo = "57643";
constexpr const char* kRedo = "57644";

TEST(ModelingWalkTest, ANewModelIsLaidOutExtrudedAndEditedByMouseAndKeys) {
    Walk walk("modeling", {});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    XSession& input = walk.Input();

    walk.Step("a new project");
    ASSERT_TRUE(walk.Menu("Project/New"));
    EXPECT_NE(walk.Report().find("Project \"Project"), std::string::npos) << walk.Report();

    walk.Step("File New Model");
    ASSERT_TRUE(walk.Menu("File/New"));
    ASSERT_TRUE(walk.Click("list", "Model"));
    ASSERT_TRUE(walk.Click("button", "OK"));
    std::optional<ScreenWidget> view = walk.View("Model1 [Front]");
    ASSERT_TRUE(view);
    EXPECT_EQ(ModelLine(walk.Report(), "Model1"),
              "Model Model1: 0 splines, 0 control points, 0 patches, 1 segment, 0 groups");
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    walk.Step("the new model saved, its view set in View Settings");
    const std::filesystem::path modelFile = walk.Files() / "Model1.mdl";
    ASSERT_NO_FATAL_FAILURE(SaveModelAs(walk, modelFile));
    const ExpectedView front = walk.ShowTypedView(kFront, TypedView());
    view = walk.View("Model1.mdl [Front]");
    ASSERT_TRUE(view);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    const auto expectFront = [&] {
        return ExpectSavedModelShown(walk, "Model1.mdl [Front]", front, modelFile, "Model1");
    };

    // A square of four points around the view's middle, laid clockwise on the screen.
    const QPoint middle = view->Center();
    const QPoint corners[4] = {middle + QPoint(-100, -100), middle + QPoint(100, -100),
                               middle + QPoint(100, 100), middle + QPoint(-100, 100)};
    // Just beyond each end the spline grows from, in the direction it runs.
    const QPoint beyond[4] = {{}, QPoint(4, 0), QPoint(0, 4), QPoint(-4, 0)};

    walk.Step("Add mode: a spline of two points");
    ASSERT_TRUE(walk.Click("button", kAddMode));
    ASSERT_NO_FATAL_FAILURE(walk.CheckedDrag(corners[0], corners[1]));
    EXPECT_EQ(SelectionPoints(walk.Selection()).size(), 1u) << walk.Selection();

    for (int corner = 2; corner < 4; ++corner) {
        walk.Step("Add mode: point " + std::to_string(corner + 1) + " after the end");
        ASSERT_TRUE(walk.Click("button", kAddMode));
        ASSERT_NO_FATAL_FAILURE(
            walk.CheckedDrag(corners[corner - 1] + beyond[corner - 1], corners[corner]));
        // The added point stays selected, in a group of its own.
        EXPECT_EQ(ModelLine(walk.Report(), "Model1"),
                  "Model Model1: 1 spline, " + std::to_string(corner + 1) +
                      " control points, 0 patches, 1 segment, 1 group");
    }

    walk.Step("Add mode: the loop closed on the first point");
    ASSERT_TRUE(walk.Click("button", kAddMode));
    {
        const QPoint from = corners[3] + beyond[3];
        input.MoveTo(from);
        input.Press(1);
        for (int i = 1; i <= 4; ++i)
            input.MoveTo(from + (corners[0] - from) * i / 4);
        ASSERT_TRUE(walk.Settle());
        // The right button with the left held attaches the dragged point to what lies under it.
        input.Press(3);
        input.Release(3);
        input.Release(1);
    }
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    EXPECT_EQ(ModelLine(walk.Report(), "Model1"),
              "Model Model1: 1 spline, 4 control points, 0 patches, 1 segment, 0 groups");
    const PointMap loop = AllPoints(walk);
    EXPECT_EQ(loop.size(), 4u) << Describe(loop);

    walk.Step("Extrude the loop");
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ASSERT_TRUE(walk.Click("button", kExtrude));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    const PointMap copies = SelectionPoints(walk.Selection());
    EXPECT_EQ(copies.size(), 4u) << walk.Selection();

    walk.Step("the copies dragged back in the right view");
    ASSERT_TRUE(walk.Key("KP_Right"));
    view = walk.View("Model1.mdl [Right]");
    ASSERT_TRUE(view);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    std::vector<ScreenWidget> handles = walk.Handles("Model1");
    ASSERT_GE(handles.size(), 8u);
    ASSERT_NO_FATAL_FAILURE(walk.CheckedDrag(HandlesMiddle(handles, 0, 7),
                                             HandlesMiddle(handles, 0, 7) + QPoint(160, 0)));
    for (const auto& [id, position] : SelectionPoints(walk.Selection())) {
        ASSERT_TRUE(copies.count(id)) << id;
        EXPECT_NEAR(position.x(), copies.at(id).x(), 1e-3) << id;
        EXPECT_NEAR(position.y(), copies.at(id).y(), 1e-3) << id;
        EXPECT_LT(position.z(), copies.at(id).z() - 1) << id;
    }
    EXPECT_EQ(ModelLine(walk.Report(), "Model1"),
              "Model Model1: 6 splines, 16 control points, 4 patches, 1 segment, 1 group");

    walk.Step("the tube from above");
    ASSERT_TRUE(walk.Key("KP_Home"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ASSERT_TRUE(walk.Key("KP_Down"));
    view = walk.View("Model1.mdl [Front]");
    ASSERT_TRUE(view);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    const PointMap tube = AllPoints(walk);
    ASSERT_EQ(tube.size(), 16u) << Describe(tube);
    EXPECT_GT(expectFront().markers, 0);

    walk.Step("select a point by a click");
    input.Click(corners[1]);
    ASSERT_TRUE(walk.Settle());
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    PointMap selected = SelectionPoints(walk.Selection());
    ASSERT_EQ(selected.size(), 1u) << walk.Selection();
    EXPECT_GT(selected.begin()->second.x(), 0);
    EXPECT_GT(selected.begin()->second.y(), 0);

    walk.Step("select the top points by a rubber band");
    ASSERT_TRUE(walk.Click("button", kGroupMode));
    {
        const QPoint from = corners[0] + QPoint(-30, -30), to = corners[1] + QPoint(30, 30);
        ASSERT_NO_FATAL_FAILURE(walk.CheckedDrag(from, to, 3, [&](int) {
            return std::vector<QRect>{QRect(from, to).normalized().adjusted(-2, -2, 2, 2)};
        }));
    }
    selected = SelectionPoints(walk.Selection());
    EXPECT_GE(selected.size(), 4u) << walk.Selection();
    for (const auto& [id, position] : selected)
        EXPECT_GT(position.y(), 0) << id;

    walk.Step("select the bottom points by a lasso");
    ASSERT_TRUE(walk.Click("button", kLassoMode));
    {
        const QPoint lasso[] = {corners[3] + QPoint(-30, -30), corners[2] + QPoint(30, -30),
                                corners[2] + QPoint(30, 30), corners[3] + QPoint(-30, 30),
                                corners[3] + QPoint(-29, -29)};
        for (const QPoint& vertex : lasso) {
            input.MoveTo(vertex + QPoint(5, 5));
            input.MoveTo(vertex);
            input.Click(vertex);
            ASSERT_TRUE(walk.Settle());
        }
    }
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    selected = SelectionPoints(walk.Selection());
    EXPECT_GE(selected.size(), 4u) << walk.Selection();
    for (const auto& [id, position] : selected)
        EXPECT_LT(position.y(), 0) << id;

    walk.Step("move along X by the translate handle");
    const PointMap bottom = selected;
    ASSERT_TRUE(walk.Click("button", kTranslateMode));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    handles = walk.Handles("Model1");
    ASSERT_GE(handles.size(), 23u);
    ASSERT_NO_FATAL_FAILURE(
        walk.CheckedDrag(handles[17].Center(), handles[17].Center() + QPoint(60, 0)));
    selected = SelectionPoints(walk.Selection());
    ASSERT_EQ(selected.size(), bottom.size()) << walk.Selection();
    for (const auto& [id, position] : selected) {
        EXPECT_GT(position.x(), bottom.at(id).x() + 1) << id;
        EXPECT_NEAR(position.x() - bottom.at(id).x(),
                    selected.begin()->second.x() - bottom.begin()->second.x(), 1e-3)
            << id;
        EXPECT_NEAR(position.y(), bottom.at(id).y(), 1e-3) << id;
        EXPECT_NEAR(position.z(), bottom.at(id).z(), 1e-3) << id;
    }

    walk.Step("turn about Z by the rotate handle");
    const PointMap moved = selected;
    ASSERT_TRUE(walk.Click("button", kRotateMode));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    handles = walk.Handles("Model1");
    ASSERT_GE(handles.size(), 17u);
    ASSERT_NO_FATAL_FAILURE(
        walk.CheckedDrag(handles[13].Center(), handles[13].Center() + QPoint(30, 30)));
    selected = SelectionPoints(walk.Selection());
    ASSERT_EQ(selected.size(), moved.size()) << walk.Selection();
    for (const auto& [id, position] : selected) {
        EXPECT_GT((position - moved.at(id)).length(), 0.1) << id;
        EXPECT_NEAR(position.z(), moved.at(id).z(), 1e-3) << id;
    }

    // Seen from the front, the ring about Z lies in the screen, Z pointing at the viewer.
    for (float sweep : {30.0f, 60.0f, -90.0f, 180.0f}) {
        walk.Step("the ring about Z swept by " + std::to_string(int(sweep)) + " degrees");
        const PointMap start = SelectionPoints(walk.Selection());
        ASSERT_NO_FATAL_FAILURE(walk.SweepRing("Model1", 13, sweep));
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
        const PointMap swept = SelectionPoints(walk.Selection());
        ASSERT_EQ(swept.size(), start.size()) << walk.Selection();
        EXPECT_NEAR(std::remainder(TurnAboutZ(start, swept) - sweep, 360.0f), 0, 1)
            << "swept " << sweep << " degrees";
    }
    selected = SelectionPoints(walk.Selection());

    walk.Step("scale along X by the scale handle");
    const PointMap turned = selected;
    ASSERT_TRUE(walk.Click("button", kScaleMode));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    handles = walk.Handles("Model1");
    ASSERT_GE(handles.size(), 31u);
    ASSERT_NO_FATAL_FAILURE(
        walk.CheckedDrag(handles[25].Center(),
                         handles[25].Center() + (handles[25].Center() - handles[8].Center()) / 2));
    selected = SelectionPoints(walk.Selection());
    ASSERT_EQ(selected.size(), turned.size()) << walk.Selection();
    for (const auto& [id, position] : selected)
        EXPECT_GT((position - turned.at(id)).length(), 0.1) << id;
    ASSERT_TRUE(walk.Click("button", kStandardMode));

    // The model keeps its last nine steps: Undo goes back through them and stops there.
    walk.Step("undo past the start");
    const std::string edited = ModelShape(walk.Report());
    const PointMap editedPoints = AllPoints(walk);
    for (int press = 0; press < 30 && ButtonEnabled(walk, kUndo); ++press)
        ASSERT_TRUE(walk.Key("z", {"Control_L"}));
    EXPECT_FALSE(ButtonEnabled(walk, kUndo));
    const std::string undone = ModelShape(walk.Report());
    const PointMap undonePoints = AllPoints(walk);
    EXPECT_FALSE(NearlyEqual(undonePoints, editedPoints)) << Describe(undonePoints);
    ASSERT_TRUE(walk.Key("z", {"Control_L"}));
    ASSERT_TRUE(walk.Key("z", {"Control_L"}));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    EXPECT_EQ(ModelShape(walk.Report()), undone);
    EXPECT_TRUE(NearlyEqual(AllPoints(walk), undonePoints));

    walk.Step("redo past the end");
    for (int press = 0; press < 30 && ButtonEnabled(walk, kRedo); ++press)
        ASSERT_TRUE(walk.Key("y", {"Control_L"}));
    EXPECT_FALSE(ButtonEnabled(walk, kRedo));
    ASSERT_TRUE(walk.Key("y", {"Control_L"}));
    ASSERT_TRUE(walk.Key("y", {"Control_L"}));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    EXPECT_EQ(ModelShape(walk.Report()), edited);
    const PointMap redone = AllPoints(walk);
    EXPECT_TRUE(NearlyEqual(redone, editedPoints)) << Describe(redone) << "\nnot\n"
                                                   << Describe(editedPoints);
    EXPECT_GT(expectFront().markers, 0);

    walk.Step("hide all but the top points");
    ASSERT_TRUE(walk.Click("button", kGroupMode));
    ASSERT_TRUE(walk.Drag(corners[0] + QPoint(-30, -30), corners[1] + QPoint(30, 30)));
    ASSERT_TRUE(walk.Click("button", kHide));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    const QImage hidden = walk.Picture("hidden").copy(view->rect);

    walk.Step("unhide");
    ASSERT_TRUE(walk.Click("button", kHide));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    EXPECT_NE(walk.Picture("shown").copy(view->rect), hidden);

    walk.Step("copy and paste the top points' splines");
    ASSERT_TRUE(walk.Click("button", kGroupMode));
    ASSERT_TRUE(walk.Drag(corners[0] + QPoint(-30, -30), corners[1] + QPoint(30, 30)));
    const std::string beforePaste = ModelShape(walk.Report());
    ASSERT_TRUE(walk.Key("c", {"Control_L"}));
    ASSERT_TRUE(walk.Key("v", {"Control_L"}));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    const PointMap pasted = SelectionPoints(walk.Selection());
    EXPECT_GE(pasted.size(), 2u) << walk.Selection();
    for (const auto& [id, position] : pasted)
        EXPECT_FALSE(editedPoints.count(id)) << "the pasted point " << id << " has an old number";
    EXPECT_NE(ModelShape(walk.Report()), beforePaste);
    EXPECT_EQ(AllPoints(walk).size(), editedPoints.size() + pasted.size());
    EXPECT_GT(expectFront().markers, 0);

    walk.Step("Add Lock left by Escape with a point selected");
    input.Click(corners[0]);
    ASSERT_TRUE(walk.Settle());
    const PointMap chosen = SelectionPoints(walk.Selection());
    ASSERT_EQ(chosen.size(), 1u) << walk.Selection();
    const std::string beforeAddLock = ModelLine(walk.Report(), "Model1");
    ASSERT_TRUE(walk.Key("a", {"Shift_L"}));
    ASSERT_TRUE(walk.Key("Escape"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    EXPECT_EQ(ModelLine(walk.Report(), "Model1"), beforeAddLock);
    EXPECT_TRUE(NearlyEqual(SelectionPoints(walk.Selection()), chosen)) << walk.Selection();

    walk.Step("Add Lock: a spline laid click by click");
    const std::string beforeLaying = ModelShape(walk.Report());
    ASSERT_TRUE(walk.Key("a", {"Shift_L"}));
    const QPoint laid[] = {middle + QPoint(-350, -150), middle + QPoint(-330, 0),
                           middle + QPoint(-250, 150)};
    for (const QPoint& at : laid) {
        input.MoveTo(at);
        input.Click(at);
        ASSERT_TRUE(walk.Settle());
        // The new point follows the mouse until the next click.
        input.MoveTo(at + QPoint(20, 40));
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    }

    walk.Step("Escape leaves Add Lock: the point that followed the mouse goes");
    ASSERT_TRUE(walk.Key("Escape"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    const PointMap modeled = AllPoints(walk);
    EXPECT_EQ(modeled.size(), editedPoints.size() + pasted.size() + 3) << Describe(modeled);
    EXPECT_NE(ModelShape(walk.Report()), beforeLaying);

    // A new model has a bone of its own, Bone1, which holds every point.
    walk.Step("bones mode: a bone added by a drag");
    ASSERT_TRUE(walk.Click("button", kBonesMode));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ASSERT_TRUE(walk.Click("button", kAddMode));
    const QPoint boneEnd = middle + QPoint(0, -120);
    ASSERT_NO_FATAL_FAILURE(walk.CheckedDrag(middle + QPoint(0, 40), boneEnd));
    EXPECT_EQ(BoneLines(walk.Report()), "      SegmentCache \"Bone1\"\n"
                                        "      SegmentCache \"Bone2\"\n");
    EXPECT_EQ(walk.Selection(), "current = SegmentCache Model1/Bone2\n");
    EXPECT_GT(expectFront().markers, 0);
    handles = walk.Handles("Model1");
    ASSERT_GE(handles.size(), 2u);
    EXPECT_LE((handles[1].Center() - boneEnd).manhattanLength(), 4) << "the bone's end";

    walk.Step("bones mode: the top points given to the bone by a rubber band");
    ASSERT_TRUE(walk.Click("button", kGroupMode));
    const QImage beforeBand = walk.Picture("before").copy(view->rect);
    {
        const QPoint from = corners[0] + QPoint(-30, -30), to = corners[1] + QPoint(30, 30);
        ASSERT_NO_FATAL_FAILURE(walk.CheckedDrag(from, to, 3, [&](int) {
            return std::vector<QRect>{QRect(from, to).normalized().adjusted(-2, -2, 2, 2)};
        }));
    }
    // The points taken are drawn in the bone's colour.
    EXPECT_NE(walk.Picture("given").copy(view->rect), beforeBand);

    walk.Step("bones mode: a second bone attached to the first");
    ASSERT_TRUE(walk.Click("button", kAddMode));
    ASSERT_NO_FATAL_FAILURE(
        walk.CheckedDrag(middle + QPoint(150, -150), middle + QPoint(250, -250)));
    EXPECT_EQ(walk.Selection(), "current = SegmentCache Model1/Bone2/Bone3\n");
    handles = walk.Handles("Model1");
    ASSERT_GE(handles.size(), 1u);
    EXPECT_GT((handles[0].Center() - boneEnd).manhattanLength(), 100);
    ASSERT_TRUE(walk.Click("button", kAttachBone));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    // Its start moved to the first bone's end, and its handle with it.
    handles = walk.Handles("Model1");
    ASSERT_GE(handles.size(), 1u);
    EXPECT_LE((handles[0].Center() - boneEnd).manhattanLength(), 4) << "the bone's start";

    walk.Step("rename the bone with F2 in the tree");
    ASSERT_TRUE(walk.Click("tree", "Project1/Objects/Model1/Bone2"));
    ASSERT_TRUE(walk.Key("F2"));
    walk.Input().Type("Upper");
    ASSERT_TRUE(walk.Key("Return"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    EXPECT_TRUE(walk.Shows("tree", "Project1/Objects/Model1/Upper/Bone3"));
    const std::string bones = BoneLines(walk.Report());
    EXPECT_EQ(bones, "      SegmentCache \"Bone1\"\n"
                     "      SegmentCache \"Upper\"\n"
                     "        SegmentCache \"Bone3\"\n");
    const std::vector<std::string> boneNames = {"Bone1", "Upper", "Upper/Bone3"};
    const std::map<std::string, std::string> bonePositions =
        BonePositions(walk, "Model1", boneNames);
    ASSERT_TRUE(walk.Click("button", kModelingMode));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    const std::string shape = ModelShape(walk.Report());
    const PointMap points = AllPoints(walk);

    walk.Step("Save Model As by the file dialog");
    const std::filesystem::path saved = walk.Files() / "Walked.mdl";
    ASSERT_TRUE(walk.Menu("File/Save Model As..."));
    std::optional<ScreenWidget> dialog = walk.WaitForDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->key, "Save Model As");
    // The name field has the keys.
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    input.Type(saved.string());
    ASSERT_TRUE(walk.Key("Return"));
    EXPECT_TRUE(walk.WaitGone("window", "Save Model As"));
    ASSERT_TRUE(walk.View("Walked.mdl [Front]"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ASSERT_TRUE(std::filesystem::exists(saved));
    const std::string printed = walk.Print(saved);
    EXPECT_EQ(ModelShape(printed, "Walked"), shape) << printed;
    EXPECT_EQ(BoneLines(printed), bones) << printed;

    walk.Step("Project Close, its changes not saved");
    ASSERT_TRUE(walk.Menu("Project/Close"));
    dialog = walk.WaitForDialog();
    ASSERT_TRUE(dialog);
    walk.Picture("question");
    ASSERT_TRUE(walk.Click("button", "No"));
    EXPECT_TRUE(walk.WaitGone("view", "Walked.mdl [Front]"));
    walk.Picture();
    EXPECT_EQ(walk.Report(), "no project\n");

    walk.Step("File Open the saved model");
    ASSERT_TRUE(walk.Menu("File/Open..."));
    dialog = walk.WaitForDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    input.Type(saved.string());
    ASSERT_TRUE(walk.Key("Return"));
    view = walk.View("Walked.mdl [Front]");
    ASSERT_TRUE(view);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    walk.ExpectNothingModified();
    const std::string reopened = walk.Report();
    EXPECT_EQ(ModelShape(reopened, "Walked"), shape) << reopened;
    EXPECT_EQ(BoneLines(reopened), bones) << reopened;
    EXPECT_EQ(reopened.substr(reopened.find("Model Walked")),
              printed.substr(printed.find("Model Walked")));
    const PointMap reopenedPoints = AllPoints(walk);
    EXPECT_TRUE(NearlyEqual(reopenedPoints, points)) << Describe(reopenedPoints) << "\nnot\n"
                                                     << Describe(points);
    // The reopened window fits its model: its view is typed again.
    EXPECT_GT(ExpectSavedModelShown(walk, "Walked.mdl [Front]",
                                    walk.ShowTypedView(kFront, TypedView()), saved, "Walked")
                  .markers,
              0);

    walk.Step("the reopened model's bones");
    ASSERT_TRUE(walk.Click("button", kBonesMode));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    // The tree shows the bones below Upper once it is opened by the arrow key.
    ASSERT_TRUE(walk.Click("tree", walk.TreeItemEnding("/Objects/Walked/Upper")));
    ASSERT_TRUE(walk.Key("Right"));
    EXPECT_EQ(BonePositions(walk, "Walked", boneNames), bonePositions);
}

// Modeled in a new model away from the world's origin, as a new user does: the views draw it
// where the saved model has it, not only where the view's own full redraw does.
TEST(ModelingWalkTest, ASplineOffTheOriginAndAVaseMovedTowardTheViewerAreDrawnWhereTheyLie) {
    Walk walk("modeling-off-origin", {});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    XSession& input = walk.Input();

    walk.Step("File New Model, the view clicked");
    ASSERT_TRUE(walk.Menu("Project/New"));
    ASSERT_TRUE(walk.Menu("File/New"));
    ASSERT_TRUE(walk.Click("list", "Model"));
    ASSERT_TRUE(walk.Click("button", "OK"));
    std::optional<ScreenWidget> view = walk.View("Model1 [Front]");
    ASSERT_TRUE(view);
    const QPoint middle = view->Center();
    const std::filesystem::path spline = walk.Files() / "Model1.mdl";
    ASSERT_NO_FATAL_FAILURE(SaveModelAs(walk, spline));
    input.Click(middle);
    ASSERT_TRUE(walk.Settle());

    walk.Step("from the top, a spline left of the middle");
    const ExpectedView top = walk.ShowTypedView(kTop, TypedView());
    ASSERT_TRUE(walk.View("Model1.mdl [Top]"));
    ASSERT_TRUE(walk.Key("a"));
    ASSERT_TRUE(walk.Drag(middle + QPoint(-80, -100), middle + QPoint(-80, 100)));
    const PointMap laid = AllPoints(walk);
    ASSERT_EQ(laid.size(), 2u) << Describe(laid);
    for (const auto& [id, position] : laid)
        EXPECT_LT(position.x(), -1) << id;
    EXPECT_EQ(ExpectSavedModelShown(walk, "Model1.mdl [Top]", top, spline, "Model1").markers, 2);

    for (const bool left : {true, false}) {
        const std::string side = left ? "Left" : "Right";
        walk.Step("the spline from the " + side);
        const ExpectedView seen = walk.ShowTypedView(left ? kLeft : kRight, TypedView());
        const std::string title = "Model1.mdl [" + side + "]";
        ASSERT_TRUE(walk.View(title));
        EXPECT_EQ(ExpectSavedModelShown(walk, title, seen, spline, "Model1").markers, 2);
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    }

    walk.Step("a vase lathed in a second new model");
    ASSERT_TRUE(walk.Menu("File/New"));
    ASSERT_TRUE(walk.Click("list", "Model"));
    ASSERT_TRUE(walk.Click("button", "OK"));
    view = walk.View("Model2 [Front]");
    ASSERT_TRUE(view);
    const std::filesystem::path vaseFile = walk.Files() / "Model2.mdl";
    ASSERT_NO_FATAL_FAILURE(SaveModelAs(walk, vaseFile));
    input.Click(view->Center());
    ASSERT_TRUE(walk.Settle());
    walk.ShowTypedView(kFront, TypedView());
    ASSERT_TRUE(walk.View("Model2.mdl [Front]"));
    ASSERT_TRUE(walk.Key("a", {"Shift_L"}));
    const QPoint vase = view->Center();
    const QPoint profile[] = {vase + QPoint(25, 100), vase + QPoint(70, 70), vase + QPoint(80, 0),
                              vase + QPoint(35, -55), vase + QPoint(50, -100)};
    for (const QPoint& at : profile) {
        input.MoveTo(at);
        input.Click(at);
        ASSERT_TRUE(walk.Settle());
    }
    ASSERT_TRUE(walk.Key("Escape"));
    input.Click(profile[2]);
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(walk.Key("l"));
    EXPECT_EQ(ModelLine(walk.Report(), "Model2"),
              "Model Model2: 13 splines, 80 control points, 32 patches, 1 segment, 0 groups");
    // The vase's 80 points, each of a ring's front and back points where the other's marker
    // is, and a stack's points under one marker.
    const auto expectVase = [&](int kind) {
        return ExpectSavedModelShown(walk, "Model2.mdl", TypedView().From(kind), vaseFile,
                                     "Model2");
    };
    EXPECT_EQ(expectVase(kFront).markers, 80);

    walk.Step("the vase from the top, the bottom and the bird's eye");
    for (const int kind : {kTop, kBottom, ExpectedView::kUser}) {
        walk.ShowTypedView(kind, TypedView());
        EXPECT_EQ(expectVase(kind).markers, 80) << kind;
    }

    walk.Step("the vase shaded, and shaded with its wires");
    ASSERT_TRUE(walk.Key("KP_Down"));
    for (const char* mode : {"Shaded", "Shaded/Wireframe"}) {
        input.MoveTo(vase + QPoint(-300, 150));
        ASSERT_TRUE(walk.Key("Menu"));
        ASSERT_TRUE(walk.Click("menu", "Draw Mode"));
        ASSERT_TRUE(walk.Click("menu", mode));
        // Only the points in front of the vase show their markers.
        const Walk::EngineCheckCounts judged = expectVase(kFront);
        EXPECT_GE(judged.markers, 10) << mode;
        EXPECT_EQ(judged.silhouettes, 1) << mode;
    }

    walk.Step("Group mode: the rubber band shows while it is dragged");
    ASSERT_TRUE(walk.Key("g"));
    {
        const QPoint from = vase + QPoint(-150, -150), to = vase + QPoint(150, 20);
        input.MoveTo(from);
        input.Press(1);
        for (int i = 1; i <= 4; ++i) {
            input.MoveTo(from + (to - from) * i / 4);
            ASSERT_TRUE(walk.Settle());
        }
        // Dotted, in the selection's colour over the background, along its top edge.
        const QImage band = walk.Picture("band");
        int shown = 0;
        for (int x = from.x(); x <= to.x(); ++x)
            shown += band.pixel(x, from.y()) == qRgb(0, 255, 0);
        EXPECT_GE(shown, (to.x() - from.x()) * 2 / 5);
        input.Release(1);
        ASSERT_TRUE(walk.Settle());
    }
    EXPECT_GE(SelectionPoints(walk.Selection()).size(), 16u) << walk.Selection();
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    walk.Step("the vase moved 20 toward the viewer on the Group page");
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    ASSERT_TRUE(walk.Click("tab", "Group"));
    ASSERT_TRUE(walk.TypeInto("control", "1075", "20"));
    for (const auto& [id, position] : SelectionPoints(walk.Selection()))
        EXPECT_GT(position.z(), 10) << id;
    const Walk::EngineCheckCounts moved = expectVase(kFront);
    EXPECT_GE(moved.markers, 10);
    EXPECT_EQ(moved.silhouettes, 1);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ASSERT_TRUE(walk.Menu("Edit/Deselect All"));
    // The view takes the keys again.
    input.Click(vase + QPoint(-300, 150));
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(walk.Key("Menu"));
    ASSERT_TRUE(walk.Click("menu", "Draw Mode"));
    ASSERT_TRUE(walk.Click("menu", "Wireframe"));
    EXPECT_EQ(expectVase(kFront).markers, 80);
}

} // namespace
