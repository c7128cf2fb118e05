// The group's translate, scale and rotate forms with their pivot handles, in the model window of
// tests/data/modeler/GroupBox.mdl: eight points spread over a box in all three directions. Most
// cases give the group a turned frame whose X axis points at the viewer of the front view, Y and
// Z turned 30 degrees in the screen plane, and drive the forms through the view's own handle
// calls at window pixels; the values the forms show go to a recorder standing in for the panel.
#include "ProgramWindowFixture.h"
#include "ResavedFile.h"

#include "VectorExpect.h"
#include "shell/frame/CChildFrame.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/Angles.h"
#include "foundation/Interrupts.h"
#include "framework/CommandTarget.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/FigureDocTemplate.h"
#include "modeler/ui/GroupModeManipulators.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/core/WindowCoordinates.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kFormsGroupPage = 196;
constexpr int kFormsSelectAll = 32835;
constexpr float kFormsTurn = 30 / kDegreesPerRadian;

class GroupModeForms : public ProgramWindowFixture {
protected:
    void SetUp() override {
        const auto copy = folder.Path() / "GroupBox.mdl";
        std::filesystem::copy_file(TestDataPath("modeler/GroupBox.mdl"), copy);
        StartProgram(copy.string());
        for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
            if ((document = dynamic_cast<CFigureDoc*>(open)))
                break;
        ASSERT_NE(document, nullptr);
        view = dynamic_cast<CFigureView*>(document->GetViews().front());
        ASSERT_NE(view, nullptr);
        model = document->GetModel();
        window = view->GetViewWindow();
        QWidget* modelFrame = window;
        while (modelFrame && !dynamic_cast<CChildFrame*>(modelFrame))
            modelFrame = modelFrame->parentWidget();
        ASSERT_NE(modelFrame, nullptr);
        modelFrame->resize(modelFrame->size() + QSize(640, 480) - window->size());
        QApplication::processEvents();
        ASSERT_EQ(window->size(), QSize(640, 480));
        shownPanel = &GetPropertyDialog();
        panel.SetShownPageId(kFormsGroupPage);
        InstallPropertyDialog(&panel);
    }
    void TearDown() override {
        InstallPropertyDialog(shownPanel);
        GetApp().SetFlag(kAppSnapToGrid, false);
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }

    GroupObject* Group() { return GetCurrentProject()->GetCurrentGroup(); }
    // Every point selected, the group given the turned frame about `pivot` when asked.
    void SelectAllPoints(bool turnedFrame = true, Vec3 pivot = Vec3(1, 0.5f, 0.25f)) {
        view->HandleCommand(kFormsSelectAll);
        ASSERT_NE(Group(), nullptr);
        if (!turnedFrame)
            return;
        const float c = std::cos(kFormsTurn), s = std::sin(kFormsTurn);
        // Columns: X (0, 0, 1) toward the viewer, Y (c, s, 0), Z (-s, c, 0).
        Group()->transform = Matrix34({0, c, -s, pivot.x}, {0, s, c, pivot.y}, {1, 0, 0, pivot.z});
        Group()->options |= kGroupHasMatrix;
        RecomputeAllManipulators();
    }
    template <class Form> Form* SwitchTo(void (CVeskView::*command)()) {
        (view->*command)();
        auto* form = dynamic_cast<Form*>(view->HeadManipulator());
        EXPECT_NE(form, nullptr);
        return form;
    }
    // The group's axis 0 (X), 1 (Y) or 2 (Z): a column of its frame.
    Vec3 Axis(int i) {
        Vec3 unit(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f);
        Group()->transform.RotateVector(unit);
        return unit;
    }
    Vec3 Pivot() {
        const Matrix34& g = Group()->transform;
        return Vec3(g.row[0].w, g.row[1].w, g.row[2].w);
    }
    // The group's box in its own frame, widened by 4 pixels, as the forms lay it out.
    void LocalBox(Vec3& low, Vec3& high) {
        view->PrepareFigureForView();
        Group()->GetLocalBounds(low, high);
        const float pad = 4 / view->renderInfo->HorizontalScale();
        low -= Vec3(pad, pad, pad);
        high += Vec3(pad, pad, pad);
    }
    QPoint Pixel(const Vec3& world) {
        Vec3 at;
        EXPECT_TRUE(
            ProjectHandlePoint(*view->renderInfo, view->renderInfo->worldToView, world, at));
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    }
    QPoint HandlePixel(Manipulator* form, int index) {
        return Pixel(form->handles[std::size_t(index)].position);
    }
    std::vector<Vec3> Positions() {
        std::vector<Vec3> found;
        ForEachModelPoint(model->splines,
                          [&](ControlPoint* point) { found.push_back(point->position); });
        return found;
    }
    // A press, the moves and a release through the view's handle calls, Shift held when asked;
    // the handle under the press, or `grabbed` when one is given.
    void DragHandle(QPoint from, std::initializer_list<QPoint> through, bool shift = false,
                    HitBox* grabbed = nullptr) {
        host.ScriptKeyState(shift, false, false, true, false);
        const std::uint32_t keys = kMouseLeftButton | (shift ? kMouseShift : 0);
        if (grabbed) {
            // As the view's press does after its hit test.
            grabbed->owner->currentHandle = grabbed;
            view->GrabHandle(grabbed, keys, from.x(), from.y());
        } else
            ASSERT_TRUE(view->GrabHandleAt(keys, from.x(), from.y(), 0));
        QPoint last = from;
        for (QPoint to : through) {
            view->DragGrabbedHandle(keys, to.x(), to.y(), 0);
            last = to;
        }
        host.ScriptKeyState(false, false, false, false, false);
        view->ReleaseGrabbedHandle(kMouseLeftButton, last.x(), last.y());
    }
    Vec3 Fields(int x, int y, int z) {
        Vec3 shown;
        panel.GetItemFloat(x, shown.x);
        panel.GetItemFloat(y, shown.y);
        panel.GetItemFloat(z, shown.z);
        return shown;
    }
    // A pixel halfway from the pivot to a handle that lies at least 12 pixels from every handle
    // of the form, so inside the box on no handle.
    QPoint InsideTheBox(Manipulator* form) {
        for (int i = 0; i < form->handleCount; ++i) {
            const QPoint candidate = (Pixel(Pivot()) + HandlePixel(form, i)) / 2;
            bool clear = true;
            for (int j = 0; j < form->handleCount && clear; ++j) {
                const QPoint apart = HandlePixel(form, j) - candidate;
                clear = std::max(std::abs(apart.x()), std::abs(apart.y())) > 12;
            }
            if (clear)
                return candidate;
        }
        ADD_FAILURE() << "no pixel inside the box clear of the handles";
        return Pixel(Pivot());
    }
    Vec3 OffsetFields() { return Fields(1073, 1074, 1075); }
    Vec3 ScaleFields() { return Fields(1076, 1077, 1078); }
    Vec3 RotateFields() { return Fields(1048, 1053, 1056); }

    CFigureDoc* document = nullptr;
    CFigureView* view = nullptr;
    FigureCache* model = nullptr;
    PropertyDialogRecorder panel;
    PropertyDialogHost* shownPanel = nullptr;
};

// A box coordinate of a handle table: '0' the low end, '1' the high end, 'm' the middle.
float BoxCoordinate(char which, float low, float high) {
    return which == '0' ? low : which == '1' ? high : (low + high) * 0.5f;
}

struct BoxHandleRow {
    int index;
    const char* place; // x, y, z
};

// The translate form's face and edge handles; the scale form has them 8 further on.
const BoxHandleRow kTranslateFormRows[] = {
    {5, "11m"},  {6, "10m"},  {7, "00m"},  {8, "01m"},  {9, "0m1"},  {10, "0m0"},
    {11, "1m0"}, {12, "1m1"}, {13, "m11"}, {14, "m01"}, {15, "m00"}, {16, "m10"},
    {17, "0mm"}, {18, "1mm"}, {19, "m1m"}, {20, "m0m"}, {21, "mm1"}, {22, "mm0"}};

// The corners, in the order of the box's corners; the scale form's first eight handles.
const BoxHandleRow kScaleFormCorners[] = {{0, "111"}, {1, "110"}, {2, "100"}, {3, "101"},
                                          {4, "011"}, {5, "010"}, {6, "000"}, {7, "001"}};

// Each form's box handles where the table puts them in the group's frame, its pivot handles
// (from `pivotIndex`) at the pivot and the tips of Y, Z and X at a quarter of the longest edge.
void ExpectFormHandlesOnTheBox(Manipulator* form, const Matrix34& g, Vec3 low, Vec3 high,
                               int tableShift, bool corners, int pivotIndex) {
    auto expectRow = [&](const BoxHandleRow& row, int index) {
        SCOPED_TRACE(index);
        const Vec3 local(BoxCoordinate(row.place[0], low.x, high.x),
                         BoxCoordinate(row.place[1], low.y, high.y),
                         BoxCoordinate(row.place[2], low.z, high.z));
        ExpectNear(form->handles[std::size_t(index)].position, g.TransformPoint(local), 1e-3f);
    };
    for (const BoxHandleRow& row : kTranslateFormRows)
        expectRow(row, row.index + tableShift);
    if (corners)
        for (const BoxHandleRow& row : kScaleFormCorners)
            expectRow(row, row.index);
    const Vec3 extent = high - low;
    const float d = 0.25f * std::max({extent.x, extent.y, extent.z});
    const Vec3 tips[4] = {{0, 0, 0}, {0, d, 0}, {0, 0, d}, {d, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(pivotIndex + i);
        ExpectNear(form->handles[std::size_t(pivotIndex + i)].position, g.TransformPoint(tips[i]),
                   1e-3f);
        EXPECT_EQ(form->handles[std::size_t(pivotIndex + i)].part, i);
    }
}

TEST_F(GroupModeForms, TheBoxFormsHandlesSitOnTheFacesEdgesAndCornersOfTheTurnedBox) {
    SelectAllPoints();
    Vec3 low, high;
    LocalBox(low, high);
    auto* translate = SwitchTo<TranslateGroupManipulator>(&CVeskView::OnTranslateMode);
    ASSERT_NE(translate, nullptr);
    ExpectFormHandlesOnTheBox(translate, Group()->transform, low, high, 0, false, 0);
    EXPECT_EQ(translate->handles[19].part, 6);
    EXPECT_EQ(translate->handles[13].part, 10);

    auto* scale = SwitchTo<ScaleGroupManipulator>(&CVeskView::OnScaleMode);
    ASSERT_NE(scale, nullptr);
    ExpectFormHandlesOnTheBox(scale, Group()->transform, low, high, 8, true, 8);
    EXPECT_EQ(scale->handles[0].part, 11);
    EXPECT_EQ(scale->handles[27].part, 6);
    EXPECT_EQ(scale->handles[21].part, 10);
}

TEST_F(GroupModeForms, ThePivotWinsOverAnAxisHandleAndAxesOverPlanesWhateverTheDepths) {
    SelectAllPoints();
    auto* form = SwitchTo<TranslateGroupManipulator>(&CVeskView::OnTranslateMode);
    ASSERT_NE(form, nullptr);
    // The front view looks down -Z: a handle moved toward +Z lies nearer the eye.
    const Vec3 nearer(0, 0, 5);
    form->handles[1].position = form->handles[0].position + nearer;
    const QPoint pivot = HandlePixel(form, 0);
    EXPECT_EQ(form->HitTest(pivot.x(), pivot.y(), 0), &form->handles[0]);

    form->handles[5].position = form->handles[19].position + nearer;
    const QPoint axis = HandlePixel(form, 19);
    EXPECT_EQ(form->HitTest(axis.x(), axis.y(), 0), &form->handles[19]);

    // Inside the box away from every handle: the inside.
    RecomputeAllManipulators();
    const QPoint inside = InsideTheBox(form);
    EXPECT_EQ(form->HitTest(inside.x(), inside.y(), 0), &form->handles[4]);
    const QPoint outside = HandlePixel(form, 19) + QPoint(0, -40);
    EXPECT_EQ(form->HitTest(outside.x(), outside.y(), 0), nullptr);
}

TEST_F(GroupModeForms, TurningThePivotsFrameFromTheYTipToZIsAQuarterTurnShownNegated) {
    SelectAllPoints();
    auto* form = SwitchTo<TranslateGroupManipulator>(&CVeskView::OnTranslateMode);
    ASSERT_NE(form, nullptr);
    const Matrix34 before = Group()->transform;
    const std::vector<Vec3> points = Positions();
    const Vec3 zTip = form->handles[2].position;
    const QPoint from = HandlePixel(form, 1);

    host.ScriptKeyState(false, false, false, true, false);
    ASSERT_TRUE(view->GrabHandleAt(kMouseLeftButton, from.x(), from.y(), 0));
    const QPoint to = Pixel(zTip);
    view->DragGrabbedHandle(kMouseLeftButton, to.x(), to.y(), 0);
    EXPECT_NEAR(RotateFields().x, -90, 0.5f);
    EXPECT_EQ(RotateFields().y, 0);
    // The frame turned about its own X: the new Y is the old Z; the pivot stays.
    const Vec3 oldZ(before.row[0].z, before.row[1].z, before.row[2].z);
    ExpectNear(Axis(1), oldZ, 1e-2f);
    ExpectNear(Pivot(), Vec3(1, 0.5f, 0.25f), 1e-6f);
    view->ReleaseGrabbedHandle(kMouseLeftButton, to.x(), to.y());
    EXPECT_EQ(RotateFields().x, 0);
    // The points stay where they were: only the frame of later drags turned.
    const std::vector<Vec3> after = Positions();
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_TRUE(after[i].Equals(points[i])) << i;
    EXPECT_TRUE(Group()->IsModified());
}

TEST_F(GroupModeForms, ASnappedPivotMovesInGridStepsOfTheMouseAndStopsBeingRecentred) {
    SelectAllPoints(false);
    auto* form = SwitchTo<TranslateGroupManipulator>(&CVeskView::OnTranslateMode);
    ASSERT_NE(form, nullptr);
    Vec3 low, high;
    LocalBox(low, high);
    const Vec3 start = Pivot();
    // The box is measured from the pivot, which its centre placed.
    ExpectNear((low + high) * 0.5f, Vec3(0, 0, 0), 1e-4f);
    EXPECT_FALSE(Group()->options & kGroupHasMatrix);

    GetApp().SetFlag(kAppSnapToGrid, true);
    const float spacing = view->renderInfo->GetGridSpacing();
    ASSERT_GT(spacing, 0);
    const QPoint from = HandlePixel(form, 0);
    host.ScriptKeyState(false, false, false, true, false);
    ASSERT_TRUE(view->GrabHandleAt(kMouseLeftButton, from.x(), from.y(), 0));
    view->DragGrabbedHandle(kMouseLeftButton, from.x() + 37, from.y(), 0);
    const Vec3 first = Pivot();
    view->DragGrabbedHandle(kMouseLeftButton, from.x() + 137, from.y() - 61, 0);
    const Vec3 second = Pivot();
    // The later step joins two snapped points: whole grid steps.
    for (float step : {second.x - first.x, second.y - first.y, second.z - first.z})
        EXPECT_NEAR(step / spacing, std::round(step / spacing), 1e-3f) << step;
    EXPECT_GT(second.x - first.x, 0);
    ExpectNear(OffsetFields(), second - start, 1e-2f);
    view->ReleaseGrabbedHandle(kMouseLeftButton, from.x() + 137, from.y() - 61);
    GetApp().SetFlag(kAppSnapToGrid, false);
    EXPECT_TRUE(Group()->options & kGroupHasMatrix);
    ExpectNear(OffsetFields(), Vec3(0, 0, 0), 0);

    // Back in standard mode, later layouts keep the pivot where the user put it.
    view->OnTranslateMode();
    ASSERT_EQ(view->HeadManipulator()->GetMode(), kManipulatorStandard);
    RecomputeAllManipulators();
    ExpectNear(Pivot(), second, 1e-6f);
}

TEST_F(GroupModeForms, AxisAndPlaneDragsMoveAlongTheGroupsOwnAxesAndShowTheirTotal) {
    SelectAllPoints();
    auto* form = SwitchTo<TranslateGroupManipulator>(&CVeskView::OnTranslateMode);
    ASSERT_NE(form, nullptr);
    const std::vector<Vec3> start = Positions();
    const float pixel = 1 / view->renderInfo->HorizontalScale();

    // Along Y: 40 pixels right and 10 up move the points along Y by the mouse's share of it.
    const QPoint grab = HandlePixel(form, 19);
    host.ScriptKeyState(false, false, false, true, false);
    ASSERT_TRUE(view->GrabHandleAt(kMouseLeftButton, grab.x(), grab.y(), 0));
    view->DragGrabbedHandle(kMouseLeftButton, grab.x() + 40, grab.y() - 10, 0);
    const Vec3 moved = Positions()[0] - start[0];
    const Vec3 y = Axis(1);
    ExpectNear(moved, y * moved.Dot(y), 1e-4f);
    EXPECT_NEAR(moved.Dot(y), Vec3(40 * pixel, 10 * pixel, 0).Dot(y), 2 * pixel);
    ExpectNear(OffsetFields(), moved, 1e-2f);
    view->ReleaseGrabbedHandle(kMouseLeftButton, grab.x() + 40, grab.y() - 10);
    ExpectNear(OffsetFields(), Vec3(0, 0, 0), 0);
    EXPECT_EQ(GetDragInProgress(), 0);
    EXPECT_TRUE(model->IsModified());
    for (std::size_t i = 0; i < start.size(); ++i)
        ExpectNear(Positions()[i] - start[i], moved, 1e-4f);

    // The YZ plane faces the viewer: the move keeps the points' X in the group's frame.
    const std::vector<Vec3> middle = Positions();
    DragHandle(HandlePixel(form, 13), {HandlePixel(form, 13) + QPoint(-25, 30)});
    const Vec3 planeMove = Positions()[3] - middle[3];
    EXPECT_NEAR(planeMove.Dot(Axis(0)), 0, 1e-4f);
    EXPECT_GT(planeMove.Length(), 20 * pixel);

    // Each drag is one undo step.
    view->OnUndo();
    for (std::size_t i = 0; i < start.size(); ++i)
        ExpectNear(Positions()[i], middle[i], 1e-5f);
    view->OnUndo();
    for (std::size_t i = 0; i < start.size(); ++i)
        ExpectNear(Positions()[i], start[i], 1e-5f);
}

TEST_F(GroupModeForms, APlaneSeenEdgeOnKeepsTheGroupWhereTheDragBegan) {
    SelectAllPoints();
    auto* form = SwitchTo<TranslateGroupManipulator>(&CVeskView::OnTranslateMode);
    ASSERT_NE(form, nullptr);
    const std::vector<Vec3> start = Positions();
    // The XY plane holds X, the direction of view; its handles lie under the Y handles.
    const QPoint grab = HandlePixel(form, 5);
    model->ClearModified();
    DragHandle(grab, {grab + QPoint(30, 0), grab + QPoint(-12, 44), grab + QPoint(5, 5)}, false,
               &form->handles[5]);
    EXPECT_TRUE(model->IsModified());
    const std::vector<Vec3> after = Positions();
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_TRUE(after[i].Equals(start[i])) << i;
}

TEST_F(GroupModeForms, ADragInsideTheBoxEndsLikeTheAxisDrags) {
    SelectAllPoints();
    auto* form = SwitchTo<TranslateGroupManipulator>(&CVeskView::OnTranslateMode);
    ASSERT_NE(form, nullptr);
    model->ClearModified();
    const QPoint inside = InsideTheBox(form);
    ASSERT_EQ(form->HitTest(inside.x(), inside.y(), 0), &form->handles[4]);
    const Vec3 before = Positions()[0];
    host.ScriptKeyState(false, false, false, true, false);
    ASSERT_TRUE(view->GrabHandleAt(kMouseLeftButton, inside.x(), inside.y(), 0));
    view->DragGrabbedHandle(kMouseLeftButton, inside.x() + 20, inside.y() + 30, 0);
    EXPECT_EQ(GetDragInProgress(), 1);
    const float pixel = 1 / view->renderInfo->HorizontalScale();
    ExpectNear(Positions()[0] - before, Vec3(20 * pixel, -30 * pixel, 0), 1e-3f);
    ExpectNear(OffsetFields(), Vec3(20 * pixel, -30 * pixel, 0), 1e-2f);
    view->ReleaseGrabbedHandle(kMouseLeftButton, inside.x() + 20, inside.y() + 30);
    EXPECT_EQ(GetDragInProgress(), 0);
    ExpectNear(OffsetFields(), Vec3(0, 0, 0), 0);
    EXPECT_TRUE(model->IsModified());
}

// ---- the scale form

class GroupScaleForm : public GroupModeForms {
protected:
    // The points in the group's frame.
    std::vector<Vec3> LocalPositions() {
        std::vector<Vec3> local;
        const Matrix34 inverse = Group()->GetInverseMatrix();
        for (const Vec3& p : Positions())
            local.push_back(inverse.TransformPoint(p));
        return local;
    }
    // Each point's frame coordinates are the start's times the factors.
    void ExpectScaledBy(const std::vector<Vec3>& start, Vec3 f, float tolerance) {
        const std::vector<Vec3> now = LocalPositions();
        for (std::size_t i = 0; i < start.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectNear(now[i], Vec3(start[i].x * f.x, start[i].y * f.y, start[i].z * f.z),
                       tolerance);
        }
    }
};

TEST_F(GroupScaleForm, CornersAreHitAmongTheDeepestAndAPressInsideDoesNothing) {
    SelectAllPoints();
    auto* form = SwitchTo<ScaleGroupManipulator>(&CVeskView::OnScaleMode);
    ASSERT_NE(form, nullptr);
    const Vec3 nearer(0, 0, 5);
    // The YZ handle on the X = 1 face's middle shares its pixel with corners 0 (nearer) and 4
    // (farther): the nearest of the three, whether corner or plane.
    const QPoint at = HandlePixel(form, 21);
    EXPECT_EQ(form->HitTest(at.x(), at.y(), 0), &form->handles[0]);
    form->handles[21].position = form->handles[0].position + nearer;
    EXPECT_EQ(form->HitTest(at.x(), at.y(), 0), &form->handles[21]);
    RecomputeAllManipulators();
    SculptUndoList* undo = GetSculptUndoList(*model);
    const UndoElement* cursor = undo ? undo->cursor : nullptr;
    const std::vector<Vec3> start = Positions();
    const QPoint inside = InsideTheBox(form);
    ASSERT_EQ(form->HitTest(inside.x(), inside.y(), 0), &form->handles[12]);
    DragHandle(inside, {inside + QPoint(40, 40)});
    EXPECT_EQ(GetDragInProgress(), 0);
    undo = GetSculptUndoList(*model);
    EXPECT_EQ(undo ? undo->cursor : nullptr, cursor);
    const std::vector<Vec3> after = Positions();
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_TRUE(after[i].Equals(start[i])) << i;
}

TEST_F(GroupScaleForm, AnAxisHandleDraggedThroughThePivotMirrorsTheGroup) {
    SelectAllPoints();
    auto* form = SwitchTo<ScaleGroupManipulator>(&CVeskView::OnScaleMode);
    ASSERT_NE(form, nullptr);
    const std::vector<Vec3> start = LocalPositions(), startWorld = Positions();
    const Vec3 grabbed = form->handles[27].position;
    const QPoint from = HandlePixel(form, 27);
    const QPoint mirrored = Pixel(Pivot() * 2 - grabbed);
    host.ScriptKeyState(false, false, false, true, false);
    ASSERT_TRUE(view->GrabHandleAt(kMouseLeftButton, from.x(), from.y(), 0));
    view->DragGrabbedHandle(kMouseLeftButton, mirrored.x(), mirrored.y(), 0);
    const Vec3 shown = ScaleFields();
    EXPECT_NEAR(shown.y, -100, 2);
    EXPECT_EQ(shown.x, 100);
    EXPECT_EQ(shown.z, 100);
    ExpectScaledBy(start, shown * 0.01f, 1e-3f);
    view->ReleaseGrabbedHandle(kMouseLeftButton, mirrored.x(), mirrored.y());
    EXPECT_EQ(ScaleFields().y, 100);
    EXPECT_EQ(GetDragInProgress(), 0);
    // One undo step takes the scaling back.
    view->OnUndo();
    for (std::size_t i = 0; i < startWorld.size(); ++i)
        ExpectNear(Positions()[i], startWorld[i], 1e-5f);
}

TEST_F(GroupScaleForm, ACornerScalesUniformlyInTheTurnedFrame) {
    SelectAllPoints();
    auto* form = SwitchTo<ScaleGroupManipulator>(&CVeskView::OnScaleMode);
    ASSERT_NE(form, nullptr);
    const std::vector<Vec3> start = LocalPositions();
    const Vec3 corner = form->handles[1].position;
    DragHandle(HandlePixel(form, 1), {Pixel(Pivot() + (corner - Pivot()) * 1.5f)});
    const std::vector<Vec3> now = LocalPositions();
    const float f = now[0].y / start[0].y;
    EXPECT_NEAR(f, 1.5f, 0.02f);
    ExpectScaledBy(start, Vec3(f, f, f), 1e-3f);
}

TEST_F(GroupScaleForm, ShiftKeepsAnEdgeDragsFactorsAtTheLargerEvenBelowOne) {
    SelectAllPoints();
    auto* form = SwitchTo<ScaleGroupManipulator>(&CVeskView::OnScaleMode);
    ASSERT_NE(form, nullptr);
    const std::vector<Vec3> start = LocalPositions();
    // The YZ plane faces the viewer: its handle (under corner 0) taken to half its Y and 0.8 of
    // its Z.
    const Vec3 grabbed = Group()->GetInverseMatrix().TransformPoint(form->handles[21].position);
    const Vec3 target =
        Group()->transform.TransformPoint(Vec3(grabbed.x, grabbed.y * 0.5f, grabbed.z * 0.8f));
    const QPoint from = HandlePixel(form, 21);
    host.ScriptKeyState(true, false, false, true, false);
    form->currentHandle = &form->handles[21];
    view->GrabHandle(&form->handles[21], kMouseLeftButton | kMouseShift, from.x(), from.y());
    view->DragGrabbedHandle(kMouseLeftButton | kMouseShift, Pixel(target).x(), Pixel(target).y(),
                            0);
    const Vec3 shown = ScaleFields();
    EXPECT_EQ(shown.x, 100);
    EXPECT_EQ(shown.y, shown.z);
    EXPECT_NEAR(shown.z, 80, 1);
    ExpectScaledBy(start, shown * 0.01f, 1e-3f);
    host.ScriptKeyState(false, false, false, false, false);
    view->ReleaseGrabbedHandle(kMouseLeftButton, Pixel(target).x(), Pixel(target).y());
}

TEST_F(GroupScaleForm, AStartAtThePivotsLevelKeepsItsFactor) {
    SelectAllPoints();
    auto* form = SwitchTo<ScaleGroupManipulator>(&CVeskView::OnScaleMode);
    ASSERT_NE(form, nullptr);
    const std::vector<Vec3> start = LocalPositions();
    const QPoint from = HandlePixel(form, 21);
    host.ScriptKeyState(false, false, false, true, false);
    form->currentHandle = &form->handles[21];
    view->GrabHandle(&form->handles[21], kMouseLeftButton, from.x(), from.y());
    // The grabbed YZ handle's Y exactly at the pivot's level, as no layout in floats gives it.
    form->grabLocal.y = 0;
    view->DragGrabbedHandle(kMouseLeftButton, from.x() + 30, from.y() + 50, 0);
    const Vec3 shown = ScaleFields();
    EXPECT_EQ(shown.x, 100);
    EXPECT_EQ(shown.y, 100);
    EXPECT_NE(shown.z, 100);
    ExpectScaledBy(start, shown * 0.01f, 1e-3f);
    view->ReleaseGrabbedHandle(kMouseLeftButton, from.x() + 30, from.y() + 50);
}

TEST_F(GroupScaleForm, AShiftArrowInTheTranslateFormScalesItsBoxWithThePoints) {
    SelectAllPoints();
    auto* form = SwitchTo<TranslateGroupManipulator>(&CVeskView::OnTranslateMode);
    ASSERT_NE(form, nullptr);
    Vec3 before[8];
    std::copy(form->GetCorners(), form->GetCorners() + 8, before);
    // Shift and Ctrl: a unit step right, a factor 1.01 along the group's X.
    host.ScriptKeyState(true, true, false, false, false);
    view->HandleCommand(kCommandMoveRight);
    host.ScriptKeyState(false, false, false, false, false);
    const Matrix34& g = Group()->transform;
    const Matrix34 change =
        MultiplyMatrix(g, MultiplyMatrix(ScaleMatrix(1.01f, 1, 1), Group()->GetInverseMatrix()));
    for (int i = 0; i < 8; ++i)
        ExpectNear(form->GetCorners()[i], change.TransformPoint(before[i]), 1e-4f);
}

TEST_F(GroupModeForms, TheModeKeysAndToolbarSwitchEveryViewOfTheGroupAndBack) {
    // A second window on the model before the selection: both views get the group's handles.
    ASSERT_EQ(OpenFigureWindow(*model), document);
    ASSERT_EQ(document->GetViews().size(), 2u);
    auto* other = dynamic_cast<CFigureView*>(document->GetViews().back());
    ASSERT_NE(other, nullptr);
    auto update = [this](int command) {
        CommandUpdate state;
        state.id = command;
        EXPECT_TRUE(view->HandleUpdate(state));
        return state;
    };
    const struct {
        Qt::Key key;
        int command;
        int mode;
    } modes[] = {{Qt::Key_N, kCommandTranslateMode, kManipulatorTranslate},
                 {Qt::Key_S, kCommandScaleMode, kManipulatorScale},
                 {Qt::Key_R, kCommandRotateMode, kManipulatorRotate}};
    EXPECT_FALSE(update(kCommandStandardMode).enabled);
    for (const auto& m : modes)
        EXPECT_FALSE(update(m.command).enabled) << m.command;
    SelectAllPoints(false);
    ASSERT_NE(dynamic_cast<GroupManipulator*>(other->HeadManipulator()), nullptr);
    EXPECT_TRUE(update(kCommandStandardMode).checked);

    auto expectEveryView = [&](int mode) {
        for (CFigureView* shown : {view, other}) {
            auto* form = dynamic_cast<GroupManipulator*>(shown->HeadManipulator());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->GetMode(), mode);
            EXPECT_EQ(form->group, Group());
        }
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.command);
        EXPECT_TRUE(update(m.command).enabled);
        window->setFocus();
        QTest::keyClick(window, m.key);
        expectEveryView(m.mode);
        EXPECT_TRUE(update(m.command).checked);
        QTest::keyClick(window, m.key);
        expectEveryView(kManipulatorStandard);

        QAction* button = main->ManipulatorModeBar().FindButton(m.command);
        ASSERT_NE(button, nullptr);
        button->trigger();
        expectEveryView(m.mode);
        button->trigger();
        expectEveryView(kManipulatorStandard);
    }
}

// ---- the rotate form

TEST_F(GroupModeForms, TheRingsReachTheFarthestCornerAndHandleFourHasNoRole) {
    SelectAllPoints();
    auto* form = SwitchTo<RotateGroupManipulator>(&CVeskView::OnRotateMode);
    ASSERT_NE(form, nullptr);
    Vec3 low, high;
    LocalBox(low, high);
    float r = 0;
    for (float x : {low.x, high.x})
        for (float y : {low.y, high.y})
            for (float z : {low.z, high.z})
                r = std::max(r, Vec3(x, y, z).Length());
    EXPECT_NEAR(form->radius, r, 1e-3f);
    const float k = r / std::sqrt(2.0f);
    const Vec3 rings[12] = {{0, k, k}, {0, k, -k}, {0, -k, k}, {0, -k, -k},
                            {k, 0, k}, {k, 0, -k}, {-k, 0, k}, {-k, 0, -k},
                            {k, k, 0}, {k, -k, 0}, {-k, k, 0}, {-k, -k, 0}};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(5 + i);
        ExpectNear(form->handles[std::size_t(5 + i)].position,
                   Group()->transform.TransformPoint(rings[i]), 1e-3f);
        EXPECT_EQ(form->handles[std::size_t(5 + i)].part, 5 + i / 4);
    }
    EXPECT_EQ(form->handles[17].part, 8);
    for (const Vec3& p : Positions())
        EXPECT_LE((p - Pivot()).Length(), form->radius);
    // Handle 4 stays unplaced and is never hit, even where it would lie.
    ExpectNear(form->handles[4].position, Vec3(0, 0, 0), 0);
    const QPoint unplaced = Pixel(Vec3(0, 0, 0));
    EXPECT_NE(form->HitTest(unplaced.x(), unplaced.y(), 0), &form->handles[4]);
    // Inside the disc but on no handle: the free turn; outside the circles: nothing.
    const QPoint inside = InsideTheBox(form);
    EXPECT_EQ(form->HitTest(inside.x(), inside.y(), 0), &form->handles[17]);
    const QPoint beyond = Pixel(Pivot() + Axis(1) * (form->radius * 1.05f)) + QPoint(0, 0);
    EXPECT_EQ(form->HitTest(beyond.x(), beyond.y(), 0), nullptr);
}

TEST_F(GroupModeForms, TurnsComeBackToNothingAndEachDragIsOneUndoStep) {
    SelectAllPoints();
    auto* form = SwitchTo<RotateGroupManipulator>(&CVeskView::OnRotateMode);
    ASSERT_NE(form, nullptr);
    const std::vector<Vec3> start = Positions();
    auto expectAtStart = [&](float tolerance) {
        const std::vector<Vec3> now = Positions();
        for (std::size_t i = 0; i < start.size(); ++i)
            ExpectNear(now[i], start[i], tolerance);
    };
    // The X ring faces the viewer. Its handle put exactly under a pixel, so that coming back to
    // the pixel is coming back to the start.
    const QPoint grab = HandlePixel(form, 5);
    DragPlane onRing;
    onRing.Set(*view->renderInfo, Pivot(), Axis(0));
    form->handles[5].position = onRing.PointUnderMouse(grab.x(), grab.y());
    const QPoint across = HandlePixel(form, 7);
    host.ScriptKeyState(false, false, false, true, false);
    ASSERT_TRUE(view->GrabHandleAt(kMouseLeftButton, grab.x(), grab.y(), 0));
    ASSERT_EQ(form->currentHandle, &form->handles[5]);
    view->DragGrabbedHandle(kMouseLeftButton, across.x(), across.y(), 0);
    EXPECT_NEAR(RotateFields().x, -90, 1);
    EXPECT_EQ(RotateFields().y, 0);
    EXPECT_EQ(RotateFields().z, 0);
    view->DragGrabbedHandle(kMouseLeftButton, grab.x(), grab.y(), 0);
    EXPECT_EQ(RotateFields().x, 0);
    expectAtStart(1e-5f);
    view->ReleaseGrabbedHandle(kMouseLeftButton, grab.x(), grab.y());
    EXPECT_EQ(GetDragInProgress(), 0);

    // Free: back to the pressed point is no turn at all.
    ASSERT_NE(dynamic_cast<RotateGroupManipulator*>(view->HeadManipulator()), nullptr);
    const QPoint free = InsideTheBox(form);
    ASSERT_TRUE(view->GrabHandleAt(kMouseLeftButton, free.x(), free.y(), 0));
    ASSERT_EQ(form->currentHandle, &form->handles[17]);
    view->DragGrabbedHandle(kMouseLeftButton, free.x() + 25, free.y() - 15, 0);
    EXPECT_NE(RotateFields().x, 0);
    view->DragGrabbedHandle(kMouseLeftButton, free.x(), free.y(), 0);
    EXPECT_TRUE(form->currentRotation.row[0].x == 1 && form->currentRotation.row[1].y == 1 &&
                form->currentRotation.row[2].z == 1);
    EXPECT_EQ(RotateFields().x, 0);
    expectAtStart(1e-5f);
    view->DragGrabbedHandle(kMouseLeftButton, free.x() - 30, free.y() + 10, 0);
    const std::vector<Vec3> turned = Positions();
    view->ReleaseGrabbedHandle(kMouseLeftButton, free.x() - 30, free.y() + 10);
    host.ScriptKeyState(false, false, false, false, false);
    EXPECT_EQ(RotateFields().x, 0);
    EXPECT_EQ(RotateFields().z, 0);

    // Two drags, two steps: the first undo goes back to the end of the first drag.
    view->OnUndo();
    expectAtStart(1e-5f);
    EXPECT_GT((turned[0] - start[0]).Length(), 0.1f);
}

// The mesh section of the model file as a save writes it, the points' cache marks left out (the
// rest holds the tree's expanded and selected marks, which the selection changes).
std::string FormsSavedModel(FigureCache& saved) {
    ForEachModelPoint(saved.splines, [](ControlPoint* point) {
        point->flags &= ~(CP_POSITION_VALID | CP_IN_TANGENT_VALID | CP_OUT_TANGENT_VALID |
                          CP_BASE_TANGENTS_VALID | CP_SCREEN_CACHE_BITS);
    });
    const std::string file = Resave(saved);
    const std::size_t begin = file.find("[MESH]"), end = file.find("[ENDMESH]");
    return begin == std::string::npos || end == std::string::npos ? std::string()
                                                                  : file.substr(begin, end - begin);
}

TEST_F(GroupModeForms, RAndAQuarterTurnOnARingTurnThePointsAboutThePivotAndCtrlZTakesItBack) {
    const std::string before = FormsSavedModel(*model);
    ASSERT_FALSE(before.empty());
    SelectAllPoints();
    const std::vector<Vec3> start = Positions();
    window->setFocus();
    QTest::keyClick(window, Qt::Key_R);
    auto* form = dynamic_cast<RotateGroupManipulator*>(view->HeadManipulator());
    ASSERT_NE(form, nullptr);
    const QPoint from = HandlePixel(form, 5), to = HandlePixel(form, 7);
    host.ScriptKeyState(false, false, false, true, false);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(window, (from + to) / 2);
    QTest::mouseMove(window, to);
    host.ScriptKeyState(false, false, false, false, false);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);

    // About the pivot and the group's X: each point's X in the frame stays, and all turned by
    // the angle the first one turned, a quarter turn as near as pixels allow.
    const Matrix34 inverse = Group()->GetInverseMatrix();
    const std::vector<Vec3> now = Positions();
    const Vec3 a = inverse.TransformPoint(start[0]), b = inverse.TransformPoint(now[0]);
    const float turn = std::atan2(b.z, b.y) - std::atan2(a.z, a.y);
    EXPECT_NEAR(std::remainder(turn * kDegreesPerRadian, 360.0f), 90, 1);
    const Matrix34 expected =
        MultiplyMatrix(Group()->transform, MultiplyMatrix(RotationX(turn), inverse));
    for (std::size_t i = 0; i < start.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(now[i], expected.TransformPoint(start[i]), 1e-4f);
    }
    EXPECT_TRUE(model->IsModified());

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FormsSavedModel(*model), before);
}

} // namespace

namespace {

// One point selected: its box is the 4 pixels around it on every side, so the Y axis's knob lies
// 4 pixels above the pivot, among the pivot's own handles. The first drag on that knob moves
// the point along Y, and leaves the group's frame as it was.
TEST_F(GroupModeForms, TheYKnobOfOnePointsBoxMovesThePointNotTheFrame) {
    const std::vector<Vec3> start = Positions();
    const QPoint point = Pixel(start[0]);
    host.ScriptKeyState(false, false, false, true, false);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, point);
    host.ScriptKeyState(false, false, false, false, false);
    ASSERT_NE(Group(), nullptr);
    auto* form = SwitchTo<TranslateGroupManipulator>(&CVeskView::OnTranslateMode);
    ASSERT_NE(form, nullptr);
    const Matrix34 frame = Group()->transform;
    for (int knob : {19, 20}) {
        const QPoint grab = HandlePixel(form, knob);
        HitBox* hit = view->HitTestManipulators(grab.x(), grab.y(), 0);
        ASSERT_NE(hit, nullptr) << knob;
        EXPECT_EQ(hit, &form->handles[std::size_t(knob)]) << "part " << hit->part;
    }
    const QPoint grab = HandlePixel(form, 19);
    DragHandle(grab, {grab + QPoint(0, -10), grab + QPoint(0, -30)});
    const Vec3 moved = Positions()[0] - start[0];
    EXPECT_GT(moved.Dot(Axis(1)), 20 / view->renderInfo->HorizontalScale());
    for (int row = 0; row < 3; ++row) {
        EXPECT_FLOAT_EQ(Group()->transform.row[row].x, frame.row[row].x) << row;
        EXPECT_FLOAT_EQ(Group()->transform.row[row].y, frame.row[row].y) << row;
        EXPECT_FLOAT_EQ(Group()->transform.row[row].z, frame.row[row].z) << row;
    }
}

} // namespace
