// Drags and edits in the animation windows, off screen on a scratch copy of the example project:
// every step shows what the view draws when it is drawn whole, and what moved is drawn where it
// now is. Stage's top view with its placed boxes dragged, and one keyed by its Translate page;
// Lift's window with Lid dragged by the translate and rotate forms and a point dragged in
// Muscle mode.
#include "ChorWindowFixture.h"
#include "FullRedrawComparison.h"

#include "app/SchemeItems.h"
#include "foundation/ViewProjection.h"
#include "manipulators/BoneModeManipulators.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "modeler/ui/CFigureView.h"
#include "platform/PropertyDialog.h"
#include "shell/core/Manipulator.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/frame/CVeskEdit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kTranslateXEdit = 1265;

class AnimationRedraw : public ChorWindowFixture {
protected:
    void ExpectAsDrawnWhole(CVeskView& shown, const std::string& step) {
        SCOPED_TRACE(step);
        const RedrawDifference difference = DifferenceFromFullRedraw(shown, step);
        EXPECT_EQ(difference.pixels, 0) << difference;
    }
    QPoint WindowOf(CVeskView& shown, const Vec3& world) {
        Vec3 point = shown.renderInfo->worldToView.TransformPoint(world);
        shown.renderInfo->ProjectViewPoint(point);
        return QPoint(int(std::lround(point.x)), int(std::lround(point.y)));
    }
    QPoint HandlePixel(CVeskView& shown, Manipulator& form, int handle) {
        Vec3 at;
        EXPECT_TRUE(ProjectHandlePoint(*shown.renderInfo, form.GetHandleMatrix(),
                                       form.handles[std::size_t(handle)].position, at));
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    }
    // A press on the view's window at `from`, moves through `steps` points to `to`, each step
    // held against a whole redraw and against the picture before it (the step shows), and the
    // release.
    void CheckedDrag(CVeskView& shown, QPoint from, QPoint to, int steps, const std::string& name) {
        ViewWindow* window = shown.GetViewWindow();
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= steps; ++i) {
            QApplication::processEvents();
            const QImage before = window->Surface().copy();
            QTest::mouseMove(window, from + (to - from) * i / steps);
            QApplication::processEvents();
            EXPECT_GT(DifferenceOf(before, window->Surface()).pixels, 0)
                << name << " step " << i << " shows nothing";
            ExpectAsDrawnWhole(shown, name + "-step" + std::to_string(i));
        }
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
        ExpectAsDrawnWhole(shown, name + "-released");
    }
    void TypeInPage(int id, const char* text) {
        auto* edit = qobject_cast<QLineEdit*>(main->PropertyPanel().Dialog().GetDlgItem(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void GoToFrame(int frame) {
        CVeskEdit& edit = main->GetFrameBar().Edit();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, QString::number(frame));
        QTest::keyClick(&edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The pixels of the rectangle in the colour models are drawn in.
    static int ObjectPixels(const QImage& picture, const QRect& rect) {
        const std::uint32_t colour = SchemeItemTable()[kSchemeObjects].colour;
        const QRgb objects = qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += picture.rect().contains(x, y) && picture.pixel(x, y) == objects;
        return count;
    }
    // The box's top corners, where its model's bounds put them, in the window.
    std::vector<QPoint> TopCornersOf(ScriptObject& placed) {
        Vec3 low(1e8f, 1e8f, 1e8f), high(-1e8f, -1e8f, -1e8f);
        placed.cache->ExtendBoundsTransformed(placed.matrix3, low, high);
        std::vector<QPoint> corners;
        for (float x : {low.x, high.x})
            for (float z : {low.z, high.z})
                corners.push_back(WindowOf(*chorView, Vec3(x, high.y, z)));
        return corners;
    }
};

TEST_F(AnimationRedraw, StagesTopViewAndEachStepOfAPlacedBoxsDragShowWhatAWholeRedrawDraws) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    ExpectAsDrawnWhole(*chorView, "stage-top");
    // The light stands above the boxes: the tops the view looks at, the base's and the lid's
    // halves, are lit, not black.
    for (const char* name : {"Shortcut to Box", "Shortcut to Box (2)"}) {
        ScriptObject* placed = Placed(*stage, name);
        ASSERT_NE(placed, nullptr);
        const std::vector<QPoint> top = TopCornersOf(*placed);
        for (const QPoint& half :
             {(top.front() * 3 + top.back()) / 4, (top.front() + top.back() * 3) / 4})
            EXPECT_GT(qGray(chorView->GetViewWindow()->Surface().pixel(half)), 64) << name;
    }

    ScriptObject* box = Placed(*stage, "Shortcut to Box (2)");
    ASSERT_NE(box, nullptr);
    SelectInTree(box);
    auto* handles = dynamic_cast<SobManipulator*>(chorView->HeadManipulator());
    ASSERT_NE(handles, nullptr);
    ExpectAsDrawnWhole(*chorView, "stage-selected");
    // Pressed inside its box, away from the corner handles, the box is moved.
    const std::vector<QPoint> corners = TopCornersOf(*box);
    const QPoint inside = (corners.front() + corners.back()) / 2;
    const Vec3 before = box->matrix3.TransformPoint(Vec3(0, 0, 0));
    CheckedDrag(*chorView, inside, inside + QPoint(60, 30), 3, "stage-drag");
    EXPECT_GT(box->matrix3.TransformPoint(Vec3(0, 0, 0)).x, before.x + 1);
}

// At frame 30 the two boxes, shortcuts to one model, stand in different poses (one lid is lifted):
// whichever of them is picked, the box its handles draw is the one a whole redraw draws.
TEST_F(AnimationRedraw, PicksOfBoxesOfOneModelInDifferentPosesShowWhatAWholeRedrawDraws) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    GoToFrame(30);
    ASSERT_FLOAT_EQ(chorDoc->time, 30);
    for (const char* name : {"Shortcut to Box (2)", "Shortcut to Box", "Shortcut to Box (2)"}) {
        ScriptObject* box = Placed(*stage, name);
        ASSERT_NE(box, nullptr);
        SelectInTree(box);
        ASSERT_NE(dynamic_cast<SobManipulator*>(chorView->HeadManipulator()), nullptr);
        ExpectAsDrawnWhole(*chorView, std::string("picked ") + name);
    }
}

TEST_F(AnimationRedraw, AMoveKeyedAtFrameThirtyIsDrawnWhereTheBoxNowStands) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    GoToFrame(30);
    ASSERT_FLOAT_EQ(chorDoc->time, 30);
    QApplication::processEvents();
    const QImage before = chorView->GetViewWindow()->Surface().copy();
    ScriptObject* box = Placed(*stage, "Shortcut to Box");
    ASSERT_NE(box, nullptr);
    SelectInTree(box);
    ASSERT_NO_FATAL_FAILURE(ShowObjectPage(box, 230));
    TypeInPage(kTranslateXEdit, "40");
    EXPECT_FLOAT_EQ(box->matrix3.TransformPoint(Vec3(0, 0, 0)).x, 40);
    ExpectAsDrawnWhole(*chorView, "keyed-at-30");

    // Without its handles, the box is drawn in the models' colour at its new place, where the
    // view showed none before.
    GetCurrentProject()->DeselectCurrentObject(true);
    ExpectAsDrawnWhole(*chorView, "keyed-at-30-released");
    const QImage& moved = chorView->GetViewWindow()->Surface();
    for (const QPoint& corner : TopCornersOf(*box)) {
        const QRect around(corner - QPoint(2, 2), QSize(5, 5));
        EXPECT_EQ(ObjectPixels(before, around), 0) << corner.x() << ", " << corner.y();
        EXPECT_GT(ObjectPixels(moved, around), 0) << corner.x() << ", " << corner.y();
    }
}

TEST_F(AnimationRedraw, LidsTranslateAndRotateDragsAndAMuscleDragShowEachStepAsDrawnWhole) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    ExpectAsDrawnWhole(*view, "lift-open");
    SelectInTree(LiftChannel("Lid"));
    ASSERT_NE(dynamic_cast<BoneManipulator*>(view->HeadManipulator()), nullptr);
    ExpectAsDrawnWhole(*view, "lid-selected");
    ViewWindow* window = view->GetViewWindow();

    window->setFocus();
    QTest::keyClick(window, Qt::Key_N);
    auto* translate = dynamic_cast<TranslateBoneManipulator*>(view->HeadManipulator());
    ASSERT_NE(translate, nullptr);
    ExpectAsDrawnWhole(*view, "lid-translate-form");
    const QPoint arrow = HandlePixel(*view, *translate, 12);
    CheckedDrag(*view, arrow, arrow + QPoint(30, 0), 3, "lid-translate");

    QTest::keyClick(window, Qt::Key_R);
    auto* rotate = dynamic_cast<RotateBoneManipulator*>(view->HeadManipulator());
    ASSERT_NE(rotate, nullptr);
    const QPoint ring = HandlePixel(*view, *rotate, 5);
    CheckedDrag(*view, ring, ring + QPoint(15, 20), 3, "lid-rotate");

    QTest::keyClick(window, Qt::Key_F7);
    ASSERT_TRUE(view->renderInfo->viewMode.IsMode(kViewModeMuscle));
    ExpectAsDrawnWhole(*view, "muscle-mode");
    ControlPoint* corner = box->splines->item;
    view->PrepareFigureForView();
    const Vec3* at = corner->GetScreenPosition(*view->renderInfo);
    const QPoint point(int(std::lround(at->x)), int(std::lround(at->y)));
    CheckedDrag(*view, point, point + QPoint(-30, 25), 3, "muscle");
}

} // namespace
