// A bone's joint typed on its Position page while the example's Lift action is open: the action
// window shows it at once and turns the bone about the typed pivot. Its rotate ring lies about
// the pivot where the test itself projects the typed position, and after a 30-degree sweep of
// the ring the bone's pivot is still drawn there and its end where the keyed turn about that
// pivot puts it, for a bone's own Start Pos and for its parent's End, which carries the
// attached bone's pivot with it.
#include "KeyedRotation.h"
#include "Walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace typed_pivot_walk {

// The middle of the four handles of the ring from `first`, on the screen.
QPointF RingCentre(const std::vector<ScreenWidget>& handles, std::size_t first) {
    QPointF centre;
    for (std::size_t i = first; i < first + 4; ++i)
        centre += QPointF(handles[i].Center()) / 4;
    return centre;
}

struct TypedJoint {
    const char* definition; // the tree item of the bone definition typed into
    const char* control;    // the Position page's edit
    const char* value;
    Vec3 lidPivot; // where Lid's pivot lies once typed
};

// Lid's end, 10 up the z axis, as the keys of Lift at frame 1 turn Lid about `pivot`: Lid and
// Base, which stands unmoved at frame 1, rest along the world's z axis with their roll handles
// toward +y, so Lid's frame is the world's turned by its keys.
Vec3 TurnedLidEnd(Walk& walk, const Vec3& pivot) {
    Vec3 along(0, 0, 10 - pivot.z);
    KeyedRotation(walk.Report("1"), "Lift/Lid").RotateVector(along);
    return pivot + along;
}

TEST(TypedPivotWalkTest, TheActionWindowTurnsABoneAboutItsTypedPivot) {
    Walk walk("typed-pivot", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("open Lift, seen from the right where Lid's X ring faces the viewer");
    ASSERT_TRUE(walk.Click("tree", "Studio/Actions") && walk.Key("Right"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Actions/Lift"));
    const std::optional<ScreenWidget> view = walk.View("Lift");
    ASSERT_TRUE(view);
    walk.Input().Click(view->rect.topLeft() + QPoint(20, 20));
    ASSERT_TRUE(walk.Settle());
    ExpectedView typed;
    typed.scale = 20;
    typed.panX = -5;
    typed.panY = -5;
    const ExpectedView right = walk.ShowTypedView(ExpectedView::kRight, typed);
    ASSERT_TRUE(walk.Click("tree", "Studio/Actions/Lift") && walk.Key("Right"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Objects/Box") && walk.Key("Right"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Objects/Box/Base") && walk.Key("Right"));

    // Lid runs from (5,5,5) to (5,5,10) on Base, which it is attached to; each value moves
    // the joint along the bones, so that the action's rest directions hold as typed.
    const TypedJoint joints[] = {
        {"Studio/Objects/Box/Base/Lid", "1037", "3", Vec3(5, 5, 3)}, // Lid's Start Pos Z
        {"Studio/Objects/Box/Base", "1043", "7", Vec3(5, 5, 7)},     // Base's End Pos Z
    };
    for (const TypedJoint& joint : joints) {
        walk.Step(std::string(joint.definition) + "'s edit " + joint.control + " typed " +
                  joint.value);
        ASSERT_TRUE(walk.Click("tree", joint.definition));
        ASSERT_TRUE(walk.Click("tab", "Position"));
        ASSERT_TRUE(walk.TypeInto("control", joint.control, joint.value));
        walk.ExpectJointAt("Lift", right, joint.lidPivot, "Lid's typed pivot, at once");

        walk.Step(std::string("Lid's X ring about the pivot typed on ") + joint.definition);
        ASSERT_TRUE(walk.Click("tree", "Studio/Actions/Lift/Lid"));
        ASSERT_TRUE(walk.Click("button", "33074")); // Rotate Mode
        const std::optional<ScreenWidget> shown = walk.View("Lift");
        ASSERT_TRUE(shown);
        const std::optional<QPointF> pivot =
            ProjectByEngine(right, shown->rect.width(), shown->rect.height(), joint.lidPivot);
        ASSERT_TRUE(pivot);
        const QPointF onScreen = *pivot + QPointF(shown->rect.topLeft());
        const std::vector<ScreenWidget> handles = walk.Handles("Lift");
        ASSERT_GE(handles.size(), 13u);
        const QPointF centre = RingCentre(handles, 1);
        EXPECT_LE((centre - onScreen).manhattanLength(), 2)
            << "the ring's centre (" << centre.x() << ", " << centre.y()
            << ") is not the typed pivot (" << onScreen.x() << ", " << onScreen.y() << ")";
        ASSERT_NO_FATAL_FAILURE(walk.SweepRing("Lift", 1, 30));
        // A click on empty space lets Lid go: the rings' hidden middle handles, which cover
        // the pivot, go with the manipulator.
        walk.Input().Click(shown->rect.topLeft() + QPoint(20, 20));
        walk.ExpectJointAt("Lift", right, joint.lidPivot, "Lid's pivot after the turn");
        walk.ExpectJointAt("Lift", right, TurnedLidEnd(walk, joint.lidPivot),
                           "Lid's end turned about the typed pivot");
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    }
}

} // namespace typed_pivot_walk
