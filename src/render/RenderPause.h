// A pause of a render that another thread asks for: the render holds at its next abort test
// until the pause is released, and then answers the abort bit as it stands. The render never
// stops at any other point, so what it holds (a half-written file, a pass's lists) stays whole.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

class RenderPause {
public:
    // The render holds at its next abort test.
    void Request();
    // A held render goes on; one not yet held no longer will.
    void Release();
    bool IsRequested() const { return requested_.load(std::memory_order_acquire); }
    // On the render's threads: waits while a pause is requested.
    void HoldWhileRequested() const;
    // How many abort tests are holding now (for tests and the panel's wait).
    int Holding() const;

private:
    std::atomic<bool> requested_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable released_;
    mutable int holding_ = 0;
};
