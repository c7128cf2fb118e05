// The example studio directed in a top choreography view of the program, off screen: Camera1,
// the light, the null object and Path1 selected and dragged by their scene-object handles, the
// keys in their chor channels; the project saved and printed at the frame; the view's picture.
#include "ProgramWindowFixture.h"
#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "BuildOutputs.h"
#include "animation/ChannelItem.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/NullObject.h"
#include "foundation/ViewProjection.h"
#include "framework/ViewWindow.h"
#include "manipulators/SobManipulator.h"
#include "model/PathFigure.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Directs placed objects in the example's stage by mouse and checks the result at three levels:
// the object's matrix, the keys in its choreography channel, and the report of a separate program
// run on the saved project. Selecting an object gives the view a manipulator, whose handle
// positions are turned into window pixels to aim the next drag. View, frame bar and channel
// lookups share one frame, so a key set by a drag is found again. Values noted after Camera1's
// move are compared much later, so the steps in between must leave its position alone.
constexpr int kDirectingTopView = 4;
// The print command near the end of the test passes the same frame as the text "15"; change the
// two together.
constexpr float kDirectingFrame = 15;

// A choreography window's document: it edits the scene and shows it.
class DirectingDocument : public CVeskDoc {
public:
    // The choreography is both the object edited and the scene shown, so no separate scene has to
    // be kept alive beside it.
    explicit DirectingDocument(Chor* edited) : edited_(edited) {
        rootObject = edited;
        scene = edited;
    }
    // Just the choreography itself matches; objects inside it answer false, as there is no climb
    // through the parents.
    bool IsDocumentOf(const VeskObject* object) override { return object == edited_; }

private:
    Chor* edited_;
};

// The choreography view as the scene editor will make it: directing mode, keys in the chor
// channels; a selected object other than the view's own camera or light gets the manipulator
// of its kind.
class DirectingView : public CVeskView {
public:
    DirectingView() : CVeskView(new ChorRenderInfo) {
        renderInfo->viewKind = kDirectingTopView;
        renderInfo->viewMode.SetMode(kViewModeDirecting);
    }
    void OnDraw() override { DrawView(); }
    // The view's time is fixed and does not follow the frame bar, so SetUp has to bring the frame
    // bar to the same frame.
    float GetViewTime() override { return kDirectingFrame; }
    void OnObjectSelected(VeskObject* object) override {
        auto* placed = dynamic_cast<ScriptObject*>(object);
        // Returns without touching the current manipulator, so one left from an earlier selection
        // stays in place.
        if (placed && (placed == renderInfo->camera || placed == renderInfo->light))
            return;
        if (placed && renderInfo->viewMode.IsMode(kViewModeDirecting)) {
            // The type id settles that the static_cast is right. A path gets its own manipulator,
            // and other script objects share the general one.
            if (placed->GetTypeId() == kTypePathFigure)
                SetManipulator(new PathManipulator(static_cast<PathFigure*>(placed), this));
            else
                SetManipulator(new SobManipulator(placed, this));
            return;
        }
        CVeskView::OnObjectSelected(object);
    }
};

// Depth first, with a child tested before its subtree and the subtree before the next sibling.
// Both type and title must match, the first match wins, and null means there is none.
template <class Kind> Kind* FindPlaced(VeskObject* top, const char* title) {
    for (VeskObject* child = top->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* found = dynamic_cast<Kind*>(child);
            found && child->GetName().GetTitle().Equals(String(title)))
            return found;
        if (Kind* deeper = FindPlaced<Kind>(child, title))
            return deeper;
    }
    return nullptr;
}

// The value the report prints after `line`, or NaN.
Vec3 ReportedPoint(const std::string& report, const std::string& line) {
    // The text searched for must run up to the value, including the " = ", because reading starts
    // right behind it. Its first occurrence in the report is used. For a line that holds a single
    // number only x is meaningful, and callers of such lines read nothing else.
    const std::size_t at = report.find(line);
    // NaN fails each EXPECT_NEAR, so a line absent from the report shows up as a failed comparison
    // and not as a plausible zero.
    if (at == std::string::npos)
        return Vec3(NAN, NAN, NAN);
    std::istringstream numbers(report.substr(at + line.size()));
    Vec3 printed;
    numbers >> printed.x >> printed.y >> printed.z;
    return printed;
}

class DirectingViewTest : public ProgramWindowFixture {
protected:
    void SetUp() override {
        CopyExamples();
        projectPath = (folder.Path() / "Studio.prj").string();

        host.SetAnswerNoToEverything(true);
        // A fatal failure inside a helper returns from the helper alone; this wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(StartProgram(projectPath));
        Project* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        stage = FindPlaced<Chor>(project, "Stage");
        ASSERT_NE(stage, nullptr);
        auto* document = new DirectingDocument(stage);
        view = new DirectingView;
        ASSERT_NO_FATAL_FAILURE(OpenViewWindow(document, "Stage", view));
        main->GetFrameBar().SetFrame(int(kDirectingFrame));
        QApplication::processEvents();
        // If the program stood at another frame than the view, drags could set keys where
        // ChorKeyed does not look.
        ASSERT_EQ(host.Workspace().GetCurrentFrameTime(), kDirectingFrame);
    }

    // The object becomes the current object, as the project tree makes it, and the view hears
    // of it as the choreography window will have it hear.
    SobManipulator* Select(ScriptObject* placed) {
        // Answers the view's head manipulator, or null if there is none or it is of another kind.
        // A selection puts a new manipulator in the view, so do not go on using a pointer from an
        // earlier call.
        GetCurrentProject()->SetCurrentObject(placed);
        host.Workspace().ShowObjectProperties(placed);
        view->OnObjectSelected(placed);
        QApplication::processEvents();
        return dynamic_cast<SobManipulator*>(view->HeadManipulator());
    }
    QPoint WindowOf(const Vec3& world) {
        Vec3 point = view->renderInfo->worldToView.TransformPoint(world);
        view->renderInfo->ProjectViewPoint(point);
        return QPoint(int(std::lround(point.x)), int(std::lround(point.y)));
    }
    // Handle positions are local to the manipulator's bone: its matrix takes them to the world,
    // and WindowOf takes them on to pixels. Both are read at the call, so ask again after a drag.
    QPoint HandlePoint(const SobManipulator& manipulator, int index) {
        return WindowOf(manipulator.bone->matrix3.TransformPoint(
            manipulator.handles[std::size_t(index)].position));
    }
    // The list of points must not be empty, since the release is sent to its last element. The
    // scripted state is set before the press and cleared before the release, matching what the
    // handlers would find with a real mouse.
    void DragFrom(QPoint from, std::initializer_list<QPoint> to) {
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (QPoint point : to)
            QTest::mouseMove(window, point);
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, *(to.end() - 1));
        QApplication::processEvents();
    }
    // An object with no channel gives NaN, which fails a later EXPECT_NEAR.
    static float ChorValue(ScriptObject* placed, int item) {
        SkeletalChannel* channel = placed->channel;
        return channel ? channel->GetItemValue(item, kDirectingFrame) : NAN;
    }
    // False for a missing channel, a missing item or an item with no key at exactly this frame. A
    // channel can still give a value there, so a value alone does not show that the drag made a
    // key.
    static bool ChorKeyed(ScriptObject* placed, int item) {
        ChannelItem* keyed = placed->channel ? placed->channel->FindItem(item) : nullptr;
        return keyed && keyed->FindKeyAt(kDirectingFrame);
    }

    std::string projectPath;
    Chor* stage = nullptr;
    DirectingView* view = nullptr;
};

TEST_F(DirectingViewTest, TheStudiosObjectsAreDirectedByTheirHandlesAndTheProjectKeepsTheKeys) {
    Camera* camera = FindPlaced<Camera>(stage, "Shortcut to Camera1");
    Light* light = FindPlaced<Light>(stage, "Shortcut to Light1");
    NullObject* null = FindPlaced<NullObject>(stage, "Shortcut to Null1");
    PathFigure* path = FindPlaced<PathFigure>(stage, "Path1");
    ASSERT_TRUE(camera && light && null && path);

    EXPECT_TRUE(Select(light) && Select(light)->HasAimHandle()) << "a klieg light";
    EXPECT_TRUE(Select(null) && !Select(null)->HasAimHandle());

    // Camera1: the inside of its box drags it over the ground, its height kept.
    SobManipulator* manipulator = Select(camera);
    ASSERT_NE(manipulator, nullptr);
    EXPECT_TRUE(manipulator->HasAimHandle());
    const float height = ChorValue(camera, kItemYTranslate);
    const QPoint pivot = HandlePoint(*manipulator, SobManipulator::kPivotHandle);
    // Asks the view what a press here would grab before dragging, so a change in the layout of the
    // handles fails as a wrong part and not as a strange movement.
    HitBox* grabbed = view->HitTestManipulators(pivot.x(), pivot.y(), 0);
    QPoint grab = pivot;
    if (!grabbed || grabbed->part != kBonePartTranslate) {
        // A handle lies over the pivot in this view: a point inside the box instead.
        const QPoint corner = HandlePoint(*manipulator, 0);
        // Three tenths of the way from the pivot to corner 0 is still inside the box but clear of
        // the pivot. With the corner 40 right and 20 up, the point is 12 right and 6 up.
        grab = pivot + (corner - pivot) * 0.3;
        grabbed = view->HitTestManipulators(grab.x(), grab.y(), 0);
    }
    ASSERT_NE(grabbed, nullptr);
    ASSERT_EQ(grabbed->part, kBonePartTranslate);
    // The image of the local origin is the object's place in the world, whatever its turn or
    // scale.
    const Vec3 before = camera->matrix3.TransformPoint(Vec3(0, 0, 0));
    DragFrom(grab, {grab + QPoint(10, 0), grab + QPoint(30, 20)});
    EXPECT_TRUE(ChorKeyed(camera, kItemXTranslate));
    EXPECT_TRUE(ChorKeyed(camera, kItemZTranslate));
    // In a top view the mouse gives movement over the ground only, so the height must come through
    // unchanged.
    EXPECT_NEAR(ChorValue(camera, kItemYTranslate), height, 1e-3f);
    const Vec3 moved = camera->matrix3.TransformPoint(Vec3(0, 0, 0));
    EXPECT_GT((moved - before).Length(), 1);
    // Noted before the aiming drag and compared with the report at the end, which also shows that
    // aiming did not shift the camera.
    const float keptX = ChorValue(camera, kItemXTranslate);
    const float keptZ = ChorValue(camera, kItemZTranslate);

    // Its end aims it.
    manipulator = dynamic_cast<SobManipulator*>(view->HeadManipulator());
    ASSERT_NE(manipulator, nullptr);
    const QPoint end = HandlePoint(*manipulator, SobManipulator::kEndHandle);
    grabbed = view->HitTestManipulators(end.x(), end.y(), 0);
    ASSERT_NE(grabbed, nullptr);
    ASSERT_EQ(grabbed->part, kBonePartRotate);
    DragFrom(end, {end + QPoint(15, 5), end + QPoint(40, 25)});
    // A single aiming drag has to key the three orientation items together, since a turn with one
    // of them unkeyed would not be held at this frame.
    for (int item : {kItemXOrient, kItemYOrient, kItemZOrient})
        EXPECT_TRUE(ChorKeyed(camera, item)) << item;

    // Path1: its centre moves the path.
    auto* pathManipulator = dynamic_cast<PathManipulator*>(Select(path));
    ASSERT_NE(pathManipulator, nullptr);
    const QPoint centre = HandlePoint(*pathManipulator, PathManipulator::kCentreHandle);
    // Compares addresses, so it must be the centre handle itself that is hit and not another one
    // lying over it.
    ASSERT_EQ(view->HitTestManipulators(centre.x(), centre.y(), 0),
              &pathManipulator->handles[PathManipulator::kCentreHandle]);
    const Vec3 pathBefore = path->matrix3.TransformPoint(Vec3(0, 0, 0));
    DragFrom(centre, {centre + QPoint(-10, 10), centre + QPoint(-25, 15)});
    EXPECT_GT((path->matrix3.TransformPoint(Vec3(0, 0, 0)) - pathBefore).Length(), 1);

    // The view's own camera makes no manipulator.
    view->renderInfo->camera = camera;
    // Cleared by hand because selecting the view's own camera returns early and would leave
    // Path1's manipulator in place, failing the check below.
    view->SetManipulator(nullptr);
    Select(camera);
    EXPECT_EQ(view->HeadManipulator(), nullptr);
    // Once the view has no camera of its own, selecting Camera1 gives a manipulator again, and the
    // picture below can show it.
    view->renderInfo->camera = nullptr;

    // The view's picture.
    Select(camera);
    view->DrawNow();
    EXPECT_TRUE(KeepPicture("directed_studio.png"));

    // Saved and printed at the frame by the program: Camera1 where the keys put it.
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    bool ok = false;
    const std::string report =
        RunProgram({std::string(VeskProgramFile()), "--print", "--frame", "15", projectPath}, ok);
    ASSERT_TRUE(ok) << report;
    const Vec3 printed = ReportedPoint(report, "Stage/Shortcut to Camera1 position = ");
    // The tolerance grows with the value, as the report prints a limited number of digits: 0.01 at
    // zero and 2.51 at 250.
    EXPECT_NEAR(printed.x, moved.x, 0.01f * (1 + std::fabs(moved.x))) << report;
    EXPECT_NEAR(printed.y, moved.y, 0.01f * (1 + std::fabs(moved.y)));
    EXPECT_NEAR(printed.z, moved.z, 0.01f * (1 + std::fabs(moved.z)));
    const std::string channel =
        "Stage/Shortcut to Camera1/Choreography Action/Shortcut to Camera1/";
    EXPECT_NEAR(ReportedPoint(report, channel + "X-Translate = ").x, keptX, 1e-2f);
    EXPECT_NEAR(ReportedPoint(report, channel + "Z-Translate = ").x, keptZ, 1e-2f);
}

} // namespace
