// Edits that change what a view shows without a drag: a key typed on a bone's Rotate page, a
// frame's keys cut (after a paste and after a pose dropped), a camera and a light made in a
// choreography. Each is drawn at once: the view shows what it shows once the frame was left and
// come back to (which evaluates the scene anew), or what a whole redraw of it draws.
#include "ChorWindowFixture.h"
#include "FullRedrawComparison.h"
#include "KnownGraphWindow.h"

#include "animation/ChannelItem.h"
#include "animation/Pose.h"
#include "choreography/Camera.h"
#include "choreography/Light.h"
#include "choreography/ScriptObject.h"
#include "editors/ui/ChannelGroupManipulator.h"
#include "editors/ui/ChannelGroupObject.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/frame/CVeskEdit.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kKeyedRotatePage = 232;
constexpr int kKeyedEulerButton = 1020;
constexpr int kKeyedFirstRotateEdit = 1227;
constexpr int kKeyedCreatePose = 33049;
constexpr int kKeyedNewCamera = 32908;
constexpr int kKeyedNewLight = 32909;

class KeyedEditsRedraw : public ChorWindowFixture {
protected:
    // Lift's window zoomed out to hold the box wherever the action lifts it.
    void OpenLiftZoomedOut() {
        ASSERT_NO_FATAL_FAILURE(OpenLift());
        // From the front the box stands on x 0 to 10 and rises 29 units over the action.
        view->FitViewToBounds(Vec2(-15, -5), Vec2(25, 45));
        view->DrawNow();
    }
    void PressControl(Qt::Key key) {
        QTest::keyClick(view->GetViewWindow(), key, Qt::ControlModifier);
        QApplication::processEvents();
    }
    QImage Shown() {
        QApplication::processEvents();
        return view->GetViewWindow()->Surface().copy();
    }
    Vec3 LidEnd() {
        Bone* lid = FindBoneByName(document->figure, String("Lid"));
        return lid ? lid->matrix3.TransformPoint(lid->definition->end) : Vec3(0, 0, 0);
    }
    // The view shows what it shows once the frame was left and come back to, and that is not
    // `before`.
    void ExpectDrawnAsEvaluatedAnew(const QImage& before, const std::string& step) {
        SCOPED_TRACE(step);
        const QImage shown = Shown();
        const Vec3 end = LidEnd();
        const int frame = int(document->time);
        ASSERT_NO_FATAL_FAILURE(GoToFrame(frame + 1));
        ASSERT_NO_FATAL_FAILURE(GoToFrame(frame));
        const QImage anew = Shown();
        if (const char* keep = std::getenv("VESK_KEEP_PICTURES")) {
            shown.save(QString::fromStdString(std::string(keep) + "/" + step + "-shown.png"));
            anew.save(QString::fromStdString(std::string(keep) + "/" + step + "-anew.png"));
        }
        EXPECT_TRUE(LidEnd().Equals(end)) << "the bone stands where the keys no longer put it";
        EXPECT_EQ(DifferenceOf(shown, anew).pixels, 0) << DifferenceOf(shown, anew);
        EXPECT_GT(DifferenceOf(before, anew).pixels, 0) << "the edit changed nothing";
    }
};

TEST_F(KeyedEditsRedraw, AKeyTypedOnTheRotatePageIsDrawnAtOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenLiftZoomedOut());
    SkeletalChannel* lid = LiftChannel("Lid");
    SelectInTree(lid);
    ASSERT_NO_FATAL_FAILURE(GoToFrame(15));
    ASSERT_NO_FATAL_FAILURE(ShowObjectPage(lid, kKeyedRotatePage));
    CDialog& page = main->PropertyPanel().Dialog();
    auto* euler = qobject_cast<QRadioButton*>(page.GetDlgItem(kKeyedEulerButton));
    ASSERT_NE(euler, nullptr);
    QTest::mouseClick(euler, Qt::LeftButton);
    QApplication::processEvents();
    const QImage before = Shown();
    auto* x = qobject_cast<QLineEdit*>(page.GetDlgItem(kKeyedFirstRotateEdit));
    ASSERT_NE(x, nullptr);
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "-30");
    QTest::keyClick(x, Qt::Key_Return);
    QApplication::processEvents();
    bool keyed = false;
    lid->GetItemValueKeyed(kItemRoll, 15, keyed);
    ASSERT_TRUE(keyed) << "nothing was keyed";
    ExpectDrawnAsEvaluatedAnew(before, "typed");
}

TEST_F(KeyedEditsRedraw, CutKeysAreDrawnGoneAfterAPasteAndAfterAPoseDropped) {
    ASSERT_NO_FATAL_FAILURE(OpenLiftZoomedOut());
    ASSERT_NO_FATAL_FAILURE(GoToFrame(15));
    PressControl(Qt::Key_C);
    ASSERT_NO_FATAL_FAILURE(GoToFrame(22));
    const QImage unkeyed = Shown();
    PressControl(Qt::Key_V);
    ExpectDrawnAsEvaluatedAnew(unkeyed, "pasted");
    const QImage pasted = Shown();
    PressControl(Qt::Key_X);
    ExpectDrawnAsEvaluatedAnew(pasted, "cut");
    EXPECT_EQ(DifferenceOf(Shown(), unkeyed).pixels, 0) << "the cut left a pose behind";

    // A pose made at 15 and dropped at 22, then cut.
    ASSERT_NO_FATAL_FAILURE(GoToFrame(15));
    ASSERT_TRUE(main->SendCommand(kKeyedCreatePose));
    ASSERT_NE(box->poseContainer, nullptr);
    auto* pose = static_cast<PoseCache*>(box->poseContainer->GetFirstChild());
    ASSERT_NE(pose, nullptr);
    ASSERT_NO_FATAL_FAILURE(GoToFrame(22));
    ASSERT_TRUE(view->CanDropObject(pose));
    view->DropObject(pose, 320, 240);
    ExpectDrawnAsEvaluatedAnew(unkeyed, "posed");
    const QImage posed = Shown();
    PressControl(Qt::Key_X);
    ExpectDrawnAsEvaluatedAnew(posed, "pose cut");
}

TEST_F(KeyedEditsRedraw, ACameraAndALightMadeInAChoreographyAreDrawnAtOnce) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    chorView->DrawNow();
    for (int command : {kKeyedNewCamera, kKeyedNewLight}) {
        SCOPED_TRACE(command);
        const QImage before = chorView->GetViewWindow()->Surface().copy();
        ASSERT_TRUE(stage->HandleCommand(command, 0));
        QApplication::processEvents();
        const QImage shown = chorView->GetViewWindow()->Surface().copy();
        EXPECT_GT(DifferenceOf(before, shown).pixels, 0) << "nothing new was drawn";
        const RedrawDifference difference =
            DifferenceFromFullRedraw(*chorView, "new-" + std::to_string(command));
        EXPECT_EQ(difference.pixels, 0) << difference;
    }
}

// A key selected in a channel window shows the tangents of the curve through it as handles: when
// a paste in the action window bends that curve, the handles go where the new tangents are, as
// the handles of the key selected anew are.
TEST_F(KeyedEditsRedraw, ASelectedKeysTangentHandlesFollowAPasteThatBendsTheCurve) {
    ASSERT_NO_FATAL_FAILURE(OpenLiftZoomedOut());
    // Lid's frame-15 pose pasted at 22 makes a key of the pasted kind there, a spline one.
    ASSERT_NO_FATAL_FAILURE(GoToFrame(15));
    PressControl(Qt::Key_C);
    ASSERT_NO_FATAL_FAILURE(GoToFrame(22));
    PressControl(Qt::Key_V);
    ChannelItem* item = LiftChannel("Lid")->FindItem(kItemYOrient);
    ASSERT_NE(item, nullptr);
    ChannelKey* pasted = item->FindKeyAt(22);
    ASSERT_NE(pasted, nullptr);
    CChannelView* graph = OpenKnownGraphWindow(*item);
    ASSERT_NE(graph, nullptr);
    const QPoint at = KnownGraphPixel(pasted->frame, pasted->value);
    host.ScriptKeyState(false, false, false, true, false);
    QTest::mousePress(graph->GetViewWindow(), Qt::LeftButton, Qt::NoModifier, at);
    host.ScriptKeyState(false, false, false, false, false);
    QTest::mouseRelease(graph->GetViewWindow(), Qt::LeftButton, Qt::NoModifier, at);
    auto* handles = dynamic_cast<ChannelGroupManipulator*>(graph->HeadManipulator());
    ASSERT_NE(handles, nullptr);
    ASSERT_FALSE(handles->handles[10].IsPassive()) << "the key shows no out tangent";
    const Vec3 before = handles->handles[10].position;

    // The same pose pasted at 26 bends the curve on from 22.
    CVeskEdit& frameNumber = main->GetFrameBar().Edit();
    frameNumber.setFocus();
    frameNumber.selectAll();
    QTest::keyClicks(&frameNumber, "26");
    QTest::keyClick(&frameNumber, Qt::Key_Tab);
    ASSERT_TRUE(document->HandleCommand(kCommandPaste));
    QApplication::processEvents();
    ASSERT_EQ(dynamic_cast<ChannelGroupManipulator*>(graph->HeadManipulator()), handles);
    // A manipulator made now lays its handles out from the curve as it is.
    ChannelGroupManipulator anew(handles->group, graph);
    for (int index : {9, 10}) {
        SCOPED_TRACE(index);
        const HitBox& shown = handles->handles[std::size_t(index)];
        const HitBox& expected = anew.handles[std::size_t(index)];
        EXPECT_EQ(shown.IsPassive(), expected.IsPassive());
        if (!expected.IsPassive()) {
            EXPECT_TRUE(shown.position.Equals(expected.position))
                << "the handle stays where the old tangent put it";
        }
    }
    EXPECT_FALSE(anew.handles[10].position.Equals(before)) << "the paste bent nothing";
    const RedrawDifference difference = DifferenceFromFullRedraw(*graph, "bent-curve");
    EXPECT_EQ(difference.pixels, 0) << difference;
}

// Seen through Stage's camera, the box's handles go when the camera itself is selected, which
// gives the view no handles of its own.
TEST_F(KeyedEditsRedraw, SelectingTheCameraTheViewLooksThroughTakesThePreviousHandlesAway) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    // A shot with two cameras, seen through one while the other is selected.
    ASSERT_TRUE(stage->HandleCommand(kKeyedNewCamera, 0));
    chorView->OnCameraView();
    QApplication::processEvents();
    auto* seenThrough = static_cast<VeskObject*>(chorView->renderInfo->camera);
    ASSERT_NE(seenThrough, nullptr);
    ScriptObject* other = Placed(*stage, "Shortcut to Camera1");
    if (other == seenThrough)
        other = Placed(*stage, "Shortcut to Camera2");
    ASSERT_NE(other, nullptr);
    SelectInTree(other);
    ASSERT_NE(chorView->HeadManipulator(), nullptr);
    const QImage withHandles = chorView->GetViewWindow()->Surface().copy();
    SelectInTree(seenThrough);
    EXPECT_EQ(chorView->HeadManipulator(), nullptr);
    EXPECT_GT(DifferenceOf(withHandles, chorView->GetViewWindow()->Surface()).pixels, 0)
        << "the other camera's handles stay drawn";
    const RedrawDifference difference = DifferenceFromFullRedraw(*chorView, "camera-selected");
    EXPECT_EQ(difference.pixels, 0) << difference;
}

} // namespace
