// Message boxes, the string loader and status pane 0: scoped status texts, prompts of modes and
// handles, and repaints.
#include "TestSupport.h"

#include "platform/UserMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives message boxes, string lookup and the status pane against a headless host, then reads back
// what that host recorded. Each test takes a fresh host, so message lists and repaint counts start
// anew. Answers are scripted before the box is shown. Status messages are scoped objects that put
// back the earlier text when they end, and prompts share the pane with them but give way while one
// is alive.
class UserMessagesTest : public ::testing::Test {
protected:
    void SetUp() override { host = &FreshHost(); }

    HeadlessHost* host = nullptr;
};

TEST_F(UserMessagesTest, AYesNoCancelBoxAnswersOneZeroAndMinusOne) {
    for (int answer : {kAnswerYes, kAnswerNo, kAnswerCancel}) {
        host->ScriptMessageAnswer(answer);
        EXPECT_EQ(ShowMessageText("Save changes to walk?", kMessageYesNoCancel), answer);
    }
    ASSERT_EQ(host->Messages().size(), 3u);
    EXPECT_EQ(host->Messages()[0].kind, kMessageYesNoCancel);
    EXPECT_EQ(host->Messages()[0].caption, "Vesk 3D Animation");
}

TEST_F(UserMessagesTest, AKindOutsideTheEightShowsAsAnInformationBox) {
    // -1 and 8 lie just outside the eight kinds, and 1000 lies far outside.
    for (int kind : {-1, 8, 1000}) {
        host->ScriptMessageAnswer(kAnswerYes);
        EXPECT_EQ(ShowMessageText("Done.", kind), kAnswerYes);
    }
    for (const auto& message : host->Messages())
        EXPECT_EQ(message.kind, kMessageInformation);
}

TEST_F(UserMessagesTest, AMissingStringNamesItsIdAsASigned16BitNumber) {
    EXPECT_EQ(LoadStringText(20), "Error Loading String: 20");
    // The id is cut to 16 bits before it is printed: 40000 - 65536 = -25536.
    EXPECT_EQ(LoadStringText(40000), "Error Loading String: -25536");
    EXPECT_EQ(LoadStringText(104), "Vesk 3D Animation");
}

TEST_F(UserMessagesTest, NestedStatusTextsRestoreInTurn) {
    {
        StatusMessage before("Ready");
        // Replacing the saved text makes the destructor write "Ready" instead of the earlier text,
        // which gives the nested messages below a known text to return to.
        before.SetSavedText("Ready"); // leaves its text when it ends
    }
    EXPECT_EQ(host->StatusPaneText(), "Ready");
    {
        StatusMessage a("Loading [walk.mdl]");
        EXPECT_EQ(host->StatusPaneText(), "Loading [walk.mdl]");
        {
            StatusMessage b("Finding Patches [walk]");
            EXPECT_EQ(host->StatusPaneText(), "Finding Patches [walk]");
            EXPECT_EQ(StatusMessageDepth(), 2);
        }
        EXPECT_EQ(host->StatusPaneText(), "Loading [walk.mdl]");
    }
    EXPECT_EQ(host->StatusPaneText(), "Ready");
    EXPECT_EQ(CurrentStatusText(), "Ready");
    EXPECT_EQ(StatusMessageDepth(), 0);
}

TEST_F(UserMessagesTest, AStatusMessageFromTheStringTable) {
    StatusMessage status(34001);
    EXPECT_EQ(host->StatusPaneText(), "Edit mode.");
}

TEST_F(UserMessagesTest, APromptDuringAStatusMessageChangesNothing) {
    {
        StatusMessage status("Rendering");
        int repaints = host->StatusBarRepaints();
        ShowPromptStatusText(34002);
        EXPECT_EQ(host->StatusPaneText(), "Rendering");
        EXPECT_EQ(host->StatusBarRepaints(), repaints);
        // The id stays at -1, so the prompt is dropped and not remembered. When the status message
        // ends, the pane returns to its earlier empty text.
        EXPECT_EQ(LastPromptId(), -1);
    }
    EXPECT_EQ(host->StatusPaneText(), "");
}

TEST_F(UserMessagesTest, TheSamePromptTwiceRepaintsOnce) {
    ShowPromptStatusText(34001);
    ShowPromptStatusText(34001);
    EXPECT_EQ(host->StatusPaneText(), "Edit mode.");
    // The second call finds its id already shown and skips the repaint; a different id repaints
    // again.
    EXPECT_EQ(host->StatusBarRepaints(), 1);
    EXPECT_EQ(LastPromptId(), 34001);

    ShowPromptStatusText(34002);
    EXPECT_EQ(host->StatusPaneText(), "Left drag to pan around window.");
    EXPECT_EQ(host->StatusBarRepaints(), 2);
}

} // namespace
