// The interrupt tests over a scripted message queue, and the one-line text prompt.
#include "TestSupport.h"

#include "foundation/Interrupts.h"
#include "foundation/StringDialog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test starts on a fresh headless host, posts messages to its queue in a chosen order, calls
// one function under test and then checks both the answer and what is still waiting. The order of
// posting matters, since several functions look only as far as a certain message. The drag flag is
// set through free functions, not through the host, so it is put back to 0 before and after every
// test.
class InterruptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        SetDragInProgress(0);
    }
    void TearDown() override { SetDragInProgress(0); }
    HeadlessMessageQueue& Queue() { return host->MessageQueue(); }
    std::vector<int> WaitingKeys() {
        std::vector<int> keys;
        // Key presses appear as their key code and other messages as their negated number, so one
        // list shows kind and order without mixing the two.
        for (const QueuedMessage& message : Queue().Waiting())
            keys.push_back(message.message == kMessageKeyDown ? message.key : -message.message);
        return keys;
    }
    HeadlessHost* host = nullptr;
};

constexpr int kKeyA = 'A';
constexpr int kKeyB = 'B';

} // namespace

TEST_F(InterruptsTest, PressesAndKeysOtherThanShiftAndCtrlInterrupt) {
    EXPECT_FALSE(UserInterrupted());
    for (int key : {kKeyShift, kKeyControl}) {
        Queue().PostKeyDown(key);
        EXPECT_FALSE(UserInterrupted()) << key;
        // UserInterrupted leaves the queue as it is, so without this the Shift press would still
        // be waiting when Ctrl is tried.
        Queue().Clear();
    }
    Queue().PostKeyDown(kKeyA);
    EXPECT_TRUE(UserInterrupted());
    EXPECT_EQ(Queue().Waiting().size(), 1u); // nothing is taken out
    Queue().Clear();

    for (int press :
         {kMessageRightButtonDown, kMessageRightButtonDoubleClick, kMessageNonClientLeftButtonDown,
          kMessageLeftButtonDown, kMessageLeftButtonDoubleClick}) {
        Queue().Post({press, 0});
        EXPECT_TRUE(UserInterrupted()) << press;
        Queue().Clear();
    }
    Queue().Post({kMessageMouseMove, 0});
    EXPECT_FALSE(UserInterrupted()); // no drag: moves do not count
}

TEST_F(InterruptsTest, DuringADragMovesInterruptAndTheButtonReleaseEndsTheDrag) {
    SetDragInProgress(1);
    Queue().Post({kMessageMouseMove, 0});
    EXPECT_TRUE(UserInterrupted());
    EXPECT_EQ(GetDragInProgress(), 1);

    Queue().Post({kMessageLeftButtonUp, 0});
    // The move posted above is still waiting, yet the release decides the answer. With the flag
    // now 0, the same move no longer counts in the next call either.
    EXPECT_FALSE(UserInterrupted());
    EXPECT_EQ(GetDragInProgress(), 0);
    EXPECT_FALSE(UserInterrupted());
    EXPECT_EQ(Queue().Waiting().size(), 2u);
}

TEST_F(InterruptsTest, EscapePressedDropsTheKeysQueuedBeforeTheEscape) {
    Queue().PostKeyDown(kKeyA);
    Queue().Post({kMessageMouseMove, 0});
    Queue().PostKeyDown(kKeyB);
    Queue().PostKeyDown(kKeyEscape);
    EXPECT_TRUE(EscapePressed());
    // A and B are gone, while the mouse move ahead of the Escape and the Escape itself stay.
    EXPECT_EQ(WaitingKeys(), (std::vector<int>{-kMessageMouseMove, kKeyEscape}));

    Queue().Clear();
    Queue().PostKeyDown(kKeyA);
    EXPECT_FALSE(EscapePressed());
    EXPECT_TRUE(Queue().Waiting().empty());
}

TEST_F(InterruptsTest, PollUserAbortLooksAtTheFirstKeyOnly) {
    Queue().PostKeyDown(kKeyA);
    Queue().PostKeyDown(kKeyEscape);
    // The A in front hides the Escape behind it. In the second half a button press is in front,
    // which is no key and is passed over.
    EXPECT_FALSE(PollUserAbort());
    EXPECT_EQ(Queue().Waiting().size(), 2u);
    Queue().Clear();
    Queue().Post({kMessageLeftButtonDown, 0});
    Queue().PostKeyDown(kKeyEscape);
    EXPECT_TRUE(PollUserAbort());
}

TEST_F(InterruptsTest, FlushRemovesKeysAndMovesAndPumpDispatchesEverything) {
    Queue().PostKeyDown(kKeyA);
    Queue().Post({kMessageMouseMove, 0});
    Queue().Post({kMessageLeftButtonUp, 0});
    Queue().Post({kMessageMouseMove, 0});
    FlushInputMessages();
    EXPECT_EQ(WaitingKeys(), (std::vector<int>{-kMessageLeftButtonUp}));
    EXPECT_FALSE(PumpMessages());
    EXPECT_TRUE(Queue().Waiting().empty());
    // Only the button release is dispatched; the flushed key and moves were dropped, not
    // delivered.
    EXPECT_EQ(Queue().DispatchedCount(), 1);
}

TEST_F(InterruptsTest, AskStringKeepsTheTextUnlessTheUserConfirms) {
    constexpr std::uint16_t kPrompt = 21004;
    String value("Old");
    // No answer stands for a cancelled dialog, which must leave the caller's text untouched.
    host->ScriptStringAnswer(std::nullopt);
    EXPECT_FALSE(AskString(kPrompt, value, 0));
    EXPECT_STREQ(value.CStr(), "Old");
    ASSERT_EQ(host->StringDialogs().size(), 1u);
    EXPECT_EQ(host->StringDialogs()[0].prompt, "Objects");
    EXPECT_EQ(host->StringDialogs()[0].caption, "Vesk 3D Animation");
    EXPECT_EQ(host->StringDialogs()[0].value, "Old");

    host->ScriptStringAnswer("");
    EXPECT_TRUE(AskString(kPrompt, value, 104));
    EXPECT_FALSE(value.IsNull());
    EXPECT_STREQ(value.CStr(), "");

    host->ScriptStringAnswer("My Scheme");
    EXPECT_TRUE(AskString(kPrompt, value, 104));
    EXPECT_STREQ(value.CStr(), "My Scheme");
}
