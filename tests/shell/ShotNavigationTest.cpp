// The program with the example shot open, navigated as a user does: keys and drags on a view of
// its choreography in a document window, each step seen in the window's picture, the caption and
// the status panes.
#include "ProgramWindowFixture.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "framework/CMenu.h"
#include "framework/ViewWindow.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewContextMenu.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CVeskStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The shot's choreography as its document shows it.
class ShotDocument : public CVeskDoc {
public:
    explicit ShotDocument(Chor* chor) {
        // Root object and scene are the same choreography, so the document both shows it and draws
        // within it.
        rootObject = chor;
        scene = chor;
    }
};

// A view of the choreography, fitted to the box.
class ShotView : public CVeskView {
public:
    ShotView() : CVeskView(new ChorRenderInfo) {}
    void OnDraw() override { DrawView(); }
    void ZoomToFit() override { FitViewToBounds({-5, -5}, {15, 15}); }
};

class ShotNavigationTest : public ProgramWindowFixture {
protected:
    void SetUp() override {
        // A fatal assertion inside a helper ends just that helper; the wrapper makes SetUp return
        // too, before it uses a project that did not open.
        ASSERT_NO_FATAL_FAILURE(StartProgram(ExamplePath("Shot.prj").string()));
        Chor* chor = nullptr;
        // The cast gives null for children of other types, so the walk goes on until the first
        // choreography, or ends with null, which the assertion below catches.
        for (VeskObject* child = GetCurrentProject()->GetFirstChild(); child && !chor;
             child = child->GetNextSibling())
            chor = dynamic_cast<Chor*>(child);
        ASSERT_NE(chor, nullptr);

        auto* document = new ShotDocument(chor);
        view = new ShotView;
        ASSERT_NO_FATAL_FAILURE(OpenViewWindow(document, "Shot", view));
    }

    // A drag with one button, the host reporting the button held in between.
    void Drag(Qt::MouseButton button, QPoint from, QPoint to) {
        const bool left = button == Qt::LeftButton;
        // The last two arguments are the left and right buttons; a button other than the left is
        // reported as the right one.
        host.ScriptKeyState(false, false, false, left, !left);
        QTest::mousePress(window, button, Qt::NoModifier, from);
        // The move comes in two steps, so the view handles an intermediate position: a drag from x
        // 300 to 400 passes through 350.
        QTest::mouseMove(window, (from + to) / 2);
        QTest::mouseMove(window, to);
        // The host reports both buttons up before the release event arrives, as it would once the
        // user has let go.
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, button, Qt::NoModifier, to);
        // A finished drag falls back to edit mode, which is why the test presses a mode key again
        // before each drag.
        EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);
    }
    // The view's picture, which must show more than one colour and differ from the last one.
    void ExpectNewPicture(const char* step) {
        // Pending repaints and updates are handled first, so the picture shows the step just made.
        QApplication::processEvents();
        const QImage picture = window->grab().toImage();
        ASSERT_TRUE(picture.save(QString::fromStdString((folder.Path() / step).string()), "PNG"));
        bool twoColours = false;
        // Every second pixel of every second row is compared with the top left one, and the search
        // stops at the first difference.
        for (int y = 0; y < picture.height() && !twoColours; y += 2)
            for (int x = 0; x < picture.width() && !twoColours; x += 2)
                twoColours = picture.pixel(x, y) != picture.pixel(0, 0);
        EXPECT_TRUE(twoColours) << step;
        // The first call compares with a null image, so that step passes here and rests on the
        // colour check.
        EXPECT_NE(picture, last) << step;
        last = picture;
    }
    std::string PaneText(int id) {
        // Pane texts come from update handlers, so these must run before the text is read.
        main->UpdateCommandUI();
        CVeskStatusBar& status = main->StatusBar();
        return status.GetPaneText(status.CommandToIndex(id));
    }
    std::string Caption() const { return frame->windowTitle().toStdString(); }

    ShotView* view = nullptr;
    QImage last;
};

bool EndsWith(const std::string& text, const std::string& end) {
    // The length check must come first: with a shorter text the unsigned subtraction would wrap
    // round and compare would throw.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(ShotNavigationTest, KeysAndDragsMoveTheViewStepByStep) {
    RenderInfo& context = *view->renderInfo;
    ExpectNewPicture("front.png");
    EXPECT_TRUE(EndsWith(Caption(), " [Front]")) << Caption();

    QTest::keyClick(window, Qt::Key_8, Qt::KeypadModifier);
    EXPECT_EQ(context.viewKind, 1);
    EXPECT_TRUE(EndsWith(Caption(), " [Back]")) << Caption();
    ExpectNewPicture("back.png");

    // Shaded, as menu 150 sends it.
    CMenu menu(ViewContextMenu());
    ASSERT_NE(menu.GetSubMenu(0)->FindItem(kCommandDrawShaded), nullptr);
    ASSERT_TRUE(view->HandleCommand(kCommandDrawShaded));
    EXPECT_TRUE(context.HasFlag(kRenderShaded));
    ExpectNewPicture("shaded.png");

    // Both values are taken before the drag, as the expected pan is worked out from them.
    const float panX = context.panX, zoom = context.Zoom();
    QTest::keyClick(window, Qt::Key_M);
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeMove);
    Drag(Qt::LeftButton, {300, 200}, {400, 200});
    // The drag covers 400 - 300 = 100 pixels, and dividing by the zoom turns them into view units:
    // at a zoom of 4 the pan would grow by 25.
    EXPECT_FLOAT_EQ(context.panX, panX + 100 / zoom);
    EXPECT_EQ(PaneText(kPanePanX), std::to_string(static_cast<int>(context.panX)));
    // The pane shows a truncated percentage, so a zoom of 1.259 would read 125.
    EXPECT_EQ(PaneText(kPaneZoom), std::to_string(static_cast<int>(context.Zoom() * 100)));
    ExpectNewPicture("panned.png");

    QTest::keyClick(window, Qt::Key_Z);
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeZoom);
    Drag(Qt::RightButton, {330, 180}, {430, 300});
    EXPECT_GT(context.Zoom(), zoom);
    EXPECT_FALSE(window->HasRubberBand());
    ExpectNewPicture("zoomed.png");

    QTest::keyClick(window, Qt::Key_T);
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeTurn);
    const float angleA = context.viewAngles[0];
    Drag(Qt::LeftButton, {320, 200}, {320, 230});
    EXPECT_EQ(context.viewKind, 6);
    // The pointer goes down from y 200 to 230 with x unchanged, so the first angle grows by 30,
    // one for each pixel. Turning also leaves the Back view for kind 6 and stores the angle among
    // the user view's own.
    EXPECT_EQ(context.viewAngles[0], angleA + 30);
    EXPECT_EQ(context.userViewAngles[0], angleA + 30);
    EXPECT_TRUE(EndsWith(Caption(), " [Birds Eye]")) << Caption();
    EXPECT_EQ(PaneText(kPaneAngle1), std::to_string(static_cast<int>(angleA + 30)));
    ExpectNewPicture("turned.png");
}

} // namespace
