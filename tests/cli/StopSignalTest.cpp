// A stop signal reaches the abort flag of the running context, of one that starts later, and
// every Escape poll, without making a queue that empties itself endless.
#include "StopSignal.h"
#include "RunHost.h"

#include "foundation/Interrupts.h"
#include "render/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(StopSignal, ReachesTheAbortFlagAndTheEscapePolls) {
    RunHost host;
    InstallHostServices(&host);
    InstallStopHandler();
    ChorRenderInfo running;
    SetStopTarget(&running);
    EXPECT_FALSE(StopRequested());
    EXPECT_FALSE(PollUserAbort());

    std::raise(SIGINT);
    std::raise(SIGTERM);
    EXPECT_TRUE(StopRequested());
    EXPECT_TRUE(running.HasFlag(kRenderAbort));
    EXPECT_TRUE(PollUserAbort());
    EXPECT_TRUE(EscapePressed());
    FlushInputMessages();
    PumpMessages();
    EXPECT_TRUE(PollUserAbort());
    // Other kinds of message are not invented.
    EXPECT_FALSE(host.MessageQueue().PeekMessage(kMessageLeftButtonDown, kMessageLeftButtonDown,
                                                 false, nullptr));

    ChorRenderInfo later;
    SetStopTarget(&later);
    EXPECT_TRUE(later.HasFlag(kRenderAbort));
    SetStopTarget(nullptr);
    InstallHostServices(nullptr);
}

} // namespace
