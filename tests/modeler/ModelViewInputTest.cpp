// The model window as a person uses it, off screen: the selection of control points and
// choosing a model in the select-model dialog. The model of tests/data/modeler/Selection.mdl
// has an open spline (points 1-3), a closed one (4-6) and a stack of three points (8, 11, 14)
// where three splines cross.
#include "ModalScript.h"
#include "ProgramWindowFixture.h"
#include "VectorExpect.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "framework/CMDIChildWnd.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/CSelectObjectDialog.h"
#include "modeler/ui/FigureDocTemplate.h"
#include "modeler/ui/FigureRefresh.h"
#include "modeler/ui/GroupManipulator.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ImageMapDrawing.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/prefs/CCustomizeSheet.h"
#include "shell/prefs/SECCommandList.h"
#include "shell/prefs/SECShortcutTable.h"

#include "display/D3DGABuffer.h"
#include "foundation/Angles.h"
#include "framework/CMenu.h"
#include "framework/ViewWindow.h"
#include "manipulators/BoneCacheManipulator.h"
#include "model/Bone.h"
#include "model/ControlPoint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

using Ids = std::vector<std::uint32_t>;

// The keys held through a press.
struct Keys {
    bool shift = false, control = false, alt = false;
};

class ModelViewInput : public ProgramWindowFixture {
protected:
    void TearDown() override {
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }
    // The program on the selection model, its one model window with a 640x480 view.
    void StartOnSelection() {
        StartProgram(TestDataPath("modeler/Selection.mdl").string());
        for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
            if ((document = dynamic_cast<CFigureDoc*>(open)))
                break;
        ASSERT_NE(document, nullptr);
        view = dynamic_cast<CFigureView*>(document->GetViews().front());
        ASSERT_NE(view, nullptr);
        model = document->GetModel();
        window = view->GetViewWindow();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
    }
    ControlPoint* Point(std::uint32_t cpid) {
        ControlPoint* found = nullptr;
        ForEachModelPoint(model->splines, [&](ControlPoint* point) {
            if (point->cpid == cpid)
                found = point;
        });
        EXPECT_NE(found, nullptr) << cpid;
        return found;
    }
    GroupObject* Group() { return GetCurrentProject()->GetCurrentGroup(); }
    // The identifiers of the current group's points, in its order; empty without a group.
    std::vector<std::uint32_t> Selected() {
        std::vector<std::uint32_t> ids;
        for (ListNode* node = Group() ? Group()->controlPoints : nullptr; node; node = node->next)
            ids.push_back(node->item->cpid);
        return ids;
    }
    int GroupsOfModel() {
        int count = 0;
        for (VeskObject* child = model->GetFirstChild(); child; child = child->GetNextSibling())
            count += child->GetTypeId() == kTypeGroupObject;
        return count;
    }

    // The window pixel of a point as the view shows it now.
    QPoint At(std::uint32_t cpid) {
        view->PrepareFigureForView();
        const Vec3* at = Point(cpid)->GetScreenPosition(*view->renderInfo);
        return QPoint(int(std::floor(at->x)), int(std::floor(at->y)));
    }
    // A press, a move to `to` and a release of the button, the keys held throughout; the host
    // reports the button held between press and release, as the toolkit does.
    void Drag(Qt::MouseButton button, QPoint from, QPoint to, Keys keys = {}) {
        const bool left = button == Qt::LeftButton;
        host.ScriptKeyState(keys.shift, keys.control, keys.alt, left, !left);
        QTest::mousePress(window, button, Qt::NoModifier, from);
        if (to != from)
            QTest::mouseMove(window, to);
        host.ScriptKeyState(keys.shift, keys.control, keys.alt, false, false);
        QTest::mouseRelease(window, button, Qt::NoModifier, to);
    }
    void Click(QPoint at, Keys keys = {}) { Drag(Qt::LeftButton, at, at, keys); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        window->setFocus();
        QTest::keyClick(window, Qt::Key(key), modifiers);
    }
    // The points the band over them encloses, corners a pixel outside.
    std::pair<QPoint, QPoint> Around(std::initializer_list<std::uint32_t> cpids) {
        QPoint low(100000, 100000), high(-100000, -100000);
        for (std::uint32_t cpid : cpids) {
            const QPoint at = At(cpid);
            low = QPoint(std::min(low.x(), at.x()), std::min(low.y(), at.y()));
            high = QPoint(std::max(high.x(), at.x()), std::max(high.y(), at.y()));
        }
        return {low - QPoint(1, 1), high + QPoint(1, 1)};
    }
    void GroupMode() { view->HandleCommand(32785); }
    static Ids Sorted(Ids ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    CFigureDoc* document = nullptr;
    CFigureView* view = nullptr;
    FigureCache* model = nullptr;
};

TEST_F(ModelViewInput, PointsMakeATemporaryGroupThatLeavesWithItsDeselection) {
    StartOnSelection();
    document->SetCurrentControlPoint(Point(2), 1);
    ASSERT_NE(Group(), nullptr);
    EXPECT_STREQ(Group()->GetName().CStr(), "Untitled");
    EXPECT_TRUE(Group()->options & kGroupTemporary);
    EXPECT_NE(Group()->GetTreeItem(), 0u);
    EXPECT_EQ(Selected(), Ids({2}));
    EXPECT_EQ(GetCurrentControlPoint(), Point(2));
    EXPECT_TRUE(model->modelFlags & kModelSplinePicking);

    // A point already in the group is not taken twice.
    ListNode* list = nullptr;
    AddCPToList(list, Point(1), false);
    AddCPToList(list, Point(2), false);
    document->MakeGroupFromCPs(list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(Selected(), Ids({2, 1}));
    EXPECT_TRUE(Point(1)->flags & CP_IN_LIST);

    GetCurrentProject()->DeselectCurrentObject(true);
    EXPECT_EQ(Group(), nullptr);
    EXPECT_EQ(GroupsOfModel(), 0);
    EXPECT_EQ(GetCurrentControlPoint(), nullptr);
    EXPECT_FALSE(Point(1)->flags & CP_IN_LIST);

    // A segment's Select Control Points reaches the model window through the workspace.
    auto* segment = dynamic_cast<SegmentCache*>(model->GetFirstChild());
    ASSERT_NE(segment, nullptr);
    segment->HandleCommand(32873, 0);
    EXPECT_EQ(Selected().size(), 15u);
    EXPECT_EQ(GroupsOfModel(), 1);
}

TEST_F(ModelViewInput, TheStackAtTheCurrentPointJoinsAndLeavesTheSelection) {
    StartOnSelection();
    document->SetCurrentControlPoint(Point(11), -1);
    document->GroupCurrentSpline(true);
    EXPECT_EQ(Selected(), Ids({11, 8, 14}));
    // Asked with the other answer, the stack leaves and no point stays current.
    document->GroupCurrentSpline(false);
    EXPECT_EQ(Selected(), Ids());
    EXPECT_NE(Group(), nullptr);
    EXPECT_EQ(GetCurrentControlPoint(), nullptr);
    for (std::uint32_t id : {8u, 11u, 14u})
        EXPECT_FALSE(Point(id)->flags & CP_IN_LIST) << id;
}

TEST_F(ModelViewInput, AClickMakesAGroupOfThePointAndShiftClicksToggleStacks) {
    StartOnSelection();
    Click(At(2));
    ASSERT_NE(Group(), nullptr);
    EXPECT_STREQ(Group()->GetName().CStr(), "Untitled");
    EXPECT_NE(Group()->GetTreeItem(), 0u);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), Group());
    EXPECT_EQ(Selected(), Ids({2}));
    EXPECT_EQ(GetCurrentControlPoint(), Point(2));

    Click(At(8), {.shift = true});
    EXPECT_EQ(Sorted(Selected()), Ids({2, 8, 11, 14}));
    Click(At(5), {.shift = true});
    Click(At(8), {.shift = true});
    EXPECT_EQ(Sorted(Selected()), Ids({2, 5}));
    // A plain click on a point outside the group's box starts over (inside, the box takes
    // the press); one on nothing lets the group go.
    Click(At(1));
    EXPECT_EQ(Selected(), Ids({1}));
    Click(QPoint(2, 2));
    EXPECT_EQ(Group(), nullptr);
    EXPECT_EQ(GroupsOfModel(), 0);
}

TEST_F(ModelViewInput, GroupDragsReplaceAddToAndTakeFromTheSelection) {
    StartOnSelection();
    const auto [openLow, openHigh] = Around({1, 2, 3});
    const auto [loopLow, loopHigh] = Around({4, 5, 6});
    GroupMode();
    Drag(Qt::LeftButton, openLow, openHigh);
    EXPECT_EQ(Selected(), Ids({1, 2, 3}));
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);

    // A plain left drag replaces; a right drag and a Ctrl drag add.
    GroupMode();
    Drag(Qt::LeftButton, loopLow, loopHigh);
    EXPECT_EQ(Selected(), Ids({4, 5, 6}));
    GroupMode();
    Drag(Qt::RightButton, openLow, openHigh);
    EXPECT_EQ(Sorted(Selected()), Ids({1, 2, 3, 4, 5, 6}));
    const auto [stackLow, stackHigh] = Around({8});
    GroupMode();
    Drag(Qt::LeftButton, stackLow, stackHigh, {.control = true});
    EXPECT_EQ(Sorted(Selected()), Ids({1, 2, 3, 4, 5, 6, 8, 11, 14}));

    // A Shift drag takes what it encloses out, whole stacks.
    const auto [pointLow, pointHigh] = Around({2});
    GroupMode();
    Drag(Qt::LeftButton, pointLow, pointHigh, {.shift = true});
    EXPECT_EQ(Sorted(Selected()), Ids({1, 3, 4, 5, 6, 8, 11, 14}));
    EXPECT_FALSE(Point(2)->flags & CP_IN_LIST);
}

// The band is an XOR pen of the selection's colour with the background: it shows in the
// selection's colour over the background and flips what else it crosses, never drawn into the
// picture.
TEST_F(ModelViewInput, TheBandShowsWhileItIsDragged) {
    StartOnSelection();
    GroupMode();
    const QImage before = window->Surface().copy();
    const QPoint from(40, 30), to(600, 450);
    host.ScriptKeyState(false, false, false, true, false);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(window, to);
    QApplication::processEvents();
    ASSERT_TRUE(window->HasRubberBand());
    const QImage shown = window->grab().toImage();
    const QRgb selected =
        QColor(SchemeItemTable()[kSchemeSelectedControlPoints].colour & 0xff,
               (SchemeItemTable()[kSchemeSelectedControlPoints].colour >> 8) & 0xff,
               (SchemeItemTable()[kSchemeSelectedControlPoints].colour >> 16) & 0xff)
            .rgb();
    const QRgb background = before.pixel(from + QPoint(2, -5));
    int overBackground = 0, inSelectedColour = 0;
    for (int x = from.x(); x <= to.x(); x += 2) {
        if (before.pixel(x, from.y()) != background)
            continue;
        ++overBackground;
        inSelectedColour += (shown.pixel(x, from.y()) & 0xffffff) == (selected & 0xffffff);
    }
    EXPECT_GT(overBackground, 100);
    EXPECT_EQ(inSelectedColour, overBackground);
    // Between the dots and inside, the picture as it was.
    EXPECT_EQ(shown.pixel(from.x() + 1, from.y()), before.pixel(from.x() + 1, from.y()));
    EXPECT_EQ(shown.pixel(300, 240), before.pixel(300, 240));
    host.ScriptKeyState(false, false, false, false, false);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_FALSE(window->HasRubberBand());
}

TEST_F(ModelViewInput, AZeroSizeBandTakesThePixelAndWithAltOpensTheViewMenu) {
    StartOnSelection();
    int menus = 0;
    CMenu::SetPopupRunner([&](QMenu&, QPoint) -> QAction* {
        ++menus;
        return nullptr;
    });
    GroupMode();
    Click(At(5));
    EXPECT_EQ(Selected(), Ids({5}));
    EXPECT_EQ(menus, 0);
    // Alt with the left button stands for the right: the selection stays and grows.
    GroupMode();
    Click(At(8), {.alt = true});
    CMenu::SetPopupRunner(nullptr);
    EXPECT_EQ(Sorted(Selected()), Ids({5, 8, 11, 14}));
    EXPECT_EQ(menus, 1);
}

TEST_F(ModelViewInput, TheSelectionKeys) {
    StartOnSelection();
    Point(9)->flags |= CP_HIDDEN;
    Key(Qt::Key_A, Qt::ControlModifier);
    Ids all = Selected();
    EXPECT_EQ(all.size(), 14u);
    EXPECT_EQ(std::count(all.begin(), all.end(), 9u), 0);
    Key(Qt::Key_Return);
    EXPECT_EQ(Group(), nullptr);
    EXPECT_EQ(GroupsOfModel(), 0);

    // "." complements by stacks: one member selected keeps its whole stack out.
    Click(At(11));
    Key(Qt::Key_Period);
    all = Sorted(Selected());
    EXPECT_EQ(all, Ids({1, 2, 3, 4, 5, 6, 7, 10, 12, 13, 15}));

    // "," adds the unselected rest of the current point's spline and never drops any. (A plain
    // click inside the group's box would drag the group: Enter lets it go first.)
    Key(Qt::Key_Return);
    Click(At(1));
    Click(At(3), {.shift = true});
    Key(Qt::Key_Comma);
    EXPECT_EQ(Sorted(Selected()), Ids({1, 2, 3}));

    // Tab spreads over the loop, and through shared stacks over every spline touching them.
    Key(Qt::Key_Return);
    Click(At(5));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Sorted(Selected()), Ids({4, 5, 6}));
    Key(Qt::Key_Return);
    Click(At(7));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Sorted(Selected()), Ids({7, 8, 10, 11, 12, 13, 14, 15}));
}

TEST_F(ModelViewInput, TheSelectionCommandsFollowTheViewModeAndTheSelection) {
    StartOnSelection();
    const auto enabled = [this](int id) {
        CommandUpdate update;
        update.id = id;
        EXPECT_TRUE(view->HandleUpdate(update)) << id;
        return update.enabled;
    };
    // Group Mode, Select All, Complement All, Deselect All, Complement Spline.
    const int pointCommands[] = {32785, 32835, 32934, 32834, 32875};
    for (int id : pointCommands)
        EXPECT_TRUE(enabled(id)) << id;
    // Group Connected, Next and Previous Object want a group and a current point.
    for (int id : {32874, 32837, 32838})
        EXPECT_FALSE(enabled(id)) << id;
    Click(At(2));
    for (int id : {32874, 32837, 32838})
        EXPECT_TRUE(enabled(id)) << id;
    GetApp().CommandMode.SetMode(kCommandModeClickControlPoints);
    EXPECT_FALSE(enabled(32834));
    GetApp().CommandMode.SetMode(kCommandModeEdit);

    // Bones mode selects no points; Group Mode and the bone steps want an edited bone.
    view->OnBonesMode();
    for (int id : pointCommands)
        EXPECT_FALSE(enabled(id)) << id;
    for (int id : {32837, 32838})
        EXPECT_FALSE(enabled(id)) << id;
}

// The Edit menu carries the selection commands, so the Keyboard page lists them and a key it
// binds to one runs it.
TEST_F(ModelViewInput, TheEditMenuCarriesTheSelectionCommandsForTheKeyboardPage) {
    StartOnSelection();
    const struct {
        int id;
        const char* menuText;
        const char* name;
    } commands[] = {{32835, "Select &All\tCtrl+A", "Select All"},
                    {32834, "&Deselect All\tEnter", "Deselect All"},
                    {32934, "Co&mplement All\t.", "Complement All"},
                    {32875, "Complement &Spline\t,", "Complement Spline"},
                    {32874, "&Group Connected\tTab", "Group Connected"}};
    const SECCommandList listed = BuildCommandList();
    for (const auto& c : commands) {
        QAction* item = main->GetShownMenu()->FindItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->text().toStdString(), c.menuText);
        const CommandListEntry* entry = listed.Find(c.id);
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_EQ(entry->name, c.name);
        EXPECT_FALSE(entry->description.empty()) << c.id;
    }
    main->GetShownMenu()->FindItem(32835)->trigger();
    EXPECT_EQ(Selected().size(), 15u);

    SECShortcutTable table(main->GetAccelerators().Entries(), {});
    table.Add({Qt::Key_F12, 0, 32834});
    table.Apply(*main);
    Key(Qt::Key_F12);
    EXPECT_EQ(Group(), nullptr);
}

TEST_F(ModelViewInput, NextObjectVisitsEachPointOfAStackTwice) {
    StartOnSelection();
    Click(At(8));
    std::vector<std::pair<std::uint32_t, bool>> visits;
    for (int step = 0; step < 6; ++step) {
        Key(Qt::Key_BracketRight);
        visits.push_back(
            {GetCurrentControlPoint()->cpid, bool(model->modelFlags & kModelSplinePicking)});
    }
    std::vector<std::pair<std::uint32_t, bool>> expected;
    for (std::uint32_t cpid : {8u, 11u, 14u})
        for (bool after : {true, false})
            expected.push_back({cpid, after});
    std::sort(visits.begin(), visits.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(visits, expected);
}

TEST_F(ModelViewInput, ALeftReleaseInEditModeReturnsTheManipulatorToStandardMode) {
    StartOnSelection();
    Bone* bone = document->figure->FirstChildBone();
    ASSERT_NE(bone, nullptr);
    view->SetManipulator(new BoneCacheManipulator(bone, view));
    view->OnTranslateMode();
    ASSERT_EQ(view->HeadManipulator()->GetMode(), kManipulatorTranslate);
    Click(QPoint(2, 2));
    ASSERT_NE(view->HeadManipulator(), nullptr);
    EXPECT_EQ(view->HeadManipulator()->GetMode(), kManipulatorStandard);
}

// What the refresh's spline drawing saw: the thread it ran on, and whether the abort bit
// stopped it.
struct RefreshDrawingSeen {
    int calls = 0;
    bool onWorker = false;
    bool stopped = false;
};

class ModelViewRefresh : public ModelViewInput {
protected:
    void SetUp() override {
        StartOnSelection();
        Click(At(2));
        ASSERT_NE(Group(), nullptr);
    }
    void TearDown() override {
        SetRefreshSplineDrawing(nullptr);
        GetApp().SetFlag(kAppInterruptDrawing, false);
        ModelViewInput::TearDown();
    }
    // The spline drawing replaced by one that ends at once or, `untilStopped`, only when the
    // abort bit is set (at most 10 s).
    void DrawBy(bool untilStopped) {
        seen = {};
        const std::thread::id here = std::this_thread::get_id();
        SetRefreshSplineDrawing(
            [this, here, untilStopped](CVeskView& drawn, ListNode*, DisplayList&, int) {
                ++seen.calls;
                seen.onWorker = std::this_thread::get_id() != here;
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (untilStopped && !drawn.renderInfo->IsAborted() &&
                       std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                seen.stopped = drawn.renderInfo->IsAborted();
            });
    }
    void QueueKey() {
        QCoreApplication::postEvent(window,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    }

    RefreshDrawingSeen seen;
};

TEST_F(ModelViewRefresh, OnlyInterruptDrawingRunsAWorkerAndOnlyASlowOneIsStopped) {
    DrawBy(false);
    QueueKey();
    RefreshModelViews(Group(), 1);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(seen.onWorker);
    EXPECT_FALSE(seen.stopped);

    // The spline being drawn from the current point shows only after a drawing that ended.
    auto* buffer = dynamic_cast<D3DGABuffer*>(view->renderInfo->renderBuffer);
    ASSERT_NE(buffer, nullptr);
    SurfacePlane<std::uint32_t>& picture = buffer->Picture();
    const QPoint editSpline = (At(1) + At(2)) / 2;
    GetApp().SetFlag(kAppInterruptDrawing, true);
    GetApp().InterruptLimit = 2;
    QueueKey();
    picture.Fill(picture.Bounds(), 0);
    RefreshModelViews(Group(), 1);
    EXPECT_TRUE(seen.onWorker);
    EXPECT_FALSE(seen.stopped);
    EXPECT_FALSE(view->renderInfo->IsAborted());
    EXPECT_NE(picture.Row(editSpline.y())[editSpline.x()], 0u);

    DrawBy(true);
    QueueKey();
    picture.Fill(picture.Bounds(), 0);
    RefreshModelViews(Group(), 1);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.onWorker);
    EXPECT_TRUE(seen.stopped);
    EXPECT_TRUE(view->renderInfo->IsAborted());
    EXPECT_EQ(picture.Row(editSpline.y())[editSpline.x()], 0u);
}

TEST_F(ModelViewRefresh, AOnePointGroupMarksItsNeighboursUnlessAskedNotTo) {
    auto* buffer = dynamic_cast<D3DGABuffer*>(view->renderInfo->renderBuffer);
    ASSERT_NE(buffer, nullptr);
    SurfacePlane<std::uint32_t>& picture = buffer->Picture();
    // Below the spline's line through them, only a marker paints the neighbours' pixels.
    const QPoint neighbours[] = {At(1) + QPoint(0, 1), At(3) + QPoint(0, 1)};
    for (int flags : {0, 2}) {
        picture.Fill(picture.Bounds(), 0);
        RedrawViewThreaded(Group(), *view, flags);
        for (const QPoint& at : neighbours)
            EXPECT_EQ(picture.Row(at.y())[at.x()] != 0, flags == 0) << flags;
    }
}

TEST_F(ModelViewRefresh, BonesViewsAreLeftAloneAndAViewIsPreparedOnce) {
    DrawBy(false);
    Bone* bone = document->figure->FirstChildBone();
    ForgetPreparedView(view);
    view->renderInfo->SetFlags(kRenderViewChanged);
    RefreshModelViews(Group(), 1);
    const Matrix34 prepared = bone->matrix5;
    bone->matrix5 = ScaleMatrix(Vec3(3, 3, 3));
    RefreshModelViews(Group(), 1);
    EXPECT_FLOAT_EQ(bone->matrix5.row[0].x, 3);
    EXPECT_EQ(seen.calls, 2);
    bone->matrix5 = prepared;

    view->OnBonesMode();
    RefreshModelViews(Group(), 1);
    EXPECT_EQ(seen.calls, 2);
}

TEST_F(ModelViewInput, InBonesModeClicksPickBonesAndGiveThemPoints) {
    StartOnSelection();
    view->OnBonesMode();
    auto* second = dynamic_cast<SegmentCache*>(model->FindChild(String("Bone2"), 0));
    ASSERT_NE(second, nullptr);
    view->PrepareFigureForView();
    const Vec3 line = ProjectCorner(*view->renderInfo,
                                    view->renderInfo->worldToView.TransformPoint(Vec3(20, -5, 0)));
    Click(QPoint(int(std::lround(line.x)), int(std::lround(line.y))));
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), second);
    EXPECT_EQ(view->GetManipulatedSegment(), second);

    // Shift gives the point under the mouse, with its stack, to the bone.
    Click(At(8), {.shift = true});
    for (std::uint32_t cpid : {8u, 11u, 14u})
        EXPECT_EQ(Point(cpid)->segment, second) << cpid;
    // So does a band, every point it encloses.
    const auto [low, high] = Around({1, 2, 3});
    GroupMode();
    Drag(Qt::LeftButton, low, high);
    for (std::uint32_t cpid : {1u, 2u, 3u})
        EXPECT_EQ(Point(cpid)->segment, second) << cpid;
    EXPECT_NE(Point(5)->segment, second);
    EXPECT_FALSE(Point(1)->flags & CP_IN_LIST);

    // The action view's pick looks at every object of the scene.
    EXPECT_EQ(view->PickSceneBone(int(std::lround(line.x)), int(std::lround(line.y)))->definition,
              second);

    // "[" steps to the bone before it.
    Key(Qt::Key_BracketLeft);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), model->FindChild(String("Bone1"), 0));
    EXPECT_EQ(view->GetManipulatedBoneCache(), GetCurrentProject()->GetCurrentObject());

    // The bone let go takes its manipulator with it.
    GetCurrentProject()->DeselectCurrentObject(true);
    EXPECT_EQ(view->HeadManipulator(), nullptr);
}

TEST_F(ModelViewInput, ADragMovesTheGroupInTheViewPlaneUnlessShiftIsHeld) {
    StartOnSelection();
    const QPoint from = At(2);
    // The press picks the point and begins the drag there.
    Click(from);
    const Vec3 start = Point(2)->position, neighbour = Point(1)->position;
    view->lastMouseX = from.x() + 30;
    view->lastMouseY = from.y();
    view->DragControlPoints();
    const float step = 30 / view->renderInfo->HorizontalScale();
    EXPECT_NEAR(Point(2)->position.x, start.x + step, 1e-3f);
    EXPECT_NEAR(Point(2)->position.y, start.y, 1e-3f);
    EXPECT_NEAR(Point(2)->position.z, start.z, 1e-3f);
    EXPECT_EQ(Point(1)->position.x, neighbour.x);

    host.ScriptKeyState(true, false, false, true, false);
    view->lastMouseX += 30;
    view->DragControlPoints();
    EXPECT_NEAR(Point(2)->position.x, start.x + step, 1e-3f);
    host.ScriptKeyState(false, false, false, false, false);
    model->ClearModified();
    view->EndControlPointDrag();
    EXPECT_TRUE(model->IsModified());
}

// The scheme's colour of an item as the view shows it.
QRgb SchemeRgb(int item) {
    const std::uint32_t colour = SchemeItemTable()[item].colour;
    return qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

TEST_F(ModelViewInput, TheSelectedMarkerAndTheEditSplineShow) {
    StartOnSelection();
    Click(At(2));
    ASSERT_TRUE(KeepPicture("one-point-group.png"));
    const QImage& shown = window->Surface();
    const QRgb selected = SchemeRgb(kSchemeSelectedControlPoints) & 0xffffff;
    EXPECT_EQ(shown.pixel(At(2)) & 0xffffff, selected);
    // The neighbours keep their markers (below the edit spline's line).
    for (std::uint32_t neighbour : {1u, 3u})
        EXPECT_EQ(shown.pixel(At(neighbour) + QPoint(0, 1)) & 0xffffff,
                  SchemeRgb(kSchemeControlPoints) & 0xffffff)
            << neighbour;
    // The spline being drawn runs from the current point the way points are added (before it).
    EXPECT_EQ(shown.pixel((At(1) + At(2)) / 2) & 0xffffff, selected);
    EXPECT_NE(shown.pixel((At(2) + At(3)) / 2) & 0xffffff, selected);
}

QPushButton* DialogButton(QDialog& dialog, int id) {
    return qobject_cast<QPushButton*>(static_cast<CDialog&>(dialog).GetDlgItem(id));
}

TEST_F(ModelViewInput, TheSelectModelDialogListsModelsByFileNameAndNeedsAChoice) {
    StartProgram(TestDataPath("modeler/Selection.mdl").string());
    ObjectCacheContainer* objects = GetCurrentProject()->GetObjectsFolder();
    FigureCache* selection = dynamic_cast<FigureCache*>(objects->GetFirstChild());
    ASSERT_NE(selection, nullptr);
    objects->NewCamera(false);
    FigureCache* second = objects->NewModel(false);
    ASSERT_NE(second, nullptr);

    ModalScript script;
    QStringList listed;
    script.Run([&](QDialog& dialog) {
        auto& select = static_cast<CDialog&>(dialog);
        auto* list = qobject_cast<QListWidget*>(select.GetDlgItem(kSelectModelList));
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->count(); ++row)
            listed << list->item(row)->text();
        EXPECT_EQ(list->currentRow(), 0);
        // OK with nothing chosen keeps the dialog open; a double click chooses.
        select.SetCurSel(kSelectModelList, -1);
        DialogButton(dialog, kIdOk)->click();
        EXPECT_TRUE(dialog.isVisible());
        select.SetCurSel(kSelectModelList, 1);
        emit list->itemDoubleClicked(list->item(1));
    });
    EXPECT_EQ(RunSelectModelDialog(), second);
    EXPECT_EQ(listed, QStringList({"Selection.mdl", QString(second->GetName().CStr())}));
    EXPECT_EQ(script.Shown(), QStringList({"Choose A Model To Use"}));

    script.Cancel();
    EXPECT_EQ(RunSelectModelDialog(), nullptr);
}

// ---- the group's handles

GroupManipulator* GroupHandlesOf(CFigureView* shown) {
    return dynamic_cast<GroupManipulator*>(shown->HeadManipulator());
}

// The window pixel of a world point in the view.
QPoint WindowPixelOf(CFigureView* shown, const Vec3& world) {
    Vec3 window;
    EXPECT_TRUE(
        ProjectHandlePoint(*shown->renderInfo, shown->renderInfo->worldToView, world, window));
    return QPoint(int(std::lround(window.x)), int(std::lround(window.y)));
}

TEST_F(ModelViewInput, AOnePointGroupIsDraggedByItsPointAndOneUndoTakesTheDragBack) {
    StartOnSelection();
    const QPoint from = At(2);
    Click(from);
    GroupManipulator* handles = GroupHandlesOf(view);
    ASSERT_NE(handles, nullptr);
    EXPECT_EQ(handles->singlePoint, 1);
    EXPECT_NE(handles->HitTest(from.x() + 5, from.y() + 5, 0), nullptr);
    EXPECT_EQ(handles->HitTest(from.x() + 10, from.y(), 0), nullptr);

    const Vec3 start = Point(2)->position, neighbour = Point(1)->position;
    Drag(Qt::LeftButton, from, from + QPoint(30, 0));
    const float step = 30 / view->renderInfo->HorizontalScale();
    EXPECT_NEAR(Point(2)->position.x, start.x + step, 1e-3f);
    EXPECT_NEAR(Point(2)->position.y, start.y, 1e-3f);
    EXPECT_TRUE(Point(1)->position.Equals(neighbour));
    ASSERT_NE(GroupHandlesOf(view), nullptr);
    ExpectNear(GroupHandlesOf(view)->GetGroupPivot(), Point(2)->PosedPosition(), 1e-3f);
    EXPECT_TRUE(model->IsModified());

    view->OnUndo();
    ExpectNear(Point(2)->position, start, 1e-5f);
}

TEST_F(ModelViewInput, TheBoxOfSeveralPointsTranslatesInsideAndScalesAtACorner) {
    StartOnSelection();
    GroupMode();
    const auto [low, high] = Around({1, 2, 3});
    Drag(Qt::LeftButton, low, high);
    ASSERT_EQ(Sorted(Selected()), (Ids{1, 2, 3}));
    GroupManipulator* handles = GroupHandlesOf(view);
    ASSERT_NE(handles, nullptr);
    EXPECT_EQ(handles->singlePoint, 0);
    Vec3 corners[8];
    Group()->GetBoxCorners(view->renderInfo->HorizontalScale(), corners);
    for (int i = 0; i < 8; ++i)
        ExpectNear(handles->handles[std::size_t(i)].position, corners[i], 1e-4f);
    // A group without a pivot of its own is turned about its box centre.
    ExpectNear(handles->GetGroupPivot(), (corners[0] + corners[6]) * 0.5f, 1e-4f);
    ASSERT_TRUE(handles->IsBoxLargeEnough());

    const Vec3 before[3] = {Point(1)->position, Point(2)->position, Point(3)->position};
    const QPoint centre = WindowPixelOf(view, handles->GetGroupPivot());
    Drag(Qt::LeftButton, centre, centre + QPoint(0, -20));
    const float step = 20 / view->renderInfo->VerticalScale();
    for (std::uint32_t id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        EXPECT_NEAR(Point(id)->position.x, before[id - 1].x, 1e-3f);
        EXPECT_NEAR(Point(id)->position.y, before[id - 1].y + step, 1e-3f);
    }
    ASSERT_NE(GroupHandlesOf(view), nullptr);
    ExpectNear(GroupHandlesOf(view)->handles[0].position, corners[0] + Vec3(0, step, 0), 1e-3f);
    view->OnUndo();
    for (std::uint32_t id = 1; id <= 3; ++id)
        ExpectNear(Point(id)->position, before[id - 1], 1e-5f);

    // Corner 0 dragged out to twice its distance from the pivot doubles the group about it.
    GroupMode();
    Drag(Qt::LeftButton, low, high);
    handles = GroupHandlesOf(view);
    ASSERT_NE(handles, nullptr);
    const Vec3 pivot = handles->GetGroupPivot();
    const Vec3 corner = handles->handles[0].position;
    const QPoint grabbed = WindowPixelOf(view, corner);
    const QPoint doubled = WindowPixelOf(view, pivot + (corner - pivot) * 2);
    Drag(Qt::LeftButton, grabbed, doubled);
    const float factor = view->renderInfo->HorizontalScale();
    for (std::uint32_t id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const Vec3 expected = pivot + (before[id - 1] - pivot) * 2;
        ExpectNear(Point(id)->position, expected, 2 / factor);
    }
    view->OnUndo();
    for (std::uint32_t id = 1; id <= 3; ++id)
        ExpectNear(Point(id)->position, before[id - 1], 1e-5f);
}

TEST_F(ModelViewInput, ArrowsNudgeTheGroupAPixelAUnitOrAGridStepAndWithShiftScaleIt) {
    StartOnSelection();
    Click(At(2));
    ASSERT_NE(GroupHandlesOf(view), nullptr);
    const float pixel = 1 / view->renderInfo->HorizontalScale();
    const float start = Point(2)->position.x;
    view->HandleCommand(kCommandMoveRight);
    EXPECT_NEAR(Point(2)->position.x, start + pixel, 1e-5f);
    host.ScriptKeyState(false, true, false, false, false);
    view->HandleCommand(kCommandMoveLeft);
    EXPECT_NEAR(Point(2)->position.x, start + pixel - 1, 1e-5f);
    host.ScriptKeyState(false, false, false, false, false);
    GetApp().SetFlag(kAppSnapToGrid, true);
    view->HandleCommand(kCommandMoveRight);
    GetApp().SetFlag(kAppSnapToGrid, false);
    EXPECT_NEAR(Point(2)->position.x, start + pixel - 1 + view->renderInfo->GetGridSpacing(),
                1e-4f);

    // With Shift a unit step right scales x by 1.01 about the (one point's) pivot.
    GroupMode();
    const auto [low, high] = Around({1, 2, 3});
    Drag(Qt::LeftButton, low, high);
    GroupManipulator* handles = GroupHandlesOf(view);
    ASSERT_NE(handles, nullptr);
    const Vec3 pivot = handles->GetGroupPivot();
    const Vec3 before = Point(1)->position;
    host.ScriptKeyState(true, true, false, false, false);
    view->HandleCommand(kCommandMoveRight);
    host.ScriptKeyState(false, false, false, false, false);
    EXPECT_NEAR(Point(1)->position.x, pivot.x + (before.x - pivot.x) * 1.01f, 1e-4f);
    EXPECT_NEAR(Point(1)->position.y, pivot.y + (before.y - pivot.y), 1e-4f);
}

TEST_F(ModelViewInput, ControlShiftZoomFitsTheViewToTheGroupsBox) {
    StartOnSelection();
    const float fullZoom = view->renderInfo->HorizontalScale();
    host.ScriptKeyState(true, true, false, false, false);
    view->HandleCommand(kCommandZoom);
    EXPECT_EQ(view->renderInfo->HorizontalScale(), fullZoom);

    host.ScriptKeyState(false, false, false, false, false);
    GroupMode();
    const auto [low, high] = Around({1, 2, 3});
    Drag(Qt::LeftButton, low, high);
    ASSERT_NE(GroupHandlesOf(view), nullptr);
    const Vec3 top = GroupHandlesOf(view)->GetCorners()[0];
    const Vec3 bottom = GroupHandlesOf(view)->GetCorners()[6];
    host.ScriptKeyState(true, true, false, false, false);
    view->HandleCommand(kCommandZoom);
    host.ScriptKeyState(false, false, false, false, false);
    EXPECT_GT(view->renderInfo->HorizontalScale(), fullZoom);
    // The box's window extent now fills the view but for the margin, centred.
    const QPoint a = WindowPixelOf(view, top);
    const QPoint b = WindowPixelOf(view, bottom);
    const int width = view->clientRight + 1;
    EXPECT_NEAR(std::abs(a.x() - b.x()), width / 1.1, 3);
    EXPECT_NEAR((a.x() + b.x()) / 2.0, width / 2.0, 3);
}

TEST_F(ModelViewInput, SnapToGridMovesEachStackToTheGridWithoutUndoOrModifiedMark) {
    StartOnSelection();
    GroupMode();
    const auto [low, high] = Around({1, 2, 3});
    Drag(Qt::LeftButton, low, high);
    ASSERT_EQ(Sorted(Selected()), (Ids{1, 2, 3}));
    const float grid = view->renderInfo->GetGridSpacing();
    Point(2)->position = Vec3(1.4f, 1.6f, -1.6f) * grid;
    Point(3)->position = Vec3(0.5f, -0.5f, 2.5f) * grid;
    Group()->InvalidateCPs(0);
    model->ClearModified();
    const bool couldUndo = CanUndo(*model);
    Key(Qt::Key_Apostrophe);
    ExpectNear(Point(2)->position, Vec3(1, 2, -2) * grid, 1e-4f);
    ExpectNear(Point(3)->position, Vec3(0, 0, 2) * grid, 1e-4f);
    EXPECT_FALSE(model->IsModified());
    EXPECT_EQ(CanUndo(*model), couldUndo);
}

TEST_F(ModelViewInput, TheScaleFieldsShowTheRunningPercentageAndASecondViewFollows) {
    StartOnSelection();
    GroupMode();
    const auto [low, high] = Around({1, 2, 3});
    Drag(Qt::LeftButton, low, high);
    CFigureDoc* second = OpenFigureWindow(*model);
    ASSERT_EQ(second, document);
    ASSERT_EQ(document->GetViews().size(), 2u);
    auto* other = dynamic_cast<CFigureView*>(document->GetViews().back());
    ASSERT_NE(other, nullptr);
    GroupManipulator* handles = GroupHandlesOf(view);
    GroupManipulator* otherHandles = GroupHandlesOf(other);
    ASSERT_NE(handles, nullptr);
    ASSERT_NE(otherHandles, nullptr);
    // The first window in front again, at the size it shows at, for the drag in it.
    main->MdiArea()->setActiveSubWindow(CMDIChildWnd::FrameOfView(view));
    QApplication::processEvents();

    const Vec3 pivot = handles->GetGroupPivot();
    const Vec3 corner = handles->handles[0].position;
    const QPoint grabbed = WindowPixelOf(view, corner);
    const QPoint half = WindowPixelOf(view, pivot + (corner - pivot) * 1.5f);
    host.ScriptKeyState(false, false, false, true, false);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, grabbed);
    QTest::mouseMove(window, half);
    ASSERT_EQ(GetPropertyDialog().ShownPageId(), GroupObject::kGroupPage);
    const float running = ParseItemNumber(GetPropertyDialog().GetItemText(1076));
    EXPECT_NEAR(running, 150,
                200 / (view->renderInfo->HorizontalScale() * (corner - pivot).Length()));
    EXPECT_EQ(GetPropertyDialog().GetItemText(1077), GetPropertyDialog().GetItemText(1076));
    // The other view's box grew along.
    const float factor = running / 100;
    ExpectNear(otherHandles->handles[0].position, pivot + (corner - pivot) * factor, 1e-2f);
    host.ScriptKeyState(false, false, false, false, false);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, half);
    for (int id : {1076, 1077, 1078})
        EXPECT_EQ(GetPropertyDialog().GetItemText(id), "100.00") << id;

    // A typed offset goes through the active view's manipulator: both views' handles follow.
    const Vec3 before = GroupHandlesOf(other)->handles[6].position;
    GroupObject* group = Group();
    GetPropertyDialog().SetItemText(1073, "2");
    EXPECT_EQ(group->HandleCommand(1073, kNotifyKillFocus), 1);
    EXPECT_EQ(GetPropertyDialog().GetItemText(1073), "0");
    ExpectNear(GroupHandlesOf(other)->handles[6].position, before + Vec3(2, 0, 0), 1e-3f);
}

TEST_F(ModelViewInput, BiasHandlesSetGammaShiftMagnitudeAndCtrlAlphaAndTheFieldsFollow) {
    StartOnSelection();
    GetApp().SetFlag(kAppShowBiasHandles, true);
    // The loop of points 4-6 fills the view; then point 5 alone is the group.
    GroupMode();
    const auto [low, high] = Around({4, 5, 6});
    Drag(Qt::LeftButton, low, high);
    host.ScriptKeyState(true, true, false, false, false);
    view->HandleCommand(kCommandZoom);
    host.ScriptKeyState(false, false, false, false, false);
    view->HandleCommand(32834); // Deselect All: a press inside the box would translate it
    Click(At(5));
    ControlPoint* point = Point(5);
    ASSERT_EQ(GetCurrentControlPoint(), point);
    GroupManipulator* handles = GroupHandlesOf(view);
    ASSERT_NE(handles, nullptr);
    const HitBox& in = handles->handles[GroupManipulator::kInBiasHandle];
    const HitBox& out = handles->handles[GroupManipulator::kOutBiasHandle];
    ASSERT_FALSE(in.IsPassive());
    ASSERT_FALSE(out.IsPassive());
    const Vec3 centre = point->PosedPosition();
    ExpectNear(in.position, centre - *point->GetInTangent() * (1.0f / 3), 1e-4f);
    ExpectNear(out.position, centre + *point->GetOutTangent() * (1.0f / 3), 1e-4f);

    // Turned 45 degrees about the point on the screen: a gamma of 45 (the warp keeps 45), on
    // both sides of the smooth point.
    const QPoint middle = WindowPixelOf(view, centre);
    const QPoint grab = WindowPixelOf(view, out.position);
    const QPoint arm = grab - middle;
    ASSERT_GT(std::hypot(arm.x(), arm.y()), 40);
    const double c = std::cos(kPiDouble / 4), s = std::sin(kPiDouble / 4);
    const QPoint turned = middle + QPoint(int(std::lround(arm.x() * c - arm.y() * s)),
                                          int(std::lround(arm.x() * s + arm.y() * c)));
    const float alphaBefore = point->bias2.x;
    Drag(Qt::LeftButton, grab, turned);
    EXPECT_NEAR(std::fabs(point->bias2.y), 45, 2);
    EXPECT_EQ(point->bias1.y, point->bias2.y);
    EXPECT_EQ(point->bias2.x, alphaBefore);
    EXPECT_EQ(GetPropertyDialog().ShownPageId(), GroupObject::kGroupPage);
    EXPECT_EQ(GetPropertyDialog().GetItemText(1083), FormatItemFloat(point->bias2.y));

    // Pressed without Shift, moved with it: a magnitude drag from the present state; twice the
    // handle's distance doubles the magnitude.
    const float gamma = point->bias2.y;
    const float magnitude = point->bias1.z;
    const Vec3 handle = GroupHandlesOf(view)->handles[GroupManipulator::kOutBiasHandle].position;
    const QPoint from = WindowPixelOf(view, handle);
    const QPoint doubled = WindowPixelOf(view, centre + (handle - centre) * 2);
    host.ScriptKeyState(false, false, false, true, false);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    host.ScriptKeyState(true, false, false, true, false);
    QTest::mouseMove(window, doubled);
    host.ScriptKeyState(false, false, false, false, false);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, doubled);
    const float pixel = 1 / (view->renderInfo->HorizontalScale() * (handle - centre).Length());
    EXPECT_NEAR(point->bias2.z, 2 * magnitude, 4 * magnitude * pixel);
    EXPECT_EQ(point->bias2.y, gamma);
    EXPECT_EQ(GetPropertyDialog().GetItemText(1084), FormatItemFloat(point->bias2.z * 100));

    // With Ctrl the same turn sets alpha and leaves gamma.
    const QPoint again = WindowPixelOf(
        view, GroupHandlesOf(view)->handles[GroupManipulator::kOutBiasHandle].position);
    Drag(Qt::LeftButton, again, again + QPoint(0, -25), {false, true, false});
    EXPECT_NE(point->bias2.x, alphaBefore);
    EXPECT_EQ(point->bias2.y, gamma);
    EXPECT_EQ(GetPropertyDialog().GetItemText(1082), FormatItemFloat(point->bias2.x));

    // Without Show Bias Handles the handles stay hidden.
    GetApp().SetFlag(kAppShowBiasHandles, false);
    GroupHandlesOf(view)->LayoutHandles();
    EXPECT_TRUE(GroupHandlesOf(view)->handles[GroupManipulator::kOutBiasHandle].IsPassive());
}

TEST_F(ModelViewInput, TheGroupPageAppliesEachAlphaKeystrokeAndAnOffsetOnceOnLeaving) {
    StartOnSelection();
    Click(At(2));
    ASSERT_NE(Group(), nullptr);
    SelectPropertyPage(GroupObject::kGroupPage);
    ASSERT_EQ(GetPropertyDialog().ShownPageId(), GroupObject::kGroupPage);
    auto edit = [this](int id) {
        auto* found = qobject_cast<QLineEdit*>(main->PropertyPanel().Dialog().GetDlgItem(id));
        EXPECT_NE(found, nullptr) << id;
        return found;
    };
    QApplication::setActiveWindow(main);
    QLineEdit* alpha = edit(1082);
    ASSERT_NE(alpha, nullptr);
    alpha->setFocus();
    alpha->clear();
    ControlPoint* point = Point(2);
    QTest::keyClick(alpha, Qt::Key_1);
    EXPECT_EQ(point->bias2.x, 1);
    QTest::keyClick(alpha, Qt::Key_2);
    EXPECT_EQ(point->bias2.x, 12);
    EXPECT_EQ(point->bias1.x, 12); // a smooth point: both sides

    // Typing in an Offset field moves nothing; leaving it moves the group once.
    const Vec3 before = point->position;
    QLineEdit* offsetX = edit(1073);
    ASSERT_NE(offsetX, nullptr);
    offsetX->setFocus();
    offsetX->selectAll();
    QTest::keyClicks(offsetX, "2.5");
    EXPECT_TRUE(point->position.Equals(before));
    edit(1074)->setFocus();
    ExpectNear(point->position, before + Vec3(2.5f, 0, 0), 1e-4f);
    EXPECT_EQ(offsetX->text(), "0");
}

TEST(GroupBiasWarp, KeepsZeroFortyFiveAndNinetyAndBendsBetween) {
    EXPECT_NEAR(WarpAngleBetween({1, 0, 0}, {1, 0, 0}), 0, 1e-4f);
    EXPECT_NEAR(WarpAngleBetween({2, 0, 0}, {1, 1, 0}), 45, 1e-3f);
    EXPECT_NEAR(WarpAngleBetween({1, 0, 0}, {0, 3, 0}), 90, 1e-4f);
    EXPECT_NEAR(WarpAngleBetween({1, 0, 0}, {1e-8f, 1, 0}), 90, 1e-4f);
    for (float degrees : {0.0f, 45.0f, 89.999f})
        EXPECT_NEAR(WarpTangentAngle(degrees), degrees, 1e-2f) << degrees;
    const float thirty = 30 / kDegreesPerRadian;
    EXPECT_NEAR(WarpAngleBetween({1, 0, 0}, {std::cos(thirty), std::sin(thirty), 0}),
                WarpTangentAngle(30), 1e-3f);
}

} // namespace
