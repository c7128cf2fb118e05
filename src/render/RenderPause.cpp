// The pause of a render: a flag the abort tests read without a lock, and a condition the
// holding threads wait on.
#include "render/RenderPause.h"

void RenderPause::Request() {
    std::lock_guard<std::mutex> lock(mutex_);
    requested_.store(true, std::memory_order_release);
}

void RenderPause::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requested_.store(false, std::memory_order_release);
    }
    released_.notify_all();
}

void RenderPause::HoldWhileRequested() const {
    std::unique_lock<std::mutex> lock(mutex_);
    ++holding_;
    released_.wait(lock, [this] { return !requested_.load(std::memory_order_acquire); });
    --holding_;
}

int RenderPause::Holding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return holding_;
}
