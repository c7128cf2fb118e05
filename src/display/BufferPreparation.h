// Execute buffers handed from a display list, as it closes them, to a drawing thread of its
// device, which snaps and sorts each to the bands while the list goes on filling: the run that
// follows then only draws. Shared by the list and the device, since either may go first.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

struct KeptPreparation;

// One execute buffer as the device runs it: vertices from the start of the data, then the
// instructions.
struct ExecuteData {
    const std::uint8_t* data;
    std::size_t size;
    std::uint32_t vertexCount;
    std::uint32_t instructionOffset;
    std::uint32_t instructionLength;
    // Where the buffer's owner keeps its preparation for the runs that follow (null: nowhere);
    // the device fills it when it does not fit the run's bands.
    KeptPreparation* kept = nullptr;

    bool operator==(const ExecuteData&) const = default;
};

// Where a prepared buffer's snapped vertices and band streams lie in the device's stores.
struct PreparedBuffer {
    ExecuteData buffer;
    std::size_t store;
    std::size_t firstVertex;
    std::size_t firstSpan;
};

class BufferPreparation {
public:
    // Prepares `buffer` into the store of drawing thread `thread`.
    using Prepare = std::function<PreparedBuffer(std::size_t thread, const ExecuteData& buffer)>;

    // For a run in `bands` bands of a picture `height` rows high.
    BufferPreparation(std::size_t bands, int height);
    BufferPreparation(const BufferPreparation&) = delete;
    BufferPreparation& operator=(const BufferPreparation&) = delete;

    // The list's thread: a closed buffer, which must not change while the preparation lasts.
    // Ignored once the preparation is closed.
    void Submit(const ExecuteData& buffer);
    // The list is going away: buffers not taken are dropped, and this returns once no thread
    // reads one of its buffers.
    void Abandon();

    // The device's threads: takes and prepares buffers until the preparation is closed and
    // none is left, or abandoned, sleeping while it waits for more.
    void Work(std::size_t thread, const Prepare& prepare);
    // No more buffers are taken in: Work returns once the ones handed in are prepared.
    void Close();
    // The device's own thread, after Close and its own share of Work: returns once no thread
    // prepares a buffer any more.
    void WaitIdle();
    // What each of the device's threads does once its Work has returned: `next` (null: nothing),
    // posted once. The drawing that follows a preparation starts on threads already awake.
    void Then(std::function<void(std::size_t)> next);
    // The device's threads, after Work: waits for Then and runs what it posted.
    void RunThen(std::size_t thread);

    // Once every Work has returned: the buffers prepared; the device adds those it prepares
    // itself.
    std::vector<PreparedBuffer>& Prepared() { return prepared_; }
    bool Fits(std::size_t bands, int height) const { return bands == bands_ && height == height_; }
    std::size_t Bands() const { return bands_; }
    const std::vector<int>& BandOfRow() const { return bandOfRow_; }

private:
    const std::size_t bands_;
    const int height_;
    // Each row's band, as the run draws them.
    std::vector<int> bandOfRow_;

    std::mutex lock_;
    // What the threads poll for a moment before they sleep, outside the lock: buffers handed
    // in, the preparation closed and the drawing posted. Only hints: what they count is read
    // under the lock.
    std::atomic<std::size_t> handedInCount_{0};
    std::atomic<bool> closedHint_{false};
    std::atomic<bool> postedHint_{false};
    std::condition_variable ready_;
    std::condition_variable idle_;
    std::condition_variable posted_;
    std::vector<ExecuteData> handedIn_;
    std::size_t next_ = 0;
    // Threads preparing a buffer, and threads asleep waiting for one.
    int busy_ = 0;
    int sleeping_ = 0;
    bool closed_ = false;
    bool abandoned_ = false;
    std::function<void(std::size_t)> then_;
    bool thenPosted_ = false;
    std::vector<PreparedBuffer> prepared_;
};

// The first row of band `band` of `bands` over `height` rows.
inline int BandFirstRow(int height, std::size_t band, std::size_t bands) {
    return static_cast<int>(static_cast<std::int64_t>(height) * static_cast<std::int64_t>(band) /
                            static_cast<std::int64_t>(bands));
}
