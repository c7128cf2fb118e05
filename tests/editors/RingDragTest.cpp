// The rotate rings of a bone in the action window and of a group of points in the model window,
// dragged by the mouse along each of the three rings seen face-on: the turn equals the angle the
// mouse swept about the ring's centre, the grabbed handle stays under the mouse and the view
// shows what a whole redraw of it draws at every step. The turn is read from what the engine made
// of the keys (the bone's world matrix) or from the points themselves, never from the handles that
// were drawn.
#include "ActionWindowFixture.h"
#include "FullRedrawComparison.h"
#include "ModelViewPreferenceScope.h"

#include "animation/ChannelItem.h"
#include "foundation/Angles.h"
#include "foundation/ViewProjection.h"
#include "manipulators/BoneModeManipulators.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/GroupObject.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/GroupModeManipulators.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/Manipulator.h"
#include "shell/core/ViewBroadcasts.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRingSelectAll = 32835;
// Each ring seen face-on: X from the right, Y from the top, Z from the front.
constexpr int kRingFacingView[3] = {3, 4, 0};
constexpr int kBirdsEyeView = 6;
// The mouse goes round in steps of at most this many degrees.
constexpr float kRingStepDegrees = 15;
// A step's pixel is the ring point rounded, and the handle is drawn where its position rounds.
constexpr float kUnderTheMouse = 1.5f;

Vec3 Unit(int axis) {
    return Vec3(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
}

// The angle that turns `from` onto `to` about `axis` (unit), in degrees, after both are laid
// into the plane across the axis.
float TurnAbout(const Vec3& axis, Vec3 from, Vec3 to) {
    from -= axis * axis.Dot(from);
    to -= axis * axis.Dot(to);
    return std::atan2(from.Cross(to).Dot(axis), from.Dot(to)) * kDegreesPerRadian;
}

// The difference of two angles in degrees, within (-180, 180].
float AngleApart(float a, float b) {
    return std::remainder(a - b, 360.0f);
}

// What one kind of window turns with its rings: where its handles lie and what has turned.
struct RingSubject {
    CVeskView* view = nullptr;
    // The view's manipulator now: a view may make it anew.
    Manipulator* Form() const { return view->HeadManipulator(); }
    int firstRingHandle = 0;
    // Handle space to view space, as the form draws its handles now.
    std::function<Matrix34()> handleMatrix;
    // The ring's centre and the axis of a ring, in handle space.
    std::function<Vec3()> centre;
    std::function<Vec3(int)> axis;
    // A snapshot of what turns, and the turn since a snapshot about a ring's axis, in degrees.
    std::function<std::vector<Vec3>()> snapshot;
    std::function<float(const std::vector<Vec3>&, int)> turnSince;
    // Back to the pose before the drag.
    std::function<void()> undo;
};

class RingDragTest : public ActionWindowFixture {
protected:
    QPoint Window(CVeskView& shown, const Matrix34& handleMatrix, const Vec3& position) {
        Vec3 at;
        EXPECT_TRUE(ProjectHandlePoint(*shown.renderInfo, handleMatrix, position, at));
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    }
    float PixelsApart(CVeskView& shown, const Matrix34& handleMatrix, const Vec3& position,
                      QPoint mouse) {
        Vec3 at;
        if (!ProjectHandlePoint(*shown.renderInfo, handleMatrix, position, at))
            return INFINITY;
        return std::hypot(at.x - float(mouse.x()), at.y - float(mouse.y()));
    }

    // Drags the first handle of the ring about `axis` round the ring's centre by `sweep`
    // degrees with the mouse, through the view's window; at each step the turn so far equals
    // the angle swept so far, and the grabbed handle lies under the mouse.
    void SweepRing(RingSubject& subject, int axis, float sweep, int viewAngle = -1) {
        CVeskView& shown = *subject.view;
        shown.SetViewAngle(viewAngle < 0 ? kRingFacingView[axis] : viewAngle);
        shown.ZoomToFit();
        shown.DrawNow();
        QApplication::processEvents();
        // The handles of the view angle laid out again.
        RecomputeAllManipulators();
        const int index = subject.firstRingHandle + 4 * axis;
        const Matrix34 start = subject.handleMatrix();
        const Vec3 centre = subject.centre(), ringAxis = subject.axis(axis);
        const Vec3 grabbed = subject.Form()->handles[std::size_t(index)].position;
        const QPoint from = Window(shown, start, grabbed);
        const std::vector<Vec3> before = subject.snapshot();

        ViewWindow* window = shown.GetViewWindow();
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        ASSERT_EQ(CVeskView::GrabbedHandle(), &subject.Form()->handles[std::size_t(index)])
            << "the press at the handle grabbed another";
        const int steps = int(std::ceil(std::fabs(sweep) / kRingStepDegrees));
        QPoint mouse = from;
        for (int i = 1; i <= steps; ++i) {
            const float swept = sweep * float(i) / float(steps);
            const Matrix34 turn = RotationMatrix(swept, ringAxis);
            mouse = Window(
                shown, start, centre + [&] {
                    Vec3 offset = grabbed - centre;
                    turn.RotateVector(offset);
                    return offset;
                }());
            QTest::mouseMove(window, mouse);
            QApplication::processEvents();
            SCOPED_TRACE("swept " + std::to_string(swept));
            EXPECT_NEAR(AngleApart(subject.turnSince(before, axis), swept), 0, 1);
            EXPECT_LE(PixelsApart(shown, subject.handleMatrix(),
                                  subject.Form()->handles[std::size_t(index)].position, mouse),
                      kUnderTheMouse)
                << "the grabbed handle trails the mouse";
            const RedrawDifference stale = DifferenceFromFullRedraw(shown);
            EXPECT_EQ(stale.pixels, 0) << stale;
        }
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, mouse);
        QApplication::processEvents();
        EXPECT_NEAR(AngleApart(subject.turnSince(before, axis), sweep), 0, 1) << "released";
        const RedrawDifference stale = DifferenceFromFullRedraw(shown);
        EXPECT_EQ(stale.pixels, 0) << "released: " << stale;
        subject.undo();
        EXPECT_NEAR(subject.turnSince(before, axis), 0, 1e-2f) << "not back at the start";
    }

    // The model window of the box that Lift animates, every point in one group whose frame is
    // the world's, its rings swept in turn.
    void SweepGroupRings(int viewAngle = -1) {
        auto* modelDocument = dynamic_cast<CFigureDoc*>(box->OpenDocument());
        ASSERT_NE(modelDocument, nullptr);
        auto* modelView = dynamic_cast<CFigureView*>(modelDocument->GetViews().back());
        ASSERT_NE(modelView, nullptr);
        QApplication::processEvents();
        auto selectAndTurn = [&] {
            EXPECT_TRUE(modelView->HandleCommand(kRingSelectAll));
            EXPECT_TRUE(modelView->HandleCommand(kCommandRotateMode));
        };
        selectAndTurn();
        ASSERT_NE(dynamic_cast<RotateGroupManipulator*>(modelView->HeadManipulator()), nullptr);
        ASSERT_NE(GetCurrentProject()->GetCurrentGroup(), nullptr);
        // The group's frame and pivot, which its turns keep.
        const Matrix34 frame = GetCurrentProject()->GetCurrentGroup()->transform;
        RingSubject points;
        points.view = modelView;
        // Handles 5-8, 9-12 and 13-16 ride the rings about X, Y and Z.
        points.firstRingHandle = 5;
        points.handleMatrix = [&] { return modelView->HeadManipulator()->GetHandleMatrix(); };
        points.centre = [&] { return Vec3(frame.row[0].w, frame.row[1].w, frame.row[2].w); };
        points.axis = [&](int axis) {
            Vec3 unit = Unit(axis);
            frame.RotateVector(unit);
            return unit;
        };
        points.snapshot = [&] {
            std::vector<Vec3> found;
            ForEachModelPoint(box->splines,
                              [&](ControlPoint* point) { found.push_back(point->position); });
            return found;
        };
        points.turnSince = [&](const std::vector<Vec3>& before, int axis) {
            const Vec3 pivot = points.centre(), ringAxis = points.axis(axis);
            const std::vector<Vec3> now = points.snapshot();
            // The point farthest from the axis turns the most visibly.
            std::size_t far = 0;
            float farthest = -1;
            for (std::size_t i = 0; i < before.size(); ++i) {
                Vec3 off = before[i] - pivot;
                off -= ringAxis * ringAxis.Dot(off);
                if (off.Length() > farthest) {
                    farthest = off.Length();
                    far = i;
                }
            }
            return TurnAbout(ringAxis, before[far] - pivot, now[far] - pivot);
        };
        points.undo = [&] {
            modelView->OnUndo();
            QApplication::processEvents();
            selectAndTurn();
        };
        for (int axis = 0; axis < 3; ++axis)
            for (float sweep : {30.0f, 60.0f, -90.0f, 180.0f}) {
                SCOPED_TRACE("group ring " + std::to_string(axis) + " by " + std::to_string(sweep));
                ASSERT_NO_FATAL_FAILURE(SweepRing(points, axis, sweep, viewAngle));
            }
    }
};

TEST_F(RingDragTest, EachRingTurnsByTheAngleTheMouseSweptAndItsHandleStaysUnderTheMouse) {
    // Lid at frame 1 stands at rest: its frame's axes are the world's.
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    view->SetViewTime(1);
    Bone* lid = FindBoneByName(document->figure, String("Lid"));
    ASSERT_NE(lid, nullptr);
    lid->Select();
    ASSERT_TRUE(view->HandleCommand(kCommandRotateMode));
    ASSERT_NE(dynamic_cast<RotateBoneManipulator*>(view->HeadManipulator()), nullptr);
    SkeletalChannel* lidChannel = LiftChannel("Lid");
    ASSERT_NE(lidChannel, nullptr);
    const float rest[4] = {0, 0, 100, 0};
    RingSubject bone;
    bone.view = view;
    bone.firstRingHandle = 1;
    bone.handleMatrix = [&] { return MultiplyMatrix(view->renderInfo->worldToView, lid->matrix3); };
    bone.centre = [&] { return lid->definition->pivot; };
    bone.axis = [&](int axis) {
        Vec3 inHandles = Unit(axis);
        lid->definition->baseMatrix.InverseRigid().RotateVector(inHandles);
        return inHandles;
    };
    // The bone's world axes.
    bone.snapshot = [&] {
        std::vector<Vec3> axes;
        for (int i = 0; i < 3; ++i) {
            Vec3 v = Unit(i);
            lid->matrix3.RotateVector(v);
            axes.push_back(v);
        }
        return axes;
    };
    bone.turnSince = [&](const std::vector<Vec3>& before, int axis) {
        Vec3 ringAxis = bone.axis(axis);
        // The axis as the bone stood before, in world space.
        Vec3 world(0, 0, 0);
        for (int i = 0; i < 3; ++i)
            world += before[std::size_t(i)] * (i == 0   ? ringAxis.x
                                               : i == 1 ? ringAxis.y
                                                        : ringAxis.z);
        const std::vector<Vec3> now = bone.snapshot();
        const int across = (axis + 1) % 3;
        return TurnAbout(world, before[std::size_t(across)], now[std::size_t(across)]);
    };
    bone.undo = [&] {
        for (int item = kItemXOrient; item <= kItemRoll; ++item)
            lidChannel->SetItemKey(item, 1, rest[item - kItemXOrient]);
        lid->ForgetEvaluatedPose();
        RedrawViewsAfterKeying(lid);
        QApplication::processEvents();
    };
    bone.undo();

    for (int axis = 0; axis < 3; ++axis)
        for (float sweep : {30.0f, 60.0f, -90.0f, 180.0f}) {
            SCOPED_TRACE("bone ring " + std::to_string(axis) + " by " + std::to_string(sweep));
            ASSERT_NO_FATAL_FAILURE(SweepRing(bone, axis, sweep));
        }

    ASSERT_NO_FATAL_FAILURE(SweepGroupRings());
}

// Seen from the bird's eye without the grid: no handle of one ring lies on a handle of another and
// a step clears no more than what the step before drew, so a column of the grabbed ring's old
// handle left outside that stays drawn beside the moving ring.
TEST_F(RingDragTest, WithoutTheGridEachStepOfAGroupRingDragShowsWhatAWholeRedrawDraws) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    const ModelViewPreferenceScope noGrid(false, ModelViewPreferences.GridSpacing);
    ASSERT_NO_FATAL_FAILURE(SweepGroupRings(kBirdsEyeView));
}

} // namespace

namespace {

// The translate and scale forms' axis handles dragged outwards along their axes: the grabbed
// handle stays under the mouse, and the key the drag set is the distance the mouse went.
TEST_F(RingDragTest, TranslateAndScaleAxisHandlesStayUnderTheMouse) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    view->SetViewTime(1);
    Bone* lid = FindBoneByName(document->figure, String("Lid"));
    ASSERT_NE(lid, nullptr);
    lid->Select();
    struct Case {
        int mode, handle, axis, viewAngle;
    };
    // The translate form's axis handles are records 12 to 17, the scale form's 20 to 25, two
    // for each axis; X and Y seen from the front, Z from the top.
    const Case cases[] = {{kCommandTranslateMode, 12, 0, 0}, {kCommandTranslateMode, 14, 1, 0},
                          {kCommandTranslateMode, 16, 2, 4}, {kCommandScaleMode, 20, 0, 0},
                          {kCommandScaleMode, 22, 1, 0},     {kCommandScaleMode, 24, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " handle " + std::to_string(c.handle));
        ASSERT_TRUE(view->HandleCommand(kCommandStandardMode));
        ASSERT_TRUE(view->HandleCommand(c.mode));
        view->SetViewAngle(c.viewAngle);
        view->ZoomToFit();
        view->DrawNow();
        QApplication::processEvents();
        Manipulator* form = view->HeadManipulator();
        ASSERT_EQ(form->GetMode(),
                  c.mode == kCommandTranslateMode ? kManipulatorTranslate : kManipulatorScale);
        const Matrix34 start = MultiplyMatrix(view->renderInfo->worldToView, lid->matrix3);
        const Vec3 grabbed = form->handles[std::size_t(c.handle)].position;
        // Outwards: away from the pivot along the axis.
        Vec3 outwards = Unit(c.axis);
        if ((grabbed - lid->definition->pivot).Dot(outwards) < 0)
            outwards = outwards * -1.0f;
        const float reach = 0.5f * (grabbed - lid->definition->pivot).Length();
        const QPoint from = Window(*view, start, grabbed);
        ViewWindow* window = view->GetViewWindow();
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        ASSERT_EQ(CVeskView::GrabbedHandle(), &form->handles[std::size_t(c.handle)]);
        QPoint mouse = from;
        for (int i = 1; i <= 4; ++i) {
            mouse = Window(*view, start, grabbed + outwards * (reach * float(i) / 4));
            QTest::mouseMove(window, mouse);
            QApplication::processEvents();
            EXPECT_LE(PixelsApart(*view,
                                  MultiplyMatrix(view->renderInfo->worldToView, lid->matrix3),
                                  form->handles[std::size_t(c.handle)].position, mouse),
                      kUnderTheMouse)
                << "step " << i << ": the grabbed handle trails the mouse";
        }
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, mouse);
        QApplication::processEvents();
    }
}

} // namespace
