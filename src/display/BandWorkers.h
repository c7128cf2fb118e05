// The threads a device draws its bands on, kept from run to run: starting threads for every
// frame costs from tens of microseconds to a millisecond each on a busy machine.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class BandWorkers {
public:
    BandWorkers() = default;
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;
    // Waits for a started run, then stops the threads and waits for them.
    ~BandWorkers();

    // Runs `step` for 0 .. count - 1, each on a thread of its own (0 on the calling one), and
    // returns when every one has returned. Threads are started the first time they are needed.
    // Everything the caller wrote before is seen by the steps, and everything the steps wrote
    // is seen by the caller after: the hand-over goes through the lock. One thread at a time
    // runs, as one thread at a time uses the device.
    void Run(std::size_t count, const std::function<void(std::size_t)>& step);
    // Starts `step` for 1 .. count - 1 on the kept threads and returns at once, leaving step 0
    // to the caller; Wait returns when they have all returned, with the same hand-over as Run.
    // Nothing else may be started before that Wait.
    void Start(std::size_t count, std::function<void(std::size_t)> step);
    void Wait();

private:
    void Work(std::size_t index);

    std::vector<std::thread> threads_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::function<void(std::size_t)> step_;
    std::size_t count_ = 0;
    std::size_t pending_ = 0;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
};
