// A view's navigation on a real window off screen: the view-angle and draw-mode commands, the
// pan, zoom, zoom-box and turn drags with the rubber band, fitting and snapping, a view without
// buffers, and turns of a view through the example shot's camera keyed at frame 5.
#include "ModelViewPreferenceScope.h"
#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "animation/ChannelItem.h"
#include "animation/Constraint.h"
#include "animation/ObjectSkeletalChannels.h"
#include "animation/SkeletalChannel.h"
#include "app/CommandLineDocument.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "app/ViewNavigation.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "foundation/Interrupts.h"
#include "foundation/String.h"
#include "framework/CMenu.h"
#include "framework/ViewWindow.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskView.h"
#include "shell/core/ViewContextMenu.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Draws through the shared draw body and notes its fits and menus.
class NavView : public CVeskView {
public:
    // The default context suits a model view; CameraTurnsTest passes a ChorRenderInfo instead,
    // because its view looks through a camera of a choreography.
    explicit NavView(RenderInfo* context = new ModelRenderInfo) : CVeskView(context) {}
    void Create(int width, int height) {
        CreateViewWindow(nullptr);
        GetViewWindow()->resize(width, height);
        GetViewWindow()->show();
    }
    void OnDraw() override {
        // Counted before the drawing, so a test can tell exactly how many redraws a command or a
        // drag step caused.
        ++draws;
        DrawView();
    }
    float GetViewTime() override { return viewTime; }
    // Counts the request and fits nothing, so pan and zoom stay as the code under test left them.
    // CameraTurnsTest relies on this when it expects one fit and a zoom still at 1.
    void ZoomToFit() override { ++fits; }
    // Notes where the menu was asked for instead of opening a popup, which would need someone to
    // close it.
    void ShowContextMenu(int x, int y) override { menus.push_back({x, y}); }

    int draws = 0;
    int fits = 0;
    float viewTime = 1;
    std::vector<std::pair<int, int>> menus;
};

// Presses, moves and releases reach the view through its window; the buttons and keys the view
// reads are the host's, set before each event as they would be held.
class NavMouse {
public:
    explicit NavMouse(QWidget* window) : window_(window) {}
    void Press(Qt::MouseButton button, int x, int y) {
        // The host's button state has to be set before the event goes out, since the view asks the
        // host which button is down while it handles the press.
        Hold(button);
        Send(QEvent::MouseButtonPress, button, x, y);
    }
    // No button is passed here: the host still reports the one held since Press, so a move belongs
    // to whatever drag is under way.
    void Move(int x, int y) { Send(QEvent::MouseMove, Qt::NoButton, x, y); }
    void Release(Qt::MouseButton button, int x, int y) {
        Send(QEvent::MouseButtonRelease, button, x, y);
        // The buttons are let go after the release has been delivered, so the view still finds the
        // button down in the host while it finishes the drag.
        FreshKeys(false, false);
    }
    void Drag(Qt::MouseButton button, std::pair<int, int> from, std::pair<int, int> to) {
        Press(button, from.first, from.second);
        Move(to.first, to.second);
        Release(button, to.first, to.second);
    }
    static void FreshKeys(bool primary, bool secondary) {
        // The cast is unchecked and needs the headless host in place, which both fixtures get from
        // FreshHost before any event. Alt is passed as up in each call.
        static_cast<HeadlessHost&>(Host()).SetAltAndButtons(false, primary, secondary);
    }

private:
    void Hold(Qt::MouseButton button) {
        // A button other than left or right counts as neither being held.
        FreshKeys(button == Qt::LeftButton, button == Qt::RightButton);
    }
    void Send(QEvent::Type type, Qt::MouseButton button, int x, int y) {
        const QPointF point(x, y);
        // The event carries no modifiers, so a Shift or Ctrl drag must set them through NavKeys.
        // Coordinates may be negative or beyond the window, as in the zoom-box test.
        QMouseEvent event(type, point, window_->mapToGlobal(point), button, button, Qt::NoModifier);
        // sendEvent delivers directly rather than queueing, so the view has handled the event on
        // return and a test can check the result on its next line.
        QApplication::sendEvent(window_, &event);
    }
    QWidget* window_;
};

// Sets the Shift and Ctrl state the view reads from the host. It stays until the next call, so
// tests put it back to false, false once their drag is done.
void NavKeys(bool shift, bool control) {
    static_cast<HeadlessHost&>(Host()).SetKeyState(shift, control);
}

// Holds a 200 by 100 model view with a display driver installed, so that its render buffers exist.
class ViewDragsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        FillDefaultSchemeItems();
        // The order matters: the application first, then the display driver that goes into it,
        // then the view. A view created without a driver gets no buffers, as the test without
        // buffers shows.
        InstallApp(&app);
        display.emplace();
        view = std::make_unique<NavView>();
        view->Create(200, 100);
        ASSERT_TRUE(view->renderInfo->HasFlag(kRenderBufferReady));
        view->renderInfo->ApplyViewAngle();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the view while its driver still exists, and
        // the driver while the application is still installed.
        view.reset();
        display.reset();
        // The drag state lives outside the fixture, so a test that stopped halfway through a drag
        // would otherwise pass it on to the next one.
        SetDragInProgress(0);
        InstallApp(nullptr);
    }
    // Writes the values straight into the context without redrawing, so the draw counts in the
    // tests come from commands and drags alone.
    void SetPanZoom(float x, float y, float z) {
        view->renderInfo->panX = x;
        view->renderInfo->panY = y;
        view->renderInfo->SetZoom(z);
    }
    CVeskApp app;
    // Installed into the application above once it is the program's.
    std::optional<InstalledDisplayDriver> display;
    std::unique_ptr<NavView> view;
};

TEST_F(ViewDragsTest, ViewAngleCommandsRememberEachAngleAndRefuseIndicesTheSceneLacks) {
    RenderInfo& context = *view->renderInfo;
    // These belong to the front view, index 0, and must come back when it is chosen again further
    // down. Top starts with a pan of 0 but keeps zoom 2, then gets its own 1, 1 and zoom 3.
    SetPanZoom(5, 6, 2);
    ASSERT_TRUE(view->HandleCommand(kCommandFrontView + 4)); // Top
    EXPECT_EQ(context.viewKind, 4);
    EXPECT_EQ(context.Zoom(), 2); // a first visit keeps the zoom
    EXPECT_EQ(context.panX, 0);
    EXPECT_EQ(context.viewAngles[0], 90);
    EXPECT_EQ(view->draws, 1);
    SetPanZoom(1, 1, 3);
    ASSERT_TRUE(view->HandleCommand(kCommandFrontView));
    EXPECT_EQ(context.Zoom(), 2);
    EXPECT_EQ(context.panX, 5);
    EXPECT_EQ(context.panY, 6);
    ASSERT_TRUE(view->HandleCommand(kCommandFrontView + 4));
    EXPECT_EQ(context.Zoom(), 3);

    // No scene: no camera or light to look through.
    for (int index : {7, 99, -1, 100, 200, 32767}) {
        view->SetViewAngle(index);
        view->ChangeViewIndex(index);
        EXPECT_EQ(context.viewKind, 4) << index;
    }
    // One redraw for each of the three accepted commands; the twelve refused calls, two for each
    // of six indices, add none.
    EXPECT_EQ(view->draws, 3);
    EXPECT_EQ(view->fits, 0);
    EXPECT_EQ(LoadStringText(kCommandBirdsEyeView),
              "Set the selected window to Bird's Eye View.\nBird's Eye View");
    EXPECT_EQ(LoadStringText(kCommandDrawShadedWireframe),
              "Set the current drawing mode for this view to shaded with "
              "wireframe.\nShaded/Wireframe");
}

TEST_F(ViewDragsTest, DrawModeCommandsSetTheirFlagsRedrawAndCheckTheirItem) {
    const struct {
        int command;
        bool shaded, wireframe;
    } cases[] = {{kCommandDrawShaded, true, false},
                 {kCommandDrawShadedWireframe, true, true},
                 {kCommandDrawWireframe, false, true},
                 {kCommandDrawDefault, false, false}};
    RenderInfo& context = *view->renderInfo;
    // Each case starts with the flags the one before it left. Wireframe therefore has to clear the
    // shaded flag set by shaded with wireframe, and default has to clear the wireframe flag.
    for (const auto& c : cases) {
        const int draws = view->draws;
        context.dirtyRect = kEmptyDirtyRect;
        ASSERT_TRUE(view->HandleCommand(c.command));
        EXPECT_EQ(context.HasFlag(kRenderShaded), c.shaded) << c.command;
        EXPECT_EQ(context.HasFlag(kRenderWireframe), c.wireframe) << c.command;
        EXPECT_EQ(view->draws, draws + 1);
        // A new menu for each mode, so a check mark from the previous case can't be mistaken for
        // one set now.
        CMenu menu(ViewContextMenu());
        CMenu* popup = menu.GetSubMenu(0);
        ASSERT_NE(popup, nullptr);
        MarkViewContextMenu(*popup, context, false);
        // All four items are looked at for each mode, which catches an old item left checked as
        // well as the right one left unchecked.
        for (const auto& other : cases)
            EXPECT_EQ(popup->FindItem(other.command)->isChecked(), other.command == c.command)
                << c.command << " " << other.command;
    }
}

TEST_F(ViewDragsTest, APanDragMovesByTheTravelOverTheZoomAndEndsInEditMode) {
    SetPanZoom(0, 0, 2);
    app.CommandMode.SetMode(kCommandModeMove);
    NavMouse mouse(view->GetViewWindow());
    // The move goes 100 pixels right and 20 up. At zoom 2 that is 50 and 10 in pan units: the
    // travel is divided by the zoom, and up on the screen, where y falls, raises panY.
    mouse.Press(Qt::LeftButton, 50, 50);
    EXPECT_EQ(GetDragInProgress(), 1);
    mouse.Move(150, 30);
    EXPECT_EQ(view->renderInfo->panX, 50);
    EXPECT_EQ(view->renderInfo->panY, 10);
    EXPECT_EQ(view->draws, 1);
    mouse.Release(Qt::LeftButton, 150, 30);
    EXPECT_EQ(GetDragInProgress(), 0);
    EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);
    // The pan pane asks the view for its text through the same update route as a command, and must
    // show the new value.
    CommandUpdate pane;
    pane.id = kPanePanX;
    ASSERT_TRUE(view->HandleUpdate(pane));
    EXPECT_EQ(pane.text, "50");
}

TEST_F(ViewDragsTest, APlainZoomDragScalesByTheSquareOfTheTravelUnlessItStartsAtTheEdge) {
    app.CommandMode.SetMode(kCommandModeZoom);
    NavMouse mouse(view->GetViewWindow());
    // The factor is the square of the current x over the x of the press, so a press at x = 0 has
    // nothing to divide by. Such a drag leaves the zoom alone and draws nothing, yet still ends in
    // edit mode.
    mouse.Drag(Qt::LeftButton, {0, 40}, {150, 40});
    EXPECT_EQ(view->renderInfo->Zoom(), 1);
    EXPECT_EQ(view->draws, 0);
    EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);

    app.CommandMode.SetMode(kCommandModeZoom);
    // From x = 50 to 100 the ratio is 2 and the zoom becomes 2 * 2 = 4. The 30 pixels of vertical
    // travel don't count.
    mouse.Press(Qt::LeftButton, 50, 40);
    mouse.Move(100, 10);
    EXPECT_EQ(view->renderInfo->Zoom(), 4);
    // The scale used for drawing has to follow the zoom at once.
    EXPECT_EQ(view->renderInfo->HorizontalScale(), 4 * view->renderInfo->unitScale);
    // At x = 0 the ratio is 0, and the zoom stops at its lower limit instead of reaching 0.
    mouse.Move(0, 10);
    EXPECT_EQ(view->renderInfo->Zoom(), kSmallestZoom);
    mouse.Release(Qt::LeftButton, 0, 10);
    // One redraw for each move. The release happens where the last move went and adds none.
    EXPECT_EQ(view->draws, 2);
}

// A step flushes the moves queued behind it: when the last of them never arrives, the release
// takes the drag to where it happened, as a move there would have.
TEST_F(ViewDragsTest, AReleaseAwayFromTheLastStepEndsTheDragThere) {
    // Both drags start at 50, 40 with zoom 2 and are released at 150, 0. The pan travels 100 and
    // -40, giving 50 and 20. The zoom grows by (150 / 50) squared, from 2 to 18. Stopping at the
    // last move, x = 80, would give a pan of 15 and a zoom of 5.12.
    struct Case {
        int mode;
        float panX, panY, zoom;
    } cases[] = {{kCommandModeMove, 50, 20, 2}, {kCommandModeZoom, 0, 0, 2 * 3.0f * 3.0f}};
    for (const Case& c : cases) {
        SetPanZoom(0, 0, 2);
        app.CommandMode.SetMode(c.mode);
        NavMouse mouse(view->GetViewWindow());
        mouse.Press(Qt::LeftButton, 50, 40);
        mouse.Move(80, 40);
        mouse.Release(Qt::LeftButton, 150, 0);
        EXPECT_EQ(view->renderInfo->panX, c.panX) << c.mode;
        EXPECT_EQ(view->renderInfo->panY, c.panY) << c.mode;
        EXPECT_FLOAT_EQ(view->renderInfo->Zoom(), c.zoom) << c.mode;
        EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);
    }
    // A release where the last step went takes no step of its own.
    app.CommandMode.SetMode(kCommandModeZoom);
    NavMouse mouse(view->GetViewWindow());
    mouse.Press(Qt::LeftButton, 50, 40);
    mouse.Move(100, 40);
    const int draws = view->draws;
    mouse.Release(Qt::LeftButton, 100, 40);
    EXPECT_EQ(view->draws, draws);
}

TEST_F(ViewDragsTest, TheRubberBandIsPaintedOverThePictureAndItsBoxIsFitted) {
    const std::uint32_t objects = SchemeItemTable()[kSchemeObjects].colour;
    const std::uint32_t background = SchemeItemTable()[kSchemeBackground].colour;
    const std::uint32_t band = objects ^ background;
    // Scheme colours are packed with red in the lowest byte, then green, then blue.
    const QColor bandColour(band & 0xff, (band >> 8) & 0xff, (band >> 16) & 0xff);
    ViewWindow& window = *view->GetViewWindow();
    // Gives the surface a finished picture to compare with, once the band has been shown and
    // removed.
    view->DrawNow();
    const QImage before = window.Surface();

    app.CommandMode.SetMode(kCommandModeZoom);
    NavMouse mouse(&window);
    // Dragged from the lower right to the upper left, so the corners arrive in reverse order and
    // have to be sorted into a box before fitting.
    mouse.Press(Qt::RightButton, 150, 80);
    mouse.Move(100, 60);
    mouse.Move(-30, -10); // past the window's edges
    ASSERT_TRUE(window.HasRubberBand());
    // Grabbing the window paints it with the band on top, while Surface gives the picture
    // underneath. Comparing the two shows where the band was drawn.
    const QImage shown = window.grab().toImage();
    // The press point is the box's lower right corner, and 150, 30 lies on its right edge. The
    // left and top edges fall outside the window.
    EXPECT_EQ(shown.pixelColor(150, 80), bandColour);
    EXPECT_EQ(shown.pixelColor(150, 30), bandColour);
    EXPECT_EQ(shown.pixelColor(100, 40), before.pixelColor(100, 40)); // inside: untouched
    EXPECT_EQ(shown.pixelColor(100, 60), before.pixelColor(100, 60)); // the old band is gone
    EXPECT_EQ(window.Surface(), before); // never drawn into the picture
    const int draws = view->draws;
    mouse.Release(Qt::RightButton, -30, -10);
    EXPECT_FALSE(window.HasRubberBand());
    EXPECT_NE(window.grab().toImage().pixelColor(150, 80), bandColour);
    // The drag has to match a direct call with the starting pan and zoom, the sorted box, half the
    // window's size and its full size.
    const PanZoom expected = FitZoomBox({0, 0, 1}, {-30, -10, 150, 80}, 100, 50, 200, 100);
    EXPECT_EQ(view->renderInfo->panX, expected.panX);
    EXPECT_EQ(view->renderInfo->panY, expected.panY);
    EXPECT_EQ(view->renderInfo->Zoom(), expected.zoom);
    // Fitting the box costs one redraw, made at the release.
    EXPECT_EQ(view->draws, draws + 1);
    EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);

    // A box 10 pixels wide and none high zooms by the width.
    SetPanZoom(0, 0, 1);
    app.CommandMode.SetMode(kCommandModeZoom);
    mouse.Drag(Qt::RightButton, {95, 50}, {105, 50});
    // The result is 20.1, one more than the window's 200 pixels divided by the box's 10. The
    // height of 0 must not lead to a division.
    EXPECT_FLOAT_EQ(view->renderInfo->Zoom(), 201.0f / 10);

    // A click without movement opens the context menu and zooms nothing.
    SetPanZoom(0, 0, 1);
    app.CommandMode.SetMode(kCommandModeZoom);
    const int drawsBeforeClick = view->draws;
    mouse.Press(Qt::RightButton, 30, 20);
    mouse.Release(Qt::RightButton, 30, 20);
    // A single entry also shows that the two right-button drags before this click opened no menu.
    EXPECT_EQ(view->menus, (std::vector<std::pair<int, int>>{{30, 20}}));
    EXPECT_EQ(view->renderInfo->Zoom(), 1);
    EXPECT_EQ(view->draws, drawsBeforeClick);
    EXPECT_FALSE(window.HasRubberBand());
}

TEST_F(ViewDragsTest, ATurnMakesTheBirdsEyeViewOneDegreePerPixelWithCtrlTurningB) {
    RenderInfo& context = *view->renderInfo;
    SetPanZoom(3, 4, 2);
    app.CommandMode.SetMode(kCommandModeTurn);
    NavMouse mouse(view->GetViewWindow());
    // The press alone changes the view to the bird's eye view, before any movement. The angles go
    // on from the front view's zeros.
    mouse.Press(Qt::LeftButton, 100, 50);
    EXPECT_EQ(context.viewKind, kBirdsEyeViewIndex);
    EXPECT_EQ(context.Zoom(), 2); // the turn keeps the zoom and pan
    EXPECT_EQ(context.panX, 3);
    // 30 pixels down become 30 degrees in angle 0, and 20 pixels right become 20 degrees in angle
    // 2.
    mouse.Move(120, 80);
    EXPECT_EQ(context.viewAngles[0], 30);
    EXPECT_EQ(context.viewAngles[1], 0);
    EXPECT_EQ(context.viewAngles[2], 20);
    // Ctrl from x = 120 on: B follows, with no jump.
    NavKeys(false, true);
    // Sent at the same point, so the view notices the change of key without any travel. If B took
    // the travel since the press, it would jump to 20 here.
    mouse.Move(120, 80);
    EXPECT_EQ(context.viewAngles[1], 0);
    mouse.Move(130, 80);
    EXPECT_EQ(context.viewAngles[1], 10);
    EXPECT_EQ(context.viewAngles[2], 20);
    NavKeys(false, false);
    // Set by hand to show that a turn step clears it: once turned, the view no longer counts as
    // fitted.
    view->viewFlags |= kViewFitMark;
    mouse.Move(130, 90);
    EXPECT_EQ(context.viewAngles[0], 40);
    EXPECT_FALSE(view->viewFlags & kViewFitMark);
    // Transforming a point checks that the matrix was rebuilt from the angles, and in the right
    // rotation order, which the angles by themselves can't show.
    const Matrix34 expected = EulerRotationXZY(40, 10, 20);
    const Vec3 turned = context.worldToView.TransformPoint({1, 2, 3});
    const Vec3 wanted = expected.TransformPoint({1, 2, 3});
    EXPECT_NEAR(turned.x, wanted.x, 1e-4f);
    EXPECT_NEAR(turned.z, wanted.z, 1e-4f);
    mouse.Release(Qt::LeftButton, 130, 90);
    // After the release the user angles hold the turned view's angles as well.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(context.userViewAngles[axis], context.viewAngles[axis]);
    EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);
    // Front again: its zoom and pan from before the turn.
    ASSERT_TRUE(view->HandleCommand(kCommandFrontView));
    EXPECT_EQ(context.Zoom(), 2);
    EXPECT_EQ(context.panX, 3);
}

TEST_F(ViewDragsTest, FittingAndSnapping) {
    view->viewFlags |= kViewFitMark;
    // Bounds of a single point have no size to divide by, so the view is centred by panning to
    // minus the point, and the zoom and the fit mark stay.
    view->FitViewToBounds({2, 3}, {2, 3});
    EXPECT_EQ(view->renderInfo->panX, -2);
    EXPECT_EQ(view->renderInfo->panY, -3);
    EXPECT_EQ(view->renderInfo->Zoom(), 1);
    EXPECT_TRUE(view->viewFlags & kViewFitMark); // only centred
    view->FitViewToBounds({-10, -5}, {10, 5});
    // The bounds are 20 by 10 in a window of 200 by 100, so both directions allow 10 pixels a
    // unit. Dividing by 1.1 leaves a margin, and the zoom comes to about 9.09.
    EXPECT_FLOAT_EQ(view->renderInfo->Zoom(), 100 / 10.0f / 1.1f);
    EXPECT_FALSE(view->viewFlags & kViewFitMark);

    // Picked around the halfway points: 0.5 goes to 1 and -2.5 to -3, so halves round away from
    // zero, while 0.49 and -0.49 both go to 0.
    float x = 0.5f, y = -0.49f;
    Vec3 vector(1.5f, -2.5f, 0.49f);
    view->SnapPointToGrid(x, y);
    view->SnapVectorToGrid(vector);
    EXPECT_EQ(x, 0.5f); // "Snap To Grid" is off
    EXPECT_EQ(vector.x, 1.5f);
    app.SetFlag(kAppSnapToGrid, true);
    // Sets a grid spacing of 1, confirmed on the next line. The object needs a name, because an
    // unnamed temporary would be gone before the snapping below.
    const ModelViewPreferenceScope unitGrid(false, 1.0f);
    ASSERT_EQ(view->renderInfo->GetGridSpacing(), 1);
    view->SnapPointToGrid(x, y);
    view->SnapVectorToGrid(vector);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(vector.x, 2);
    EXPECT_EQ(vector.y, -3);
    EXPECT_EQ(vector.z, 0);
}

TEST(ViewDragsWithoutBuffers, DragsMoveTheViewAndDrawError) {
    FreshHost();
    FillDefaultSchemeItems();
    CVeskApp app;
    InstallApp(&app);
    {
        // Declared in an inner block so that the view is destroyed before the application is
        // uninstalled after it.
        NavView view; // no display device: no buffers
        view.Create(120, 80);
        ASSERT_FALSE(view.renderInfo->HasFlag(kRenderBufferReady));
        NavMouse mouse(view.GetViewWindow());
        app.CommandMode.SetMode(kCommandModeMove);
        // 20 pixels at zoom 1 pan by 20. The zoom drag after it goes from x = 10 to 20, and 2
        // squared gives 4: the arithmetic is the same as with buffers.
        mouse.Drag(Qt::LeftButton, {10, 10}, {30, 10});
        EXPECT_EQ(view.renderInfo->panX, 20);
        app.CommandMode.SetMode(kCommandModeZoom);
        mouse.Drag(Qt::LeftButton, {10, 10}, {20, 10});
        EXPECT_EQ(view.renderInfo->Zoom(), 4);
        app.CommandMode.SetMode(kCommandModeZoom);
        mouse.Drag(Qt::RightButton, {10, 10}, {50, 30});
        app.CommandMode.SetMode(kCommandModeTurn);
        mouse.Drag(Qt::LeftButton, {10, 10}, {20, 30});
        EXPECT_EQ(view.renderInfo->viewAngles[0], 20);
        // One for each of the four drags: a missing buffer doesn't stop the redraw, which shows
        // the error text instead.
        EXPECT_EQ(view.draws, 4);
        // "Error" in the scheme's colours: more than one colour shows.
        const QImage surface = view.GetViewWindow()->Surface();
        EXPECT_NE(surface, QImage(surface.size(), surface.format()));
        bool twoColours = false;
        // Compares each pixel with the top left one and stops at the first that differs.
        for (int y = 0; y < surface.height() && !twoColours; ++y)
            for (int x = 0; x < surface.width() && !twoColours; ++x)
                twoColours = surface.pixel(x, y) != surface.pixel(0, 0);
        EXPECT_TRUE(twoColours);
    }
    SetDragInProgress(0);
    InstallApp(nullptr);
}

// The example shot's camera, seen through a view of its choreography at frame 5.
class CameraTurnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host's current frame and the view's own time, set below, are both put at 5, so the
        // keys the drags write land where KeyedAt5 looks.
        FreshHost().Workspace().SetCurrentFrameTime(5);
        FillDefaultSchemeItems();
        InstallApp(&app);
        display.emplace();
        ASSERT_TRUE(OpenCommandLineDocument(String(ExamplePath("Shot.prj").string().c_str())));
        scene = FirstChor();
        ASSERT_NE(scene, nullptr);
        camera = scene->firstCamera;
        ASSERT_NE(camera, nullptr);
        view = std::make_unique<NavView>(new ChorRenderInfo);
        view->viewTime = 5;
        // The scene has to be set before SetViewAngle, which finds the camera behind a camera
        // index through it.
        view->renderInfo->sceneRoot = scene;
        view->Create(320, 240);
        view->SetViewAngle(kFirstCameraViewIndex);
        ASSERT_EQ(view->renderInfo->camera, camera);
        // Choosing the camera view asks for one fit. NavView merely counts it, so the zoom stays
        // at 1.
        EXPECT_EQ(view->fits, 1);
        EXPECT_EQ(view->renderInfo->Zoom(), 1);
    }
    void TearDown() override {
        // The view goes first, because its context points at the scene and the camera, and both go
        // with the project deleted next.
        view.reset();
        delete GetCurrentProject();
        display.reset();
        SetDragInProgress(0);
        InstallApp(nullptr);
    }
    static Chor* FirstChor() {
        // Looks at the project's direct children alone and gives null when none of them is a
        // choreography.
        for (VeskObject* child = GetCurrentProject()->GetFirstChild(); child;
             child = child->GetNextSibling())
            if (auto* chor = dynamic_cast<Chor*>(child))
                return chor;
        return nullptr;
    }
    // A turn drag in the camera view with the keys held throughout.
    void TurnDrag(bool shift, bool control, std::pair<int, int> from, std::pair<int, int> to) {
        // The keys are set before the press, so the drag begins in the wanted mode and doesn't
        // start over on its first move.
        NavKeys(shift, control);
        app.CommandMode.SetMode(kCommandModeTurn);
        NavMouse mouse(view->GetViewWindow());
        mouse.Drag(Qt::LeftButton, from, to);
        NavKeys(false, false);
    }
    bool KeyedAt5(int item) const {
        // A camera without a channel, a channel without the item and an item without a key at
        // frame 5 all count as not keyed.
        ChannelItem* keyed = camera->channel ? camera->channel->FindItem(item) : nullptr;
        return keyed && keyed->FindKeyAt(5);
    }
    // Reads three items starting at the given one. The camera must have a channel, so the tests
    // call this after a drag that has written keys.
    Vec3 ItemsAt5(int first) const { return camera->channel->GetItemVec3(first, 5); }
    Vec3 Position() const {
        // The translation is the last column of the matrix, one component in each row.
        return {camera->matrix3.row[0].w, camera->matrix3.row[1].w, camera->matrix3.row[2].w};
    }
    Vec3 Axis() const {
        // The third column is the direction the camera looks in. It is normalized so that
        // multiplying by the focus distance gives a true length, whatever scale the matrix holds.
        Vec3 axis(camera->matrix3.row[0].z, camera->matrix3.row[1].z, camera->matrix3.row[2].z);
        axis.Normalize();
        return axis;
    }
    void Constrain(Constraint* constraint) {
        // The cast is unchecked, so a constraint passed in has to derive from OneTargetConstraint,
        // as both kinds used below do.
        auto* target = static_cast<OneTargetConstraint*>(constraint);
        target->target.objectName = "Shortcut to Box";
        target->UpdateName();
        SkeletalChannel* channel = camera->GetOrCreateChannel(5, true, false);
        ASSERT_NE(channel, nullptr);
        channel->AppendChild(constraint);
    }

    CVeskApp app;
    std::optional<InstalledDisplayDriver> display;
    // Both point into the open project and are invalid once TearDown has deleted it.
    Chor* scene = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<NavView> view;
};

TEST_F(CameraTurnsTest, ShiftDolliesOnTheLineThroughTheTargetAndCtrlKeysTheFocalLength) {
    // Taken before the drag, because it moves the camera, and the target must be worked out from
    // where the camera started.
    const Vec3 start = Position();
    const Vec3 axis = Axis();
    const float distance = camera->focusDistance;
    ASSERT_GT(distance, 0);
    // The distance grows by the ratio of the y positions, 150 / 100 = 1.5. The camera backs away
    // by half the distance, hence the -0.5 along its axis below.
    TurnDrag(true, false, {100, 100}, {100, 150});
    for (int item : {kItemXTranslate, kItemYTranslate, kItemZTranslate})
        EXPECT_TRUE(KeyedAt5(item)) << item;
    // A camera without an aim constraint dollies by position alone; the aimed one in a later test
    // gets its focus distance keyed too.
    EXPECT_FALSE(KeyedAt5(kItemFocusDistance));
    EXPECT_EQ(view->renderInfo->viewKind, kFirstCameraViewIndex); // still through the camera
    // 1.5 times as far from the target, on the same line.
    const Vec3 target = start + axis * distance;
    const Vec3 keyed = ItemsAt5(kItemXTranslate);
    const Vec3 away = keyed - target;
    EXPECT_NEAR(std::sqrt(away.Dot(away)), 1.5f * distance, 1e-2f * distance);
    const Vec3 moved = keyed - start;
    EXPECT_NEAR(moved.Dot(axis), -0.5f * distance, 1e-2f * distance);
    EXPECT_NEAR(Position().x, keyed.x, 1e-2f); // the camera moved with its keys

    // Ctrl scales by the ratio of the x positions, 150 / 100 = 1.5, taking a focal length of 50 to
    // 75. The ratio isn't squared as it is in the plain zoom drag.
    TurnDrag(false, true, {100, 100}, {150, 100});
    EXPECT_TRUE(KeyedAt5(kItemFocalLength));
    EXPECT_FLOAT_EQ(camera->channel->GetItemValue(kItemFocalLength, 5), 75);
    EXPECT_FLOAT_EQ(camera->focalLength, 75);
}

TEST_F(CameraTurnsTest, APlainDragLooksAroundAndShiftToCtrlMidDragBeginsAgain) {
    TurnDrag(false, false, {100, 100}, {140, 100});
    for (int item : {kItemXOrient, kItemYOrient, kItemZOrient})
        EXPECT_TRUE(KeyedAt5(item)) << item;
    EXPECT_FALSE(KeyedAt5(kItemXTranslate));
    const Vec3 orient = ItemsAt5(kItemXOrient);
    // The orientation items hold a direction as a vector of length 100, not three angles, so the
    // length is what can be checked whatever the turn.
    EXPECT_NEAR(std::sqrt(orient.Dot(orient)), 100, 1e-2f);

    // Shift, then Ctrl: the focal length starts from where Ctrl was pressed.
    const float focal = camera->focalLength;
    app.CommandMode.SetMode(kCommandModeTurn);
    NavMouse mouse(view->GetViewWindow());
    NavKeys(true, false);
    mouse.Press(Qt::LeftButton, 100, 100);
    mouse.Move(100, 120);
    NavKeys(false, true);
    // The first step with Ctrl makes x = 80 the new start and changes nothing. The next goes to
    // 160, and 160 / 80 doubles the focal length; measured from the press at 100 it would be 1.6
    // times.
    mouse.Move(80, 120);
    EXPECT_FLOAT_EQ(camera->focalLength, focal);
    mouse.Move(160, 120);
    EXPECT_FLOAT_EQ(camera->focalLength, focal * 2);
    mouse.Release(Qt::LeftButton, 160, 120);
    NavKeys(false, false);
}

TEST_F(CameraTurnsTest, AnAimedCameraOrbitsAndAPinnedOneGetsNoDolly) {
    Constrain(new AimAtConstraint);
    ASSERT_TRUE(camera->IsAimConstrained());
    const float distance = camera->focusDistance;
    // From y = 100 to 200 the ratio is 2. An aimed camera has its focus distance keyed along with
    // its position, so both are expected.
    TurnDrag(true, false, {100, 100}, {100, 200});
    EXPECT_TRUE(KeyedAt5(kItemXTranslate));
    EXPECT_TRUE(KeyedAt5(kItemFocusDistance));
    EXPECT_FLOAT_EQ(camera->channel->GetItemValue(kItemFocusDistance, 5), 2 * distance);
    // Removes the key left by the dolly, so the check after the next drag can be met only by a key
    // which that drag wrote.
    camera->channel->DeleteItem(kItemXTranslate);

    // With the aim held on its target, a plain drag moves the camera around it, so position and
    // orientation are both keyed; the free camera got orientation keys alone.
    TurnDrag(false, false, {100, 100}, {140, 100});
    EXPECT_TRUE(KeyedAt5(kItemXTranslate));
    EXPECT_TRUE(KeyedAt5(kItemXOrient));

    Constrain(new TranslateToConstraint);
    ASSERT_TRUE(camera->IsTranslateConstrained());
    // Clears what the earlier drags keyed, so a key found at the end must come from the two drags
    // below. The casts give the braced list a single element type.
    for (int item : {int(kItemXTranslate), int(kItemFocusDistance), int(kItemXOrient)})
        camera->channel->DeleteItem(item);
    // With its position constrained as well as its aim, the camera has nothing left to dolly or
    // orbit, and neither drag may write a key.
    TurnDrag(true, false, {100, 100}, {100, 200});
    TurnDrag(false, false, {100, 100}, {140, 100});
    for (int item : {int(kItemXTranslate), int(kItemFocusDistance), int(kItemXOrient)})
        EXPECT_FALSE(KeyedAt5(item)) << item;
}

TEST_F(CameraTurnsTest, ALightViewTurnsIntoTheBirdsEyeViewAndIndicesPastTheListsChangeNothing) {
    RenderInfo& context = *view->renderInfo;
    // Past the shot's one camera, past its lights, and a camera index far beyond the list: each
    // must leave the camera view in place.
    for (int index : {kFirstCameraViewIndex + 1, kFirstLightViewIndex + 5, 150}) {
        view->SetViewAngle(index);
        EXPECT_EQ(context.viewKind, kFirstCameraViewIndex) << index;
    }
    view->SetViewAngle(kFirstLightViewIndex);
    ASSERT_EQ(context.viewKind, kFirstLightViewIndex);
    ASSERT_NE(context.light, nullptr);
    // A light isn't turned like a camera. The drag leaves the light view for the bird's eye view
    // and drops the light from the context.
    TurnDrag(false, false, {100, 100}, {110, 120});
    EXPECT_EQ(context.viewKind, kBirdsEyeViewIndex);
    EXPECT_FALSE(context.HasFlag(kRenderCameraOrLightView));
    EXPECT_EQ(context.light, nullptr);
    EXPECT_EQ(context.focalFactor, 0); // no longer the light's perspective
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(context.userViewAngles[axis], context.viewAngles[axis]) << axis;
    // The camera seen before the light must not pick up the turn as an orientation key.
    EXPECT_FALSE(camera->channel && camera->channel->FindItem(kItemXOrient) &&
                 camera->channel->FindItem(kItemXOrient)->FindKeyAt(5));
}

TEST_F(CameraTurnsTest, DragsFromTheWindowsEdgeWriteNoKey) {
    // The dolly divides by the y of the press and the focal length by its x. Here each is 0, so
    // the ratio doesn't exist and the drag has to write nothing.
    TurnDrag(true, false, {100, 0}, {100, 50});
    TurnDrag(false, true, {0, 100}, {50, 100});
    for (int item : {int(kItemXTranslate), int(kItemFocusDistance), int(kItemFocalLength)})
        EXPECT_FALSE(KeyedAt5(item)) << item;
    // A division by 0 that got through would leave an infinity or a NaN in the camera even without
    // a key.
    EXPECT_TRUE(std::isfinite(camera->focalLength));
}

} // namespace
