// The status bar drawn pane by pane: icons, colours, alignments, disabled panes and simple
// mode; the panes that follow their update handlers; the help prompt of the pointer.
#include "TestSupport.h"

#include "app/VeskApp.h"
#include "framework/CMDIFrameWnd.h"
#include "platform/Profile.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CVeskStatusBar.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QMdiArea>
#include <QPixmap>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Draws status bars off screen and judges them by the pixels and pane texts that result. One
// fixture sets up a bare bar whose pane 1 holds "88" in a pure blue; its tests change a pane
// property, grab a new picture and use ColumnsOf to find where that blue appears, if at all. The
// other fixture loads a whole main frame, because update handlers, messages and pointer events
// reach the panes through it.
const QColor kInk(0, 0, 255);

// The leftmost and rightmost columns of the rectangle holding pixels near the colour.
std::optional<std::pair<int, int>> ColumnsOf(const QImage& image, const QRect& rect,
                                             const QColor& colour) {
    std::optional<std::pair<int, int>> span;
    // QRect's bottom and right are the last row and column inside the rectangle, hence the
    // inclusive bounds.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The three channel differences are added, so softened text edges still count: against
            // pure blue, (60, 60, 255) differs by 120 and is kept, while (100, 100, 255) differs
            // by 200 and is skipped.
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) >
                120)
                continue;
            if (!span)
                span = std::make_pair(x, x);
            // Rows are scanned one after another, so a later row can widen the span on either
            // side. Without a match the span stays empty, which callers read as no text drawn.
            span->first = std::min(span->first, x);
            span->second = std::max(span->second, x);
        }
    return span;
}

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        // The size grip would otherwise take room at the right end of the bar.
        bar.setSizeGripEnabled(false);
        // The indicators create the panes, so they come before the calls that address pane 1.
        bar.SetIndicators({0, kPaneZoom});
        bar.SetPaneInfo(1, kPaneZoom, 0, 120);
        bar.resize(400, 26);
        bar.SetPaneText(1, "88");
        bar.SetPaneTextColour(1, kInk);
    }
    QImage Picture() { return bar.grab().toImage(); }
    QRect Pane() { return bar.GetItemRect(1); }

    CVeskStatusBar bar{kCommandViewStatusBar, nullptr};
};

TEST_F(StatusBarTest, TextAlignsLeftRightOrCentre) {
    // The case without an alignment must stay first: the bar is shared by the cases and keeps the
    // last alignment set, so later it would no longer test the default.
    const struct {
        std::optional<int> alignment;
        int expectedFrom; // where the text's span is measured from
    } cases[] = {
        {std::nullopt, 0}, {kPaneAlignLeft, 0}, {kPaneAlignRight, 2}, {kPaneAlignCentre, 1}};
    for (const auto& c : cases) {
        if (c.alignment)
            bar.SetPaneAlignment(1, *c.alignment);
        const auto span = ColumnsOf(Picture(), Pane(), kInk);
        ASSERT_TRUE(span);
        const QRect pane = Pane();
        const int slack = 4;
        if (c.expectedFrom == 0) {
            EXPECT_LE(span->first - pane.left(), slack);
        } else if (c.expectedFrom == 2) {
            EXPECT_LE(pane.right() - span->second, slack);
        } else {
            const int middle = (span->first + span->second) / 2;
            EXPECT_LE(std::abs(middle - (pane.left() + pane.width() / 2)), slack);
        }
    }
}

TEST_F(StatusBarTest, AnIconGoesFirstAndMovesTheText) {
    QPixmap green(16, 16);
    green.fill(QColor(0, 200, 0));
    bar.SetPaneIcon(1, QIcon(green));
    const QImage picture = Picture();
    const QRect pane = Pane();
    EXPECT_EQ(picture.pixelColor(pane.left() + 4, pane.top() + 4), QColor(0, 200, 0));
    const auto span = ColumnsOf(picture, pane, kInk);
    ASSERT_TRUE(span);
    // The icon is 16 pixels wide, so text starting 17 or more from the pane's left edge is clear
    // of it.
    EXPECT_GE(span->first, pane.left() + 17);
}

TEST_F(StatusBarTest, ABackgroundColourFillsThePane) {
    const QColor yellow(250, 240, 0);
    // Two pixels in from the corner avoids the pane's edge, and the left-aligned text does not
    // reach that far.
    const QPoint corner = Pane().bottomRight() - QPoint(2, 2);
    EXPECT_NE(Picture().pixelColor(corner), yellow);
    bar.SetPaneBackground(1, yellow);
    EXPECT_EQ(Picture().pixelColor(corner), yellow);
}

TEST_F(StatusBarTest, DisabledPanesAndSimpleModeDrawNoValue) {
    // Proves that the ink can be found to begin with; otherwise the checks for its absence below
    // would pass on a blank bar.
    ASSERT_TRUE(ColumnsOf(Picture(), Pane(), kInk));
    bar.SetPaneInfo(1, kPaneZoom, kPaneDisabled, 120);
    EXPECT_FALSE(ColumnsOf(Picture(), Pane(), kInk));
    bar.SetPaneInfo(1, kPaneZoom, 0, 120);
    bar.showMessage("Open an existing document");
    EXPECT_TRUE(bar.IsSimple());
    EXPECT_FALSE(ColumnsOf(Picture(), Pane(), kInk));
    bar.clearMessage();
    EXPECT_TRUE(ColumnsOf(Picture(), Pane(), kInk));
}

class FrameStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        DefaultMemoryProfile().Clear();
        InstallApp(&app);
        main = std::make_unique<CMainFrame>();
        ASSERT_TRUE(main->LoadFrame(kMainFrameResource));
    }
    void TearDown() override {
        // The frame goes first, while the application it was loaded under is still installed.
        main.reset();
        InstallApp(nullptr);
    }
    CVeskApp app;
    std::unique_ptr<CMainFrame> main;
};

TEST_F(FrameStatusTest, ValuePanesFollowTheirUpdateHandlers) {
    CVeskStatusBar& status = main->StatusBar();
    main->UpdateCommandUI();
    for (int id : {90, 91, 92, 93, 94, 95})
        EXPECT_TRUE(status.GetPane(status.CommandToIndex(id)).style & kPaneDisabled) << id;

    CommandTarget view;
    // Only the zoom pane gets a handler here; setting a text through the update also lifts the
    // pane's disabled style.
    view.OnUpdate(kPaneZoom, [](CommandUpdate& update) { update.SetText("250"); });
    main->SetApplicationTarget(&view);
    main->UpdateCommandUI();
    const int zoom = status.CommandToIndex(kPaneZoom);
    EXPECT_FALSE(status.GetPane(zoom).style & kPaneDisabled);
    EXPECT_EQ(status.GetPaneText(zoom), "250");
    // The target is a local of this test, so the frame must let go of it before the test returns.
    main->SetApplicationTarget(nullptr);
}

TEST_F(FrameStatusTest, TheHelpPromptShowsFromTheStartWheneverNoMessageHoldsThePane) {
    CVeskStatusBar& status = main->StatusBar();
    EXPECT_EQ(status.GetPaneText(0), "For Help, press F1");
    main->SetMessageText("Loading [Box.mdl]");
    EXPECT_EQ(status.GetPaneText(0), "Loading [Box.mdl]");
    main->SetMessageText(""); // what the last status message restores
    EXPECT_EQ(status.GetPaneText(0), "For Help, press F1");
    {
        // While this object lives, an empty text leaves the pane empty instead of bringing back
        // the prompt.
        StatusMessage busy("Rendering");
        main->SetMessageText("");
        EXPECT_EQ(status.GetPaneText(0), "");
    }
}

TEST_F(FrameStatusTest, ThePointerBringsTheHelpPromptUnlessAMessageHoldsThePane) {
    main->SetMessageText("Loading");
    {
        StatusMessage busy("Rendering");
        QEvent enter(QEvent::Enter);
        // sendEvent delivers the event before it returns, so the pane can be read at once.
        QApplication::sendEvent(main->MdiArea(), &enter);
        EXPECT_EQ(main->StatusBar().GetPaneText(0), "Loading");
    }
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(main->MdiArea(), &enter);
    // With the message object gone, the same event replaces "Loading", although nothing cleared
    // that text.
    EXPECT_EQ(main->StatusBar().GetPaneText(0), "For Help, press F1");
}

} // namespace
