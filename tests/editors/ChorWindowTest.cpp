// Choreography windows in the running program, off screen: the window on Stage opened from the
// tree, a new choreography's window, Directing mode's manipulators and object stepping, the
// views through cameras and lights, and what closing and deleting leave.
#include "ChorWindowFixture.h"
#include "ModalScript.h"

#include "animation/ChannelItem.h"
#include "animation/MuscleChannel.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/Light.h"
#include "editors/ui/CChorDoc.h"
#include "editors/ui/CChorView.h"
#include "framework/CMenu.h"
#include "framework/CommandPrompt.h"
#include "manipulators/SobManipulator.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/SegmentCache.h"
#include "modeler/SculptUndo.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/Manipulator.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/core/ViewCursors.h"
#include "shell/frame/CFrameBar.h"
#include "shell/prefs/CCustomizeSheet.h"
#include "shell/prefs/SECCommandList.h"

#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

namespace {

constexpr int kChorAddMode = 32781;
constexpr int kChorNextObject = 32837;
constexpr int kChorPreviousObject = 32838;

using ChorWindowTest = ChorWindowFixture;

// Undo and Redo head the Edit menus of the choreography, action and pose windows, and act only on
// the model a view edits in Modeling mode: in an action window's Skeletal mode they are greyed and
// Ctrl+Z leaves the model's last step alone; in Directing mode, with nothing to take back, Ctrl+Z
// leaves the selection as it was.
TEST_F(ChorWindowTest, UndoAndRedoAreInEveryEditMenuAndTakeNoStepWhereTheyAreGreyed) {
    for (int menuId : {131, 145, 400}) {
        std::unique_ptr<CMenu> menu = CMenu::LoadMenu(menuId);
        ASSERT_NE(menu, nullptr) << menuId;
        CMenu* edit = menu->GetSubMenu(1);
        ASSERT_TRUE(edit && edit->GetQMenu()->title() == "&Edit") << menuId;
        const QList<QAction*> items = edit->GetQMenu()->actions();
        ASSERT_GE(items.size(), 2) << menuId;
        EXPECT_EQ(CMenu::CommandOf(items[0]), kCommandUndo) << menuId;
        EXPECT_EQ(CMenu::CommandOf(items[1]), kCommandRedo) << menuId;
    }

    // A step of the model's, as a drag in its window records one.
    ControlPoint* corner = box->splines->item;
    ListNode* moved = nullptr;
    AddCPToList(moved, corner, false);
    AddUndo(*box, UndoType::Marker);
    AddUndoElement(*box, UndoType::Move, moved);
    FreeCPList(moved);
    corner->position.x += 5;
    const Vec3 edited = corner->position;
    box->ClearModified();
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    EXPECT_FALSE(UpdateOf(*view, kCommandUndo).enabled);
    QTest::keyClick(view->GetViewWindow(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    // Nor does the command itself, sent along the route to the view: the view takes a step only
    // in Modeling mode.
    main->SendCommand(kCommandUndo);
    QApplication::processEvents();
    EXPECT_TRUE(corner->position.Equals(edited));
    EXPECT_TRUE(CanUndo(*box));
    EXPECT_FALSE(box->IsModified());

    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    ScriptObject* placed = Placed(*stage, "Shortcut to Box");
    ASSERT_NE(placed, nullptr);
    SelectInTree(placed);
    ASSERT_EQ(GetCurrentProject()->GetCurrentObject(), placed);
    QTest::keyClick(chorView->GetViewWindow(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    main->SendCommand(kCommandUndo);
    QApplication::processEvents();
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), placed);
    EXPECT_TRUE(corner->position.Equals(edited));
}

TEST_F(ChorWindowTest, StageOpensInDirectingModeFromTheTopAndClosingKeepsTheChoreography) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    EXPECT_EQ(chorDoc->GetRootObject(), stage);
    EXPECT_EQ(chorDoc->scene, stage);
    EXPECT_TRUE(chorDoc->DependsOnObject(stage));
    EXPECT_EQ(chorView->GetWindowKind(), kWindowKindChor);
    EXPECT_TRUE(chorView->renderInfo->viewMode.IsMode(kViewModeDirecting));
    EXPECT_EQ(ViewKind(), 4);
    EXPECT_TRUE(UpdateOf(*chorView, kCommandDirectingMode).checked);
    const std::vector<std::pair<int, bool>> directing = {{kChorAddMode, true}};
    EXPECT_EQ(ActionTools(), directing);
    // No placed object is edited yet: the model and animation modes wait for one.
    for (int mode :
         {kCommandModelingMode, kCommandBonesMode, kCommandMuscleMode, kCommandSkeletalMode})
        EXPECT_FALSE(UpdateOf(*chorView, mode).enabled) << mode;

    // A second Edit is a second window on the one document.
    EXPECT_EQ(stage->OpenDocument(), chorDoc);
    EXPECT_EQ(chorDoc->GetViews().size(), 2u);
    const int children = CountChorChildren(*stage);
    chorDoc->OnCloseDocument();
    QApplication::processEvents();
    ASSERT_EQ(Stage(), stage);
    EXPECT_EQ(CountChorChildren(*stage), children);
    EXPECT_NE(Placed(*stage, "Shortcut to Box (2)"), nullptr);
}

TEST_F(ChorWindowTest, ANewChoreographyOpensAtItsFixedScaleAndCyclesThroughItsCameras) {
    Chor* chor = GetCurrentProject()->NewChoreography(true);
    ASSERT_NE(chor, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*chor));
    RenderInfo& context = *chorView->renderInfo;
    const float side = std::min(chorView->clientRight, chorView->clientBottom);
    EXPECT_FLOAT_EQ(context.Zoom(), side / 700.0f);
    EXPECT_FLOAT_EQ(context.panY, 300.0f);

    // One camera and one light, each listed after a separator of its own.
    EXPECT_EQ(ContextLists(), std::make_pair(2, std::vector<int>{30000, 30100}));

    // One camera: the first press looks through it, the next changes nothing.
    ASSERT_TRUE(main->SendCommand(kCommandCameraView));
    EXPECT_EQ(ViewKind(), 100);
    ASSERT_TRUE(main->SendCommand(kCommandCameraView));
    EXPECT_EQ(ViewKind(), 100);
    // Two: they alternate.
    ASSERT_NE(chor->NewCamera(), nullptr);
    for (int expected : {101, 100, 101}) {
        ASSERT_TRUE(main->SendCommand(kCommandCameraView));
        EXPECT_EQ(ViewKind(), expected);
    }
    ASSERT_TRUE(main->SendCommand(kCommandLightView));
    EXPECT_EQ(ViewKind(), 200);
    // The menu item of the second camera shows it.
    ASSERT_TRUE(main->SendCommand(kCommandCameraView + 1));
    EXPECT_EQ(ViewKind(), 101);
}

TEST_F(ChorWindowTest, DirectingModeManipulatesPlacedObjectsButNotTheOwnCameraAndStepsWrapping) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    ScriptObject* box2 = Placed(*stage, "Shortcut to Box (2)");
    ScriptObject* camera = Placed(*stage, "Shortcut to Camera1");
    ASSERT_TRUE(box2 && camera);

    SelectInTree(box2);
    EXPECT_NE(dynamic_cast<SobManipulator*>(chorView->HeadManipulator()), nullptr);
    EXPECT_EQ(chorDoc->figure, box2);
    EXPECT_TRUE(UpdateOf(*chorView, kCommandModelingMode).enabled);
    EXPECT_TRUE(UpdateOf(*chorView, kChorNextObject).enabled);

    // Next Object through every placed object comes back round to the box.
    int placed = 0;
    for (VeskObject* child = stage->GetFirstChild(); child; child = child->GetNextSibling())
        placed += dynamic_cast<ScriptObject*>(child) != nullptr;
    ASSERT_GT(placed, 2);
    ASSERT_TRUE(main->SendCommand(kChorNextObject));
    EXPECT_NE(GetCurrentProject()->GetCurrentObject(), box2);
    for (int step = 1; step < placed; ++step)
        main->SendCommand(kChorNextObject);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), box2);
    main->SendCommand(kChorPreviousObject);
    main->SendCommand(kChorNextObject);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), box2);

    // Through the camera, selecting that camera makes no manipulator.
    ASSERT_TRUE(main->SendCommand(kCommandCameraView));
    ASSERT_EQ(ViewKind(), 100);
    chorView->SetManipulator(nullptr);
    SelectInTree(camera);
    EXPECT_EQ(chorView->HeadManipulator(), nullptr);
}

// Point edits in a model's window leave its bones' boxes stale; selecting a placed copy of the
// model in a choreography window makes them again.
TEST_F(ChorWindowTest, SelectingAPlacedModelRebuildsTheBoneBoxesItsModelLeftStale) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    auto* box2 = dynamic_cast<Figure*>(Placed(*stage, "Shortcut to Box (2)"));
    ASSERT_NE(box2, nullptr);
    FigureCache* model = box2->GetModel();
    ASSERT_NE(model, nullptr);
    SegmentCache* segment = nullptr;
    ForEachBoneCache(model->GetFirstChildCache(), [&](BoneCache* cache) {
        if (SegmentCache* owning = cache->AsSegmentCache(); owning && owning->controlPoints)
            segment = owning;
    });
    ASSERT_NE(segment, nullptr);
    model->RecomputeBoneTree();
    const std::vector<Vec3> made(std::begin(segment->bounds), std::end(segment->bounds));
    std::fill(std::begin(segment->bounds), std::end(segment->bounds), Vec3(0, 0, 0));
    model->modelFlags |= kModelBoneTreeStale;

    SelectInTree(box2);
    EXPECT_FALSE(model->modelFlags & kModelBoneTreeStale);
    for (std::size_t corner = 0; corner < made.size(); ++corner)
        EXPECT_TRUE(segment->bounds[corner].Equals(made[corner])) << corner;
}

TEST_F(ChorWindowTest, WithoutLightsNoLightSeparatorAndWithoutCamerasNothingToCycle) {
    Chor* chor = GetCurrentProject()->NewChoreography(true);
    ASSERT_NE(chor, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*chor));
    ASSERT_TRUE(chor->firstLight && chor->firstCamera);
    ModalScript script;
    script.Press(QMessageBox::Yes);
    EXPECT_EQ(chor->firstLight->Delete(), 1);
    QApplication::processEvents();
    EXPECT_EQ(ContextLists(), std::make_pair(1, std::vector<int>{30000}));
    script.Press(QMessageBox::Yes);
    EXPECT_EQ(chor->firstCamera->Delete(), 1);
    QApplication::processEvents();
    EXPECT_EQ(ContextLists(), std::make_pair(0, std::vector<int>{}));
    main->SendCommand(kCommandCameraView);
    main->SendCommand(kCommandLightView);
    EXPECT_EQ(ViewKind(), 4);
}

TEST_F(ChorWindowTest, DeletingTheEditedObjectClearsTheDocumentsFigureAndAction) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    ScriptObject* box2 = Placed(*stage, "Shortcut to Box (2)");
    ASSERT_NE(box2, nullptr);
    SelectInTree(box2);
    ASSERT_EQ(chorDoc->figure, box2);
    // Skeletal Mode's update names the figure's choreography action, chosen or not.
    UpdateOf(*chorView, kCommandSkeletalMode);
    EXPECT_EQ(chorDoc->action, static_cast<Action*>(chorDoc->figure->firstChorAction));
    ModalScript script;
    script.Press(QMessageBox::Yes);
    EXPECT_EQ(box2->Delete(), 1);
    QApplication::processEvents();
    EXPECT_EQ(chorDoc->figure, nullptr);
    EXPECT_EQ(chorDoc->action, nullptr);
    EXPECT_FALSE(UpdateOf(*chorView, kCommandModelingMode).enabled);
}

} // namespace

namespace {

TEST_F(ChorWindowTest, AddModeInDirectingModeShowsThePathPromptAndCursor) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    ASSERT_TRUE(main->SendCommand(kChorAddMode));
    EXPECT_TRUE(GetApp().CommandMode.IsMode(kCommandModeCreatePath));
    EXPECT_TRUE(UpdateOf(*chorView, kChorAddMode).checked);
    EXPECT_EQ(main->StatusBar().GetPaneText(0), "Left drag to create path.");
    QWidget* window = chorView->GetWidget();
    ASSERT_EQ(window->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(window->cursor().pixmap().toImage(), ProgramCursor(235).pixmap().toImage());
}

} // namespace

namespace {

TEST_F(ChorWindowTest, AMuscleBiasOnAnObjectWithoutAChorActionMakesOneAndKeysItThere) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    ScriptObject* box2 = Placed(*stage, "Shortcut to Box (2)");
    ASSERT_NE(box2, nullptr);
    SelectInTree(box2);
    ASSERT_EQ(chorDoc->figure, box2);
    ASSERT_EQ(box2->firstChorAction, nullptr);
    chorView->SetViewTime(4);
    ASSERT_TRUE(main->SendCommand(kCommandMuscleMode));
    auto* top = dynamic_cast<GroupObject*>(box->FindInTreeByTitle(String("Top"), 0));
    ASSERT_TRUE(top && top->controlPoints);
    ControlPoint* point = top->controlPoints->item;
    point->flags |= CP_SMOOTH;
    const float stored = point->bias1.x;
    SelectInTree(top);

    top->SetBiasAlpha(stored + 20);
    ChorAction* made = box2->firstChorAction;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(chorDoc->action, static_cast<Action*>(made));
    EXPECT_EQ(box2->currentAction, static_cast<Action*>(made));
    MuscleChannel* channel = FindMuscleChannel(made->cache, *point);
    ASSERT_NE(channel, nullptr);
    for (int item : {int(kMuscleInAlpha), int(kMuscleOutAlpha)}) {
        SCOPED_TRACE(item);
        ChannelItem* keyed = channel->FindItem(item);
        ASSERT_NE(keyed, nullptr);
        EXPECT_NE(keyed->FindKeyAt(4), nullptr);
        EXPECT_FLOAT_EQ(channel->GetItemValue(item, 4), 20);
    }
    EXPECT_EQ(point->bias1.x, stored);
    // A second change keys the same action.
    top->SetBiasAlpha(stored + 10);
    EXPECT_EQ(box2->firstChorAction, made);
    EXPECT_EQ(made->GetNextSibling(), nullptr);
    EXPECT_FLOAT_EQ(channel->GetItemValue(kMuscleInAlpha, 4), 10);
}

} // namespace

namespace {

// The Frame bar's buttons clicked as the user clicks them, in an action window and in a
// choreography window: each steps the time of the active window's document and shows it back.
TEST_F(ChorWindowTest, TheFrameBarsStepButtonsStepTheActiveWindowAndAreOnTheKeyboardPage) {
    CFrameBar& bar = main->GetFrameBar();
    const auto click = [&bar](int command) {
        QAction* button = bar.FindButton(command);
        ASSERT_NE(button, nullptr) << command;
        QWidget* shown = bar.widgetForAction(button);
        ASSERT_NE(shown, nullptr) << command;
        QTest::mouseClick(shown, Qt::LeftButton);
        QApplication::processEvents();
    };
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    for (CActionDoc* stepped : {static_cast<CActionDoc*>(chorDoc), document}) {
        auto* shownView = dynamic_cast<CActionView*>(stepped->GetViews().front());
        ASSERT_NE(shownView, nullptr);
        main->MdiArea()->setActiveSubWindow(CMDIChildWnd::FrameOfView(shownView));
        QApplication::processEvents();
        shownView->SetViewTime(5);
        for (const auto& [command, frame] : {std::pair{kCommandNextFrame, 6},
                                             {kCommandNextFrame, 7},
                                             {kCommandPreviousFrame, 6},
                                             {kCommandPreviousKeyframe, 6}}) {
            ASSERT_NO_FATAL_FAILURE(click(command));
            EXPECT_FLOAT_EQ(stepped->time, float(frame)) << command;
            EXPECT_EQ(bar.GetFrame(), float(frame)) << command;
        }
    }
    // With nothing to step, the buttons are greyed as their commands are.
    document->SetTime(1);
    main->MdiArea()->setActiveSubWindow(CMDIChildWnd::FrameOfView(view));
    main->UpdateCommandUI();
    EXPECT_FALSE(bar.FindButton(kCommandPreviousFrame)->isEnabled());
    EXPECT_TRUE(bar.FindButton(kCommandNextFrame)->isEnabled());

    // The Keyboard page lists them by their buttons' names, so that keys can be bound to them.
    const SECCommandList commands = BuildCommandList();
    for (const auto& [command, name] : {std::pair{kCommandPreviousKeyframe, "Previous Keyframe"},
                                        {kCommandPreviousFrame, "Previous Frame"},
                                        {kCommandNextFrame, "Next Frame"},
                                        {kCommandNextKeyframe, "Next Keyframe"}}) {
        const CommandListEntry* listed = commands.Find(command);
        ASSERT_NE(listed, nullptr) << command;
        EXPECT_EQ(listed->name, name);
        EXPECT_EQ(listed->description, CommandPromptText(command));
    }
}

} // namespace

namespace {

// A corner of a placed model's box dragged in the top view, each corner in turn: the axes the
// view shows grow with an outward drag, the axis that points at the viewer keeps its scale, and
// a corner dragged onto the pivot stops short of 0 (a scale of 0 flattened the model for good:
// no later drag could bring it back).
TEST_F(ChorWindowTest, ACornerScalesOnlyTheAxesTheTopViewShowsAndNeverToZero) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    ASSERT_EQ(ViewKind(), 4); // from the top: the placed model's Y axis points at the viewer
    ScriptObject* box = Placed(*stage, "Shortcut to Box (2)");
    ASSERT_NE(box, nullptr);
    QWidget* shown = chorView->GetViewWindow();
    const float frame = main->GetCurrentFrameTime();
    const auto pixel = [&](const Vec3& local) {
        Vec3 at;
        EXPECT_TRUE(ProjectHandlePoint(*chorView->renderInfo, chorView->renderInfo->worldToView,
                                       box->matrix3.TransformPoint(local), at));
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    };
    const auto scales = [&] {
        return Vec3(box->channel->GetItemValue(kItemXScale, frame),
                    box->channel->GetItemValue(kItemYScale, frame),
                    box->channel->GetItemValue(kItemZScale, frame));
    };
    // Drags corner `corner` to where `to` gives; false when the corner is not what is hit.
    const auto drag = [&](int corner, const std::function<QPoint(QPoint, QPoint)>& to) {
        SelectInTree(box);
        auto* manipulator = dynamic_cast<SobManipulator*>(chorView->HeadManipulator());
        if (!manipulator)
            return false;
        const QPoint from = pixel(manipulator->handles[std::size_t(corner)].position);
        const QPoint end = to(from, pixel(box->definition->pivot));
        HitBox* grabbed = chorView->HitTestManipulators(from.x(), from.y(), 0);
        if (!grabbed || grabbed->part != 0)
            return false;
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(shown, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(shown, (from + end) / 2);
        QTest::mouseMove(shown, end);
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(shown, Qt::LeftButton, Qt::NoModifier, end);
        QApplication::processEvents();
        return box->channel != nullptr;
    };
    const auto reset = [&] {
        for (int item : {kItemXScale, kItemYScale, kItemZScale})
            box->channel->SetItemKey(item, frame, 100);
        RedrawViewsOfObject(box);
    };
    int grown = 0;
    for (int corner = 0; corner < 8; ++corner) {
        ASSERT_TRUE(drag(corner, [](QPoint from, QPoint pivot) {
            return from + (from - pivot) / 2;
        })) << corner;
        const Vec3 after = scales();
        EXPECT_FLOAT_EQ(after.y, 100) << "corner " << corner;
        EXPECT_GE(after.x, 100) << "corner " << corner;
        EXPECT_GE(after.z, 100) << "corner " << corner;
        grown += after.x > 100.5f || after.z > 100.5f;
        reset();
    }
    EXPECT_GE(grown, 4) << "the corners away from the pivot on the screen scale the box";
    // Onto the pivot: small, never 0.
    for (int corner = 0; corner < 8; ++corner) {
        ASSERT_TRUE(drag(corner, [](QPoint, QPoint pivot) { return pivot; })) << corner;
        const Vec3 after = scales();
        EXPECT_FLOAT_EQ(after.y, 100) << "corner " << corner;
        EXPECT_GE(std::fabs(after.x), 1) << "corner " << corner;
        EXPECT_GE(std::fabs(after.z), 1) << "corner " << corner;
        reset();
    }
}

} // namespace
