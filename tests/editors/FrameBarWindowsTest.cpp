// The Frame bar as windows of several kinds take turns in front of the example project: the
// workspace's one frame, nothing in a model window, which has no time, and nothing once the
// project is closed.
#include "ActionWindowFixture.h"

#include "framework/CMDIChildWnd.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CVeskEdit.h"

#include <QMdiArea>

namespace {

class FrameBarWindows : public ActionWindowFixture {
protected:
    CVeskEdit& Edit() { return main->GetFrameBar().Edit(); }
    // The bar as the user sees it once the program is idle.
    std::string Shown() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->UpdateCommandUI();
        return Edit().text().toStdString();
    }
    void Activate(CView* shown) {
        main->MdiArea()->setActiveSubWindow(CMDIChildWnd::FrameOfView(shown));
        QApplication::processEvents();
    }
};

TEST_F(FrameBarWindows, TheBarShowsTheWorkspacesFrameAndNoneWhereThereIsNone) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    Edit().setText("12");
    main->SendNotify(kCommandFrameNumber, kNotifyKillFocus);
    EXPECT_EQ(Shown(), "12");
    EXPECT_TRUE(Edit().isEnabled());

    // A model has no time: the bar is empty and cannot be typed into.
    CVeskDoc* model = box->OpenDocument();
    ASSERT_NE(model, nullptr);
    Activate(model->GetViews().front());
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(Edit().isEnabled());
    EXPECT_FALSE(main->GetFrameBar().Scrub().isEnabled());

    // Back in the action window, the one frame of the workspace.
    Activate(view);
    EXPECT_EQ(Shown(), "12");
    EXPECT_TRUE(Edit().isEnabled());

    // No project, no frame.
    host.SetAnswerNoToEverything(true);
    EXPECT_TRUE(main->SendCommand(kCommandCloseProject));
    ASSERT_EQ(GetCurrentProject(), nullptr);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(Edit().isEnabled());
}

} // namespace
