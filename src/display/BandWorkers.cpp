// Kept threads that run the steps of one band run at a time.
#include "display/BandWorkers.h"

BandWorkers::~BandWorkers() {
    Wait();
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void BandWorkers::Run(std::size_t count, const std::function<void(std::size_t)>& step) {
    if (count <= 1) {
        if (count == 1)
            step(0);
        return;
    }
    Start(count, step);
    step(0);
    Wait();
}

void BandWorkers::Start(std::size_t count, std::function<void(std::size_t)> step) {
    if (count <= 1)
        return;
    {
        std::lock_guard guard(lock_);
        step_ = std::move(step);
        count_ = count;
        pending_ = count - 1;
        ++generation_;
    }
    // A thread started now sees this run's generation as new and takes its step.
    while (threads_.size() < count - 1)
        threads_.emplace_back(&BandWorkers::Work, this, threads_.size() + 1);
    wake_.notify_all();
}

void BandWorkers::Wait() {
    std::unique_lock hold(lock_);
    finished_.wait(hold, [&] { return pending_ == 0; });
    step_ = nullptr;
}

void BandWorkers::Work(std::size_t index) {
    std::uint64_t seen = 0;
    std::unique_lock hold(lock_);
    for (;;) {
        wake_.wait(hold, [&] { return stopping_ || generation_ != seen; });
        if (stopping_)
            return;
        seen = generation_;
        if (index >= count_)
            continue;
        // Start never replaces the step while a thread still runs it.
        const std::function<void(std::size_t)>* step = &step_;
        hold.unlock();
        (*step)(index);
        hold.lock();
        if (--pending_ == 0)
            finished_.notify_one();
    }
}
