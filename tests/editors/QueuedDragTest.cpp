// Drags whose later moves and release queue up behind a slow first step, in each of the four
// kinds of view: a group of points in the model window, a bone in the action window, a placed
// box in the choreography window and a key in the channel window. The moves the step flushes
// never reach the view; the edit still ends where the button rose, with the buttons and keys
// each event carried. Then the drags the view cannot finish by a release: Escape, a modal
// dialog opened mid-drag, the window closed mid-drag.
#include "ChorWindowFixture.h"
#include "KnownGraphWindow.h"

#include "animation/ChannelItem.h"
#include "choreography/ScriptObject.h"
#include "foundation/Interrupts.h"
#include "foundation/ViewProjection.h"
#include "manipulators/BoneModeManipulators.h"
#include "model/Bone.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/GroupObject.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/GroupModeManipulators.h"
#include "platform/ids/CommandIds.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kQueuedSelectAll = 32835;
constexpr int kQueuedFrontView = 0;
constexpr int kQueuedTopView = 4;
// The translate form's first X axis handle.
constexpr int kQueuedGroupXAxis = 17;
// Lid's translate form's first X arrow.
constexpr int kQueuedLidXArrow = 12;

// The rest of a drag queued behind its first move: when that move reaches the view's window,
// the later moves and the release are posted behind it, as the window system queues what the
// user does while a slow step draws. Each event carries the buttons and keys it was made with.
class QueueBehindFirstMove : public QObject {
public:
    QueueBehindFirstMove(QWidget* window, std::vector<QPoint> moves, QPoint release,
                         Qt::KeyboardModifiers keys)
        : window_(window), moves_(std::move(moves)), release_(release), keys_(keys) {
        window_->installEventFilter(this);
    }
    ~QueueBehindFirstMove() override { window_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::MouseMove || posted_)
            return false;
        posted_ = true;
        for (QPoint at : moves_)
            QCoreApplication::postEvent(
                window_, new QMouseEvent(QEvent::MouseMove, at, window_->mapToGlobal(at),
                                         Qt::NoButton, Qt::LeftButton, keys_));
        QCoreApplication::postEvent(window_, new QMouseEvent(QEvent::MouseButtonRelease, release_,
                                                             window_->mapToGlobal(release_),
                                                             Qt::LeftButton, Qt::NoButton, keys_));
        return false;
    }

private:
    QWidget* window_;
    std::vector<QPoint> moves_;
    QPoint release_;
    Qt::KeyboardModifiers keys_;
    bool posted_ = false;
};

void SendMouse(QWidget* window, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMouseEvent event(type, at, window->mapToGlobal(at), button, buttons, keys);
    QApplication::sendEvent(window, &event);
}

class QueuedDragTest : public ChorWindowFixture {
protected:
    void SetUp() override {
        ChorWindowFixture::SetUp();
        // The views hear the buttons and keys of each event, as from the window system.
        host.StopScriptingKeyState();
    }
    void TearDown() override {
        // Anything the drags left held is the program's to hand on before it closes.
        host.MessageQueue().DeliverHeldInput();
        ChorWindowFixture::TearDown();
    }
    QPoint WindowOf(CVeskView& shown, const Vec3& world) {
        Vec3 point = shown.renderInfo->worldToView.TransformPoint(world);
        shown.renderInfo->ProjectViewPoint(point);
        return QPoint(int(std::lround(point.x)), int(std::lround(point.y)));
    }
    QPoint HandlePixel(CVeskView& shown, int index) {
        Manipulator& form = *shown.HeadManipulator();
        Vec3 at;
        EXPECT_TRUE(ProjectHandlePoint(*shown.renderInfo, form.GetHandleMatrix(),
                                       form.handles[std::size_t(index)].position, at));
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    }
    // A press at `from`, a first move a quarter of the way, and the rest of the drag to `to`
    // queued behind that move, Shift held after the press when asked; then the held input is
    // handed on, as the program does once it is idle. `shown` is where the dragged thing lies
    // in the window; it must have moved by `expected` (by default what the mouse travelled
    // from the press to the release).
    void QueuedDrag(CVeskView& view, QPoint from, QPoint to, const std::function<QPoint()>& shown,
                    bool shift = false, std::optional<QPoint> expected = std::nullopt) {
        ViewWindow* window = view.GetViewWindow();
        const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;
        const QPoint start = shown();
        SendMouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        QueueBehindFirstMove rest(window, {from + (to - from) / 2, from + (to - from) * 3 / 4}, to,
                                  keys);
        SendMouse(window, QEvent::MouseMove, from + (to - from) / 4, Qt::NoButton, Qt::LeftButton,
                  keys);
        // The first step flushed the moves queued behind it and held the release back.
        EXPECT_EQ(host.MessageQueue().HeldCount(), 1u);
        host.MessageQueue().DeliverHeldInput();
        QApplication::processEvents();
        const QPoint moved = shown() - start;
        const QPoint travelled = expected.value_or(to - from);
        EXPECT_LE(std::abs(moved.x() - travelled.x()) + std::abs(moved.y() - travelled.y()), 2)
            << "moved by (" << moved.x() << ", " << moved.y() << "), not by (" << travelled.x()
            << ", " << travelled.y() << ")";
        EXPECT_EQ(CVeskView::GrabbedHandle(), nullptr) << "the drag did not end";
        EXPECT_EQ(GetDragInProgress(), 0);
    }
    // Box's model window with every point in one group, in the translate form, from the front.
    CFigureView* OpenBoxGroup() {
        auto* model = dynamic_cast<CFigureDoc*>(box->OpenDocument());
        EXPECT_NE(model, nullptr);
        auto* shown = model ? dynamic_cast<CFigureView*>(model->GetViews().back()) : nullptr;
        if (!shown)
            return nullptr;
        QApplication::processEvents();
        shown->SetViewAngle(kQueuedFrontView);
        EXPECT_TRUE(shown->HandleCommand(kQueuedSelectAll));
        EXPECT_TRUE(shown->HandleCommand(kCommandTranslateMode));
        EXPECT_NE(dynamic_cast<TranslateGroupManipulator*>(shown->HeadManipulator()), nullptr);
        return shown;
    }
    QPoint FirstPointPixel(CVeskView& shown) {
        return WindowOf(shown, box->splines->item->position);
    }
    // Lift's window at frame 1 from the front, Lid in the translate form.
    void OpenLidTranslate() {
        ASSERT_NO_FATAL_FAILURE(OpenLift());
        view->SetViewAngle(kQueuedFrontView);
        Bone* lid = FindBoneByName(document->figure, String("Lid"));
        ASSERT_NE(lid, nullptr);
        lid->Select();
        ASSERT_TRUE(view->HandleCommand(kCommandTranslateMode));
        ASSERT_NE(dynamic_cast<TranslateBoneManipulator*>(view->HeadManipulator()), nullptr);
    }
    // Stage from the top with Shortcut to Box (2) selected.
    ScriptObject* OpenStageBox() {
        Chor* stage = Stage();
        EXPECT_NE(stage, nullptr);
        if (!stage)
            return nullptr;
        OpenChor(*stage);
        chorView->SetViewAngle(kQueuedTopView);
        ScriptObject* placed = Placed(*stage, "Shortcut to Box (2)");
        EXPECT_NE(placed, nullptr);
        if (placed)
            SelectInTree(placed);
        return placed;
    }
    static QPoint KeyPixel(const ChannelKey& key) { return KnownGraphPixel(key.frame, key.value); }
};

TEST_F(QueuedDragTest, InEachKindOfViewTheDragEndsWhereTheButtonRose) {
    {
        SCOPED_TRACE("model window: the group by its X axis handle");
        CFigureView* shown = OpenBoxGroup();
        ASSERT_NE(shown, nullptr);
        const QPoint axis = HandlePixel(*shown, kQueuedGroupXAxis);
        QueuedDrag(*shown, axis, axis + QPoint(80, 0), [&] { return FirstPointPixel(*shown); });
    }
    {
        SCOPED_TRACE("action window: Lid by its X arrow");
        ASSERT_NO_FATAL_FAILURE(OpenLidTranslate());
        Bone* lid = FindBoneByName(document->figure, String("Lid"));
        const QPoint arrow = HandlePixel(*view, kQueuedLidXArrow);
        QueuedDrag(*view, arrow, arrow + QPoint(60, 0), [&] {
            return WindowOf(*view, lid->matrix3.TransformPoint(lid->definition->pivot));
        });
    }
    {
        SCOPED_TRACE("choreography window: a placed box inside its box");
        ScriptObject* placed = OpenStageBox();
        ASSERT_NE(placed, nullptr);
        // The middle of the box's corners, away from each of them.
        QPoint inside;
        for (int corner = 0; corner < 8; ++corner)
            inside += HandlePixel(*chorView, corner);
        inside /= 8;
        QueuedDrag(*chorView, inside, inside + QPoint(60, 30), [&] {
            return WindowOf(*chorView, placed->matrix3.TransformPoint(Vec3(0, 0, 0)));
        });
    }
    {
        SCOPED_TRACE("channel window: the last key, Shift held while it moves");
        ChannelItem* item = LiftChannel("Lid")->FindItem(kItemYOrient);
        ASSERT_NE(item, nullptr);
        CChannelView* graph = OpenKnownGraphWindow(*item);
        ASSERT_NE(graph, nullptr);
        ChannelKey* last = item->firstKey;
        while (last->next)
            last = last->next;
        ViewWindow* window = graph->GetViewWindow();
        // A click on the key makes it the group.
        SendMouse(window, QEvent::MouseButtonPress, KeyPixel(*last), Qt::LeftButton,
                  Qt::LeftButton);
        SendMouse(window, QEvent::MouseButtonRelease, KeyPixel(*last), Qt::LeftButton,
                  Qt::NoButton);
        const float value = last->value;
        // With Shift the key follows the mouse along the axis it went further on, the frames,
        // and keeps its value.
        const QPoint from = KeyPixel(*last) + QPoint(1, 1);
        QueuedDrag(
            *graph, from, from + QPoint(40, -16), [&] { return KeyPixel(*last); }, true,
            QPoint(40, 0));
        EXPECT_FLOAT_EQ(last->value, value);
    }
}

} // namespace

namespace {

bool SamePlaces(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Vec3& p, const Vec3& q) { return p.Equals(q); });
}

// How a drag ends without its release: Escape (the Edit Mode key), a modal dialog that comes up
// and takes the release, the window closed under it, or the release outside the window.
enum class DragEnd { Escape, ModalDialog, WindowClosed, ReleasedOutside };

// Every way, the ring drag of Box's points ends whole: the turn the last step showed (or, for a
// release outside, the release's) is kept, the drag's state is gone, the model is marked
// modified, one undo takes the turn back, and a release that comes after changes nothing.
TEST_F(QueuedDragTest, ADragWithoutItsReleaseEndsAtItsLastPointAndUndoesWhole) {
    constexpr int kRightView = 3;
    // The ring about X faces the viewer from the right; handle 5 rides it.
    constexpr int kRingXHandle = 5;
    for (DragEnd end :
         {DragEnd::Escape, DragEnd::ModalDialog, DragEnd::WindowClosed, DragEnd::ReleasedOutside}) {
        SCOPED_TRACE(int(end));
        CFigureView* shown = OpenBoxGroup();
        ASSERT_NE(shown, nullptr);
        shown->SetViewAngle(kRightView);
        shown->ZoomToFit();
        ASSERT_TRUE(shown->HandleCommand(kCommandRotateMode));
        ASSERT_NE(dynamic_cast<RotateGroupManipulator*>(shown->HeadManipulator()), nullptr);
        box->ClearModified();
        auto places = [&] {
            std::vector<Vec3> found;
            ForEachModelPoint(box->splines,
                              [&](ControlPoint* point) { found.push_back(point->position); });
            return found;
        };
        const std::vector<Vec3> start = places();
        ViewWindow* window = shown->GetViewWindow();
        const QPoint ring = HandlePixel(*shown, kRingXHandle);
        const QPoint last = ring + QPoint(-40, 25);
        SendMouse(window, QEvent::MouseButtonPress, ring, Qt::LeftButton, Qt::LeftButton);
        ASSERT_NE(CVeskView::GrabbedHandle(), nullptr);
        SendMouse(window, QEvent::MouseMove, last, Qt::NoButton, Qt::LeftButton);
        const std::vector<Vec3> turned = places();
        ASSERT_FALSE(SamePlaces(turned, start));

        std::vector<Vec3> expected = turned;
        switch (end) {
        case DragEnd::Escape:
            window->setFocus();
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        case DragEnd::ModalDialog: {
            QMessageBox box(QMessageBox::Information, "Vesk", "A message", QMessageBox::Ok, main);
            QTimer::singleShot(0, &box, &QMessageBox::accept);
            box.exec();
            break;
        }
        case DragEnd::WindowClosed:
            CMDIChildWnd::FrameOfView(shown)->close();
            break;
        case DragEnd::ReleasedOutside: {
            const QPoint outside(-30, window->height() + 20);
            SendMouse(window, QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
            break;
        }
        }
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(CVeskView::GrabbedHandle(), nullptr) << "the drag did not end";
        EXPECT_EQ(GetDragInProgress(), 0);
        EXPECT_TRUE(box->IsModified());
        if (end == DragEnd::ReleasedOutside)
            expected = places();
        EXPECT_TRUE(SamePlaces(places(), expected)) << "the turn is not the last step's";
        EXPECT_FALSE(SamePlaces(places(), start));
        if (end != DragEnd::WindowClosed) {
            // The release the user makes after changes nothing.
            SendMouse(window, QEvent::MouseButtonRelease, ring, Qt::LeftButton, Qt::NoButton);
            EXPECT_TRUE(SamePlaces(places(), expected));
        }
        // One step back is the whole drag.
        shown = OpenBoxGroup();
        ASSERT_NE(shown, nullptr);
        shown->OnUndo();
        EXPECT_TRUE(SamePlaces(places(), start));
    }
}

} // namespace
