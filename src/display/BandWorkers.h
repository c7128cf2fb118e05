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
    // Stops the threads and waits for them.
    ~BandWorkers();

    // Runs `step` for 0 .. count - 1, each on a thread of its own (0 on the calling one), and
    // returns when every one has returned. Threads are started the first time they are needed.
    // Everything the caller wrote before is seen by the steps, and everything the steps wrote
    // is seen by the caller after: the hand-over goes through the lock. One thread at a time
    // runs, as one thread at a time uses the device.
    void Run(std::size_t count, const std::function<void(std::size_t)>& step);

private:
    void Work(std::size_t index);

    std::vector<std::thread> threads_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    const std::function<void(std::size_t)>* step_ = nullptr;
    std::size_t count_ = 0;
    std::size_t pending_ = 0;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
};
