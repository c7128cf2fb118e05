// Closing a document window and opening it again keeps the workbook as it was: every window fills
// the document area as a tab, and the tabs still choose the window shown.
#include "ChorWindowFixture.h"

#include "framework/CMDIChildWnd.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ReopenedWindowsTest : public ChorWindowFixture {
protected:
    void Settle() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // A click on each tab of the workbook brings its window up, filling the document area.
    void ExpectWorkbookWhole(const char* when) {
        SCOPED_TRACE(when);
        QMdiArea& area = *main->MdiArea();
        ASSERT_EQ(area.viewMode(), QMdiArea::TabbedView);
        auto* tabs = area.findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), static_cast<int>(area.subWindowList().size()));
        for (int tab = tabs->count() - 1; tab >= 0; --tab) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
            Settle();
            QMdiSubWindow* active = area.activeSubWindow();
            ASSERT_NE(active, nullptr);
            EXPECT_EQ(active, area.subWindowList().at(tab));
            const std::string title = active->windowTitle().toStdString();
            EXPECT_TRUE(active->isMaximized()) << title;
            EXPECT_EQ(active->geometry(), area.viewport()->rect()) << title;
            // Its view draws over its whole window: the bottom right corner is no black left
            // from a smaller size.
            auto* frame = dynamic_cast<CMDIChildWnd*>(active);
            auto* view = frame ? dynamic_cast<CVeskView*>(frame->GetActiveView()) : nullptr;
            ASSERT_NE(view, nullptr) << title;
            const QImage& surface = view->GetViewWindow()->Surface();
            EXPECT_NE(surface.pixel(surface.width() - 2, surface.height() - 2) & 0xffffff, 0u)
                << title;
        }
    }
};

TEST_F(ReopenedWindowsTest, AWindowClosedAndOpenedAgainLeavesTheWorkbookWhole) {
    DoubleClickInTree(lift);
    DoubleClickInTree(LiftChannel("Lid"));
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    DoubleClickInTree(stage);
    Settle();
    ASSERT_EQ(main->ChildFrames().size(), 3u);
    ExpectWorkbookWhole("opened");

    // The x of Stage's tab, the active one.
    CVeskDoc* stageDocument = FindDocumentOfObject(stage);
    ASSERT_TRUE(stageDocument && stageDocument->HasViews());
    QMdiSubWindow* stageWindow = CMDIChildWnd::FrameOfView(stageDocument->GetViews().front());
    auto* tabs = main->MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    const int stageTab = main->MdiArea()->subWindowList().indexOf(stageWindow);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(stageTab).center());
    Settle();
    ASSERT_EQ(main->MdiArea()->activeSubWindow(), stageWindow);
    QWidget* closeButton = tabs->tabButton(stageTab, QTabBar::RightSide);
    ASSERT_NE(closeButton, nullptr);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    Settle();
    ASSERT_EQ(main->ChildFrames().size(), 2u);
    ExpectWorkbookWhole("closed");

    DoubleClickInTree(stage);
    Settle();
    ASSERT_EQ(main->ChildFrames().size(), 3u);
    ExpectWorkbookWhole("opened again");
}

} // namespace
