// The stop signals: two lock-free flags written by the handler, read by the run.
#include "StopSignal.h"

#include "render/RenderInfo.h"

#include <atomic>
#include <csignal>
#include <cstdint>

namespace {

static_assert(std::atomic<bool>::is_always_lock_free &&
                  std::atomic<RenderInfo*>::is_always_lock_free &&
                  std::atomic<std::uint32_t>::is_always_lock_free,
              "the signal handler may touch lock-free atomics only");

std::atomic<bool> stopRequested{false};
std::atomic<RenderInfo*> stopTarget{nullptr};

extern "C" void OnStopSignal(int) {
    stopRequested.store(true);
    if (RenderInfo* context = stopTarget.load())
        context->SetFlags(kRenderAbort);
}

} // namespace

void InstallStopHandler() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a call that blocks (a read or write that nothing will end) returns at a stop
    // instead of waiting for ever.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() {
    return stopRequested.load();
}

void SetStopTarget(RenderInfo* context) {
    // Published first, then the flag read: a signal in between is seen by one or the other.
    stopTarget.store(context);
    if (context && stopRequested.load())
        context->SetFlags(kRenderAbort);
}

bool StopSignalQueue::PeekMessage(int first, int last, bool remove, QueuedMessage* found) {
    // Only a look is answered: taking the Escape out must not make the queue endless for loops
    // that empty it.
    const bool asksForKeys =
        (first == 0 && last == 0) || (first <= kMessageKeyDown && kMessageKeyDown <= last);
    if (!remove && asksForKeys && StopRequested()) {
        if (found)
            *found = {kMessageKeyDown, kKeyEscape};
        return true;
    }
    return HeadlessMessageQueue::PeekMessage(first, last, remove, found);
}
