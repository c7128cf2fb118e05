// The model views judged by the engine, not by their own redraw: a box, a lathed model and a
// spline laid in a new model, each at the origin and moved 20 units along each axis by the
// group's typed offsets, in the seven view angles and through a camera, in Wireframe, Shaded
// and Shaded/Wireframe: every point's marker lies where the saved file has the point, moved by
// the typed offsets and seen from the angles, pan and zoom typed in View Settings or the camera
// made here, and a shaded view's silhouette is the renderer's.
#include "ModelWindowFixture.h"
#include "ViewEngineCheck.h"

#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "model/GroupObject.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"
#include "shell/core/ViewContextMenu.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr float kCameraZ = -60;
// What a new camera is: a perspective one of focal length 50.
constexpr float kNewCameraFocalLength = 50;
constexpr const char* kAngleNames[] = {"front", "back",   "left",     "right",
                                       "top",   "bottom", "birds-eye"};

struct DrawMode {
    int command;
    const char* name;
};
constexpr DrawMode kDrawModes[] = {{kCommandDrawWireframe, "wireframe"},
                                   {kCommandDrawShaded, "shaded"},
                                   {kCommandDrawShadedWireframe, "shaded-wireframe"}};

// The offsets from the origin the model visits, each typed on the group's page from the last.
const Vec3 kPlaces[] = {{0, 0, 0},   {20, 0, 0}, {-20, 0, 0}, {0, 20, 0},
                        {0, -20, 0}, {0, 0, 20}, {0, 0, -20}};

class ModelViewEngineTable : public ModelWindowFixture {
protected:
    // The model window taken, its view made small: the table draws, renders and judges it
    // 500 times.
    void TakeSmallModelWindow() {
        ASSERT_NO_FATAL_FAILURE(TakeModelWindow());
        QWidget* child = window;
        while (child && !dynamic_cast<CMDIChildWnd*>(child))
            child = child->parentWidget();
        ASSERT_NE(child, nullptr);
        child->resize(child->size() - QSize(320, 240));
        QApplication::processEvents();
        ASSERT_EQ(window->size(), QSize(320, 240));
    }
    // A camera of the document's scene, 60 units behind the origin, looking at it. Only while
    // the camera view is judged: its box widens every view's depth range.
    Camera* AddCamera() {
        auto* scene = dynamic_cast<Chor*>(document->scene);
        Camera* camera = scene ? scene->NewCamera() : nullptr;
        SkeletalChannel* channel = camera ? camera->GetOrCreateChannel(1, true, false) : nullptr;
        if (!channel)
            return nullptr;
        // Keyed, for the renderer, which evaluates the scene; placed, for the view in modeling
        // mode, which does not move the scene's objects.
        channel->SetItemKey(2, 1, kCameraZ);
        camera->translate = Vec3(0, 0, kCameraZ);
        camera->matrix3 = camera->ComputeTransforms(camera->matrix4);
        return camera;
    }
    // The model saved as `name` in the scratch folder, its points as `vesk --print` reads them.
    void SaveModel(const std::string& name) {
        SaveAs(name + ".mdl");
        saved_ = PointsOfModelFile(folder.Path() / (name + ".mdl"), name);
    }
    // The View Settings typed so that the model at every place, from every side, lies well
    // inside the view: the zoom fits the saved points' reach from the origin and the places' 20
    // into 40% of the view's half height, the pan a little off the middle, the user's view
    // turned.
    ExpectedView Typed() const {
        float reach = 0;
        for (const auto& [number, at] : saved_)
            reach = std::max(reach, at.Length());
        reach += 20;
        ExpectedView typed;
        typed.scale = 0.4f * 120 / reach;
        typed.panX = 0.1f * reach;
        typed.panY = -0.05f * reach;
        typed.angles[0] = 25;
        typed.angles[2] = 40;
        return typed;
    }
    // The view set to an angle with the typed pan and zoom, or to the camera's view with its
    // frame filling the view as a render of it does: no pan, and the frame's half width, 320
    // units, half the view's width.
    ExpectedView ShowView(ExpectedView typed, int index) {
        if (index == ExpectedView::kCamera) {
            view->SetViewAngle(index);
            typed.kind = index;
            view->renderInfo->FitCameraFrame({0, 319, 0, 239}, 0, false);
            typed.panX = typed.panY = 0;
            typed.scale = 160 / 320.0f;
            typed.camera = IdentityMatrix();
            typed.camera.row[2].w = kCameraZ;
            typed.focalLength = kNewCameraFocalLength;
            typed.perspective = true;
        } else {
            typed = ShowTypedView(*main, *view, typed, index);
        }
        typed.points = MovedPoints(saved_, place_);
        return typed;
    }
    // The view in each draw mode judged by the engine.
    void JudgeDrawModes(const std::string& name, const ExpectedView& expected,
                        bool expectMarkers = true) {
        for (const DrawMode& mode : kDrawModes) {
            view->HandleCommand(mode.command);
            const std::string modeName = name + "-" + mode.name;
            const EngineViewJudgement judgement =
                ExpectViewMatchesEngine(*view, modeName, expected);
            EXPECT_EQ(judgement.markersFound > 0, expectMarkers) << modeName;
            EXPECT_EQ(judgement.silhouetteJudged, mode.command != kCommandDrawWireframe)
                << modeName;
        }
    }
    // Every point selected, moved by the group's offset fields and let go.
    void MoveModel(const Vec3& by) {
        view->HandleCommand(kCommandSelectAll);
        GroupObject* group = GetCurrentProject()->GetCurrentGroup();
        ASSERT_NE(group, nullptr);
        group->MoveByPanel(by);
        view->HandleCommand(kCommandDeselectAll);
        QApplication::processEvents();
    }
    // The model saved as `model`, then every view angle and the camera in every draw mode at
    // every place, each judged by the engine.
    void JudgeEveryView(const std::string& model) {
        ASSERT_NO_FATAL_FAILURE(SaveModel(model));
        for (Vec3 at : kPlaces) {
            ASSERT_NO_FATAL_FAILURE(MoveModel(at - place_));
            place_ = at;
            const std::string placed = model + "-at-" + std::to_string(int(at.x)) + "-" +
                                       std::to_string(int(at.y)) + "-" + std::to_string(int(at.z));
            const ExpectedView typed = Typed();
            for (int kind = 0; kind <= ExpectedView::kUser; ++kind)
                JudgeDrawModes(placed + "-" + kAngleNames[kind], ShowView(typed, kind));
            Camera* camera = AddCamera();
            ASSERT_NE(camera, nullptr);
            JudgeDrawModes(placed + "-camera", ShowView(typed, ExpectedView::kCamera));
            ShowView(typed, 0);
            delete camera;
        }
        ASSERT_NO_FATAL_FAILURE(MoveModel(-place_));
        place_ = Vec3(0, 0, 0);
    }

    // A vase's profile from its foot up, right of the front view's vertical axis, lathed in
    // eight sections.
    void LatheVase() {
        Key(Qt::Key_A, Qt::ShiftModifier);
        for (const QPoint& at : kVaseProfile)
            Click(at);
        Click(QPoint(370, 100), Qt::RightButton);
        Click(kVaseProfile[2]);
        Key(Qt::Key_L);
        ASSERT_EQ(Splines().size(), std::size(kVaseProfile) + 8);
    }

    static constexpr QPoint kVaseProfile[] = {
        {345, 340}, {390, 310}, {400, 240}, {355, 185}, {370, 140}};
    Vec3 place_{0, 0, 0};
    std::map<int, Vec3> saved_;
};

TEST_F(ModelViewEngineTable, TheBoxIsDrawnWhereTheEngineHasItInEveryViewAndMode) {
    CopyExamples();
    ASSERT_NO_FATAL_FAILURE(StartProgram((folder.Path() / "Box.mdl").string()));
    ASSERT_NO_FATAL_FAILURE(TakeSmallModelWindow());
    JudgeEveryView("box");
}

TEST_F(ModelViewEngineTable, ALathedModelIsDrawnWhereTheEngineHasItInEveryViewAndMode) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(""));
    ASSERT_NO_FATAL_FAILURE(NewModelWindow());
    ASSERT_NO_FATAL_FAILURE(LatheVase());
    ASSERT_NO_FATAL_FAILURE(TakeSmallModelWindow());
    JudgeEveryView("lathed");
}

TEST_F(ModelViewEngineTable, ASplineLaidInANewModelIsDrawnWhereTheEngineHasItInEveryViewAndMode) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(""));
    ASSERT_NO_FATAL_FAILURE(NewModelWindow());
    // From the top, left of the middle, across the view's middle row.
    view->SetViewAngle(4);
    Key(Qt::Key_A);
    Drag(QPoint(240, 140), QPoint(240, 340));
    ASSERT_EQ(Splines().size(), 1u);
    ASSERT_NO_FATAL_FAILURE(TakeSmallModelWindow());
    JudgeEveryView("spline");
}

// In Shaded/Wireframe the wires on the near side lie over their surface whole, the vase at the
// origin and moved 20 toward the viewer: the meridian facing the front view from the lip to the
// foot, and the belly's ring, seen edge on.
TEST_F(ModelViewEngineTable, TheNearWiresOfALathedModelAreDrawnWholeOverItsSurface) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(""));
    ASSERT_NO_FATAL_FAILURE(NewModelWindow());
    ASSERT_NO_FATAL_FAILURE(LatheVase());
    view->HandleCommand(kCommandDrawShadedWireframe);
    const QPoint lip = kVaseProfile[4], foot = kVaseProfile[0], belly = kVaseProfile[2];
    // The front meridian lies on the view's vertical axis.
    const int axis = At(Run(Splines()[0])[2]).x();
    const int left = 2 * axis - belly.x();
    for (float toward : {0.0f, 20.0f}) {
        SCOPED_TRACE(toward);
        ASSERT_NO_FATAL_FAILURE(MoveModel(Vec3(0, 0, toward) - place_));
        place_ = Vec3(0, 0, toward);
        QApplication::processEvents();
        const QImage shown = window->Surface().copy();
        const QRgb wire = qRgb(255, 255, 255), marker = qRgb(255, 0, 0);
        auto gaps = [&](QPoint from, QPoint to) {
            int count = 0;
            const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
            for (int i = 0; i <= steps; ++i) {
                const QRgb colour = shown.pixel(from + (to - from) * i / steps) | 0xff000000u;
                count += colour != wire && colour != marker;
            }
            return count;
        };
        // A pixel clear of the markers at the meridian's ends, and two in from the outline.
        EXPECT_EQ(gaps(QPoint(axis, lip.y() + 2), QPoint(axis, foot.y() - 2)), 0);
        EXPECT_EQ(gaps(QPoint(left + 3, belly.y()), QPoint(belly.x() - 3, belly.y())), 0);
    }
}

} // namespace
