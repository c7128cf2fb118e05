// The hand-over of closed execute buffers to the threads that prepare them.
#include "display/BufferPreparation.h"

#include <algorithm>

namespace {

// A sleeping thread is woken when this many buffers wait: waking it costs the filling thread a
// system call, which one buffer's filling hardly outweighs.
constexpr std::size_t kBuffersPerWake = 16;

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
        wake = sleeping_ > 0 && handedIn_.size() - next_ >= kBuffersPerWake;
    }
    if (wake)
        ready_.notify_one();
}

void BufferPreparation::Close() {
    {
        std::lock_guard guard(lock_);
        closed_ = true;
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
    }
    posted_.notify_all();
}

void BufferPreparation::RunThen(std::size_t thread) {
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
        ++sleeping_;
        ready_.wait(hold);
        --sleeping_;
    }
}
