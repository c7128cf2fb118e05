// The hand-over of closed execute buffers to the threads that prepare them.
#include "display/BufferPreparation.h"

#include "foundation/PollBriefly.h"

#include <algorithm>
#include <chrono>

namespace {

// A sleeping thread is woken when this many buffers wait: waking it costs the filling thread a
// system call, which one buffer's filling hardly outweighs.
constexpr std::size_t kBuffersPerWake = 16;

// How long a thread out of work polls for more before it sleeps. The filling hands in a buffer
// every ten microseconds or so and the drawing follows the preparation at once, while a sleeping
// thread takes from tens of microseconds to milliseconds to run again once woken: a preparing
// thread that slept between buffers fell behind the filling, and a drawing thread woken late held
// up its band.
constexpr auto kPollTime = std::chrono::microseconds(200);

} // namespace

BufferPreparation::BufferPreparation(std::size_t bands, int height)
    : bands_(bands), height_(height), bandOfRow_(static_cast<std::size_t>(std::max(height, 0))) {
    for (std::size_t band = 0; band < bands; ++band)
        std::fill(bandOfRow_.begin() + BandFirstRow(height, band, bands),
                  bandOfRow_.begin() + BandFirstRow(height, band + 1, bands),
                  static_cast<int>(band));
}

void BufferPreparation::Submit(const ExecuteData& buffer) {
    bool wake = false;
    {
        std::lock_guard guard(lock_);
        if (closed_)
            return;
        handedIn_.push_back(buffer);
        handedInCount_.store(handedIn_.size(), std::memory_order_relaxed);
        wake = sleeping_ > 0 && handedIn_.size() - next_ >= kBuffersPerWake;
    }
    if (wake)
        ready_.notify_one();
}

void BufferPreparation::Close() {
    {
        std::lock_guard guard(lock_);
        closed_ = true;
        closedHint_.store(true, std::memory_order_relaxed);
    }
    ready_.notify_all();
}

void BufferPreparation::WaitIdle() {
    std::unique_lock hold(lock_);
    idle_.wait(hold, [&] { return busy_ == 0; });
}

void BufferPreparation::Then(std::function<void(std::size_t)> next) {
    {
        std::lock_guard guard(lock_);
        then_ = std::move(next);
        thenPosted_ = true;
        postedHint_.store(true, std::memory_order_relaxed);
    }
    posted_.notify_all();
}

void BufferPreparation::RunThen(std::size_t thread) {
    // A thread that prepared until the preparation closed has its drawing posted in a moment; the
    // others wait for the whole filling and sleep at once.
    if (closedHint_.load(std::memory_order_relaxed))
        PollBriefly([&] { return postedHint_.load(std::memory_order_relaxed); }, kPollTime);
    std::unique_lock hold(lock_);
    posted_.wait(hold, [&] { return thenPosted_; });
    // Posted once: it stays while the threads run it.
    const std::function<void(std::size_t)>* next = &then_;
    hold.unlock();
    if (*next)
        (*next)(thread);
}

void BufferPreparation::Abandon() {
    std::unique_lock hold(lock_);
    closed_ = abandoned_ = true;
    closedHint_.store(true, std::memory_order_relaxed);
    ready_.notify_all();
    idle_.wait(hold, [&] { return busy_ == 0; });
}

void BufferPreparation::Work(std::size_t thread, const Prepare& prepare) {
    std::unique_lock hold(lock_);
    for (;;) {
        if (abandoned_)
            return;
        if (next_ < handedIn_.size()) {
            const ExecuteData buffer = handedIn_[next_++];
            ++busy_;
            hold.unlock();
            const PreparedBuffer prepared = prepare(thread, buffer);
            hold.lock();
            prepared_.push_back(prepared);
            if (--busy_ == 0)
                idle_.notify_all();
            continue;
        }
        if (closed_)
            return;
        const std::size_t seen = handedIn_.size();
        hold.unlock();
        PollBriefly(
            [&] {
                return handedInCount_.load(std::memory_order_relaxed) != seen ||
                       closedHint_.load(std::memory_order_relaxed);
            },
            kPollTime);
        hold.lock();
        if (next_ < handedIn_.size() || closed_)
            continue;
        ++sleeping_;
        ready_.wait(hold);
        --sleeping_;
    }
}
