// A view in a real window off screen: "Error" without a buffer, buffers made at the first
// resize, and the rectangles its presents hand to the window.
#include "PlainObject.h"
#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "app/DirtyRects.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/DisplayWindow.h"
#include "foundation/VeskObject.h"
#include "framework/ViewWindow.h"
#include "platform/UserMessages.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Passes presents on to the view's window and remembers each rectangle.
class RecordingWindow : public DisplayWindow {
public:
    // Takes the view's pointer by reference, because the recorder is built as a member of the view
    // while that pointer is still null.
    explicit RecordingWindow(ViewWindow*& window) : window_(window) {}
    int ClientWidth() const override { return window_->ClientWidth(); }
    int ClientHeight() const override { return window_->ClientHeight(); }
    void ShowPixels(int x, int y, int width, int height, const std::uint32_t* pixels,
                    int stride) override {
        // Turns position and size into left, top, right and bottom with exclusive far edges: x 0,
        // y 40, 60 wide and 60 high becomes {0, 40, 60, 100}. Recorded before the pixels are
        // passed on, so the test sees what the view asked for.
        shown.push_back({x, y, x + width, y + height});
        window_->ShowPixels(x, y, width, height, pixels, stride);
    }
    std::vector<GARect> shown;

private:
    // Refers to the pointer in the owning view and sees the window once that is set. Asking for a
    // size or showing pixels earlier would go through null.
    ViewWindow*& window_;
};

class RecordingView : public CVeskView {
public:
    explicit RecordingView(RenderInfo* context) : CVeskView(context), recorder(window) {}
    // Stores the window pointer before resizing and showing, since both can lead to drawing and
    // the recorder reaches the window through that pointer.
    void Create(int width, int height) {
        CreateViewWindow(nullptr);
        window = GetViewWindow();
        window->resize(width, height);
        window->show();
    }
    // The axis gizmo would widen the dirty rectangle by its own size.
    void DrawOverlays() override {}
    ViewWindow* window = nullptr;
    RecordingWindow recorder;

protected:
    // Sends the view's presents through the recorder, which forwards them, so the real window
    // still gets its pixels.
    DisplayWindow* PresentTarget() override { return &recorder; }
};

bool SameRect(const GARect& a, const GARect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ViewTest : public ::testing::Test {
protected:
    // The scheme table has to be filled before a test draws: the "Error" test reads its expected
    // background from it.
    void SetUp() override {
        FreshHost();
        FillDefaultSchemeItems();
    }
};

TEST_F(ViewTest, AViewWithoutABufferDrawsError) {
    RecordingView view(new ModelRenderInfo); // no device: no buffers
    view.Create(120, 80);
    EXPECT_FALSE(view.renderInfo->HasFlag(kRenderBufferReady));
    view.DrawView();
    const QImage& surface = view.window->Surface();
    ASSERT_FALSE(surface.isNull());
    // The colour is packed with red in the lowest byte, then green, then blue: 0x00C08040 would
    // give red 0x40, green 0x80 and blue 0xC0.
    const std::uint32_t background = SchemeItemTable()[kSchemeBackground].colour;
    const QColor expected(background & 0xff, (background >> 8) & 0xff, (background >> 16) & 0xff);
    // The last pixel of a 120 by 80 surface, far from the text, shows that the background was
    // filled right to the corner.
    EXPECT_EQ(surface.pixelColor(119, 79), expected);
    int inked = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            inked += surface.pixelColor(x, y) != expected;
    EXPECT_GT(inked, 0) << "no text was drawn";
    // The text reached the window's surface without ShowPixels, so nothing was presented from a
    // buffer.
    EXPECT_TRUE(view.recorder.shown.empty());
}

TEST_F(ViewTest, TheFirstResizeMakesBothBuffersAndDirtiesTheClientArea) {
    InstalledDisplayDriver driver;
    ASSERT_TRUE(driver.Initialized());
    RecordingView view(new ModelRenderInfo);
    // The steps of Create written out, to check the state between making the window and its first
    // resize.
    view.CreateViewWindow(nullptr);
    view.window = view.GetViewWindow();
    EXPECT_EQ(view.window->width(), 0);
    EXPECT_FALSE(view.renderInfo->HasFlag(kRenderBufferReady));

    view.window->resize(160, 90);
    view.window->show();
    EXPECT_TRUE(view.renderInfo->HasFlag(kRenderBufferReady));
    // The render size is one more than the client area in both directions, since dirty rectangles
    // count their far edge in: an edge at 160 is still a valid column in a width of 161.
    EXPECT_EQ(view.renderInfo->width, 161);
    EXPECT_EQ(view.renderInfo->height, 91);
    EXPECT_EQ(view.renderInfo->windowCenterX, 80);
    EXPECT_EQ(view.renderInfo->dirtyRect.right, 160);
    EXPECT_EQ(view.renderInfo->dirtyRect.bottom, 90);
    EXPECT_EQ(view.clientRight, 160);
    EXPECT_EQ(view.clientBottom, 90);
}

TEST_F(ViewTest, ADragStepPresentsExactlyTheClampedUnionOfOldAndNew) {
    InstalledDisplayDriver driver;
    RecordingView view(new ModelRenderInfo);
    view.Create(200, 100);
    ASSERT_TRUE(view.renderInfo->HasFlag(kRenderBufferReady));
    view.DrawView();
    view.PresentWhole();
    // Drops what the full draw and the whole present handed over, so that the count below covers
    // the drag step alone.
    view.recorder.shown.clear();

    // Dirty rectangles are written left, right, top, bottom, unlike the recorded ones: this one
    // spans x 20 to 30 and y 10 to 15.
    view.renderInfo->dirtyRect = {20, 30, 10, 15};    // the handle as drawn last
    view.PresentDirtyRect();                          // restore
    ResetDirtyRects(*view.renderInfo, false);         // reset
    view.renderInfo->dirtyRect = {180, 230, 60, 140}; // drawn elsewhere, past the edges
    view.RenderDirtyRect();                           // present
    // A single entry means that the restore step handed nothing to the window. The union runs from
    // 20 to 230 and from 10 to 140; the far edges become 231 and 141 and are then cut to the
    // client area, 200 and 100.
    ASSERT_EQ(view.recorder.shown.size(), 1u);
    EXPECT_TRUE(SameRect(view.recorder.shown[0], {20, 10, 200, 100}));

    // Nothing drawn since a reset with the flag: nothing to present.
    view.recorder.shown.clear();
    // With the flag set, the reset also forgets the region drawn before, which the reset with
    // false above kept for the union.
    ResetDirtyRects(*view.renderInfo, true);
    view.RenderDirtyRect();
    EXPECT_TRUE(view.recorder.shown.empty());
}

TEST_F(ViewTest, EveryFullDrawPresentsTheAxisCornerAgain) {
    InstalledDisplayDriver driver;
    RecordingView view(new ModelRenderInfo);
    view.Create(200, 100);
    view.DrawView();
    ASSERT_EQ(view.recorder.shown.size(), 2u);
    EXPECT_TRUE(SameRect(view.recorder.shown[0], {0, 0, 200, 100}));
    // The corner is 60 by 60 at the bottom left, so its top is 100 - 60 = 40. It is presented
    // although DrawOverlays draws nothing here.
    EXPECT_TRUE(SameRect(view.recorder.shown[1], {0, 40, 60, 100}));
    // Nothing drawn since: the region the last draw presented goes out once more, then only
    // the corner.
    view.recorder.shown.clear();
    view.DrawView();
    ASSERT_EQ(view.recorder.shown.size(), 2u);
    EXPECT_TRUE(SameRect(view.recorder.shown[0], {0, 0, 200, 100}));
    view.recorder.shown.clear();
    view.DrawView();
    ASSERT_EQ(view.recorder.shown.size(), 1u);
    EXPECT_TRUE(SameRect(view.recorder.shown[0], {0, 40, 60, 100}));
}

// A drag step over an object reaches the views of the documents that hold it, and no others.
TEST_F(ViewTest, ADragStepBroadcastReachesEveryViewOfTheDocumentsHoldingTheObject) {
    InstalledDisplayDriver driver;
    PlainObject shown, other;
    CVeskDoc holding, elsewhere;
    holding.rootObject = &shown;
    elsewhere.rootObject = &other;
    GetOpenDocuments().Add(&holding);
    GetOpenDocuments().Add(&elsewhere);
    // Made on the heap and deleted by hand at the end, after their documents have left the open
    // list.
    auto* first = new RecordingView(new ModelRenderInfo);
    auto* second = new RecordingView(new ModelRenderInfo);
    auto* unrelated = new RecordingView(new ModelRenderInfo);
    holding.AddView(first);
    holding.AddView(second);
    elsewhere.AddView(unrelated);
    for (RecordingView* view : {first, second, unrelated}) {
        view->Create(200, 100);
        view->DrawView();
        view->recorder.shown.clear();
        view->renderInfo->dirtyRect = {20, 30, 10, 15};
    }

    // The same restore, reset, draw and present as in the single view test, but sent through the
    // open documents by object.
    PresentDirtyViewsOfObject(&shown);
    ResetDirtyRectsOfObject(&shown, false);
    // The unrelated view is widened too, so that it has something to present if the broadcast
    // reached it by mistake.
    for (RecordingView* view : {first, second, unrelated})
        view->renderInfo->dirtyRect = UnionOf(view->renderInfo->dirtyRect, {40, 50, 60, 70});
    RenderDirtyViewsOfObject(&shown);
    for (RecordingView* view : {first, second}) {
        ASSERT_EQ(view->recorder.shown.size(), 1u);
        // Old {20, 30, 10, 15} and new {40, 50, 60, 70} join to x 20 to 50 and y 10 to 70; the far
        // edges are counted in, hence 51 and 71.
        EXPECT_TRUE(SameRect(view->recorder.shown[0], {20, 10, 51, 71}));
    }
    EXPECT_TRUE(unrelated->recorder.shown.empty());

    ResetDirtyRectsOfObject(&shown, true);
    RenderDirtyViewsOfObject(&shown);
    // The list was not cleared, so a size still at 1 means that the flagged reset left nothing to
    // present.
    EXPECT_EQ(first->recorder.shown.size(), 1u);
    // 50 is the larger of 30 and 50 from the loop's union.
    EXPECT_EQ(unrelated->renderInfo->dirtyRect.right, 50); // untouched

    // The documents are locals, so the global list must let go of them before they are destroyed.
    GetOpenDocuments().Remove(&holding);
    GetOpenDocuments().Remove(&elsewhere);
    delete first;
    delete second;
    delete unrelated;
}

// Counts the context menus the view would open.
class MenuView : public RecordingView {
public:
    MenuView() : RecordingView(new ModelRenderInfo) {}
    // Replaces the real menu, which would wait for a user, with a note of where it was asked for.
    void ShowContextMenu(int x, int y) override { menus.push_back({x, y}); }
    std::vector<std::pair<int, int>> menus;
};

// Sends presses and releases alike, by `type`. The event carries no modifier, so Alt reaches the
// view through the scripted host. sendEvent delivers at once, which lets the caller check results
// on the next line.
void Press(QWidget* window, QEvent::Type type, Qt::MouseButton button, QPoint point) {
    QMouseEvent event(type, QPointF(point), window->mapToGlobal(QPointF(point)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

class ViewMouseTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        InstallApp(&app);
        view.Create(200, 100);
    }
    // Runs before the members are destroyed, so the installed pointer is gone before `app` is.
    void TearDown() override { InstallApp(nullptr); }
    // Declared before the view and therefore destroyed after it.
    CVeskApp app;
    MenuView view;
};

TEST_F(ViewMouseTest, EveryButtonReleaseReturnsToEditMode) {
    const struct {
        Qt::MouseButton button;
        bool alt;
    } cases[] = {{Qt::LeftButton, false}, {Qt::RightButton, false}, {Qt::LeftButton, true}};
    for (const auto& c : cases) {
        for (int mode : {kCommandModeMove, kCommandModeZoom, kCommandModeTurn}) {
            app.CommandMode.SetMode(mode);
            // The arguments are Alt, left and right. Both buttons are up, as they are once a
            // release has happened.
            FreshHost().SetAltAndButtons(c.alt, false, false);
            Press(view.window, QEvent::MouseButtonRelease, c.button, {5, 6});
            EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit) << mode;
            EXPECT_EQ(view.lastMouseX, 5);
        }
    }
}

TEST_F(ViewMouseTest, ARightPressWhileTheLeftIsHeldOpensNoMenu) {
    FreshHost().SetAltAndButtons(false, true, true);
    Press(view.window, QEvent::MouseButtonPress, Qt::RightButton, {10, 20});
    EXPECT_TRUE(view.menus.empty());
    EXPECT_TRUE(view.viewFlags & kViewRightWhileLeft);

    // The same press with the left button up opens the menu and clears the flag that the first
    // press set.
    FreshHost().SetAltAndButtons(false, false, true);
    Press(view.window, QEvent::MouseButtonPress, Qt::RightButton, {10, 20});
    EXPECT_EQ(view.menus, (std::vector<std::pair<int, int>>{{10, 20}}));
    EXPECT_FALSE(view.viewFlags & kViewRightWhileLeft);
}

TEST_F(ViewMouseTest, AltWithTheLeftButtonActsAsTheRight) {
    FreshHost().SetAltAndButtons(true, true, false);
    Press(view.window, QEvent::MouseButtonPress, Qt::LeftButton, {30, 40});
    EXPECT_EQ(view.menus, (std::vector<std::pair<int, int>>{{30, 40}}));
    // In zoom mode the right button drags a zoom box instead of opening the menu.
    app.CommandMode.SetMode(kCommandModeZoom);
    Press(view.window, QEvent::MouseButtonPress, Qt::LeftButton, {31, 41});
    // Still the one menu from the press in the earlier mode; Alt and the left button are held in
    // the host for both presses.
    EXPECT_EQ(view.menus.size(), 1u);
}

// The processor seconds the next reads of the clock answer, in turn.
std::vector<double> clockReadings;
// Takes readings off the front of the list, which must not be empty: a draw may read the clock no
// more often than the test scripted, here twice.
double ScriptedClock() {
    const double seconds = clockReadings.front();
    clockReadings.erase(clockReadings.begin());
    return seconds;
}

TEST_F(ViewTest, ADrawShowsItsRateOnlyWhenItTookWholeSeconds) {
    InstalledDisplayDriver driver;
    RecordingView view(new ModelRenderInfo);
    view.Create(200, 100);
    // Set after Create, so that drawing while the window is made does not read the still empty
    // list.
    view.processClock = ScriptedClock;
    // 10 to 12 is two seconds, 1 / 2 = 0.5. 10 to 10.9 holds no whole second, so the text is empty
    // and the rate before it is gone. 3 to 4.5 counts as one second, giving 1.
    const struct {
        double start, end;
        const char* text;
    } cases[] = {{10, 12, "FPS: 0.5"}, {10, 10.9, ""}, {3, 4.5, "FPS: 1"}};
    for (const auto& c : cases) {
        clockReadings = {c.start, c.end};
        view.DrawView();
        EXPECT_EQ(CurrentStatusText(), c.text) << c.start << " to " << c.end;
    }
}

} // namespace
