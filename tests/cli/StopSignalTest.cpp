// A stop signal reaches the abort flag of the running context, of one that starts later, and
// every Escape poll, without making a queue that empties itself endless; it interrupts a call
// that blocks.
#include "StopSignal.h"
#include "RunHost.h"

#include "foundation/Interrupts.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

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

// A stop ends a read that nothing would end, instead of restarting it.
TEST(StopSignal, InterruptsABlockingCall) {
    InstallStopHandler();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::atomic<bool> returned{false};
    ssize_t count = 0;
    int error = 0;
    std::thread reader([&] {
        char byte;
        count = ::read(ends[0], &byte, 1);
        error = errno;
        returned = true;
    });
    // A signal that comes before the read begins is lost: send it until the read returns, then
    // end a read that was restarted.
    for (int i = 0; i < 500 && !returned; ++i) {
        ::pthread_kill(reader.native_handle(), SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!returned) {
        EXPECT_EQ(::write(ends[1], "x", 1), 1);
    }
    reader.join();
    EXPECT_EQ(count, -1);
    EXPECT_EQ(error, EINTR);
    ::close(ends[0]);
    ::close(ends[1]);
}

} // namespace
