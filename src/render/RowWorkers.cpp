// Row bands and row wavefronts on worker threads.
#include "render/RowWorkers.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Runs `work` on the calling thread and on up to `workers` - 1 more, and waits for them all.
template <typename Work> void RunOnWorkers(int workers, const Work& work) {
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // the threads already started and this one share the work
        }
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace

void ForEachRowBand(int rowCount, int workers, const std::function<void(int, int)>& band) {
    workers = std::clamp(workers, 1, std::max(rowCount, 1));
    if (workers == 1) {
        band(0, rowCount);
        return;
    }
    auto bandStart = [&](int i) {
        return static_cast<int>(static_cast<long long>(rowCount) * i / workers);
    };
    std::vector<std::thread> threads;
    int doneHere = 0;
    for (int i = 1; i < workers; ++i) {
        try {
            threads.emplace_back(band, bandStart(i), bandStart(i + 1));
        } catch (const std::system_error&) {
            // No more threads to be had: the remaining bands run here.
            doneHere = i;
            break;
        }
    }
    band(0, bandStart(1));
    if (doneHere)
        band(bandStart(doneHere), rowCount);
    for (std::thread& thread : threads)
        thread.join();
}

void ForEachRowWavefront(int rowCount, int columnCount, int blockColumns, int workers,
                         const std::function<void(int, int, int)>& cells) {
    if (rowCount <= 0 || columnCount <= 0)
        return;
    blockColumns = std::max(blockColumns, 1);
    workers = std::clamp(workers, 1, rowCount);
    if (workers == 1) {
        for (int row = 0; row < rowCount; ++row)
            for (int first = 0; first < columnCount; first += blockColumns)
                cells(row, first, std::min(first + blockColumns, columnCount));
        return;
    }
    // The columns each row has finished. A row's worker publishes them with release and the
    // worker of the row below reads them with acquire, so every write a finished block made
    // is seen by the blocks below it. Rows are taken in order, so the row a worker waits for
    // is always held by a running worker, itself waiting only on rows above.
    const auto finished = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(rowCount));
    std::atomic<int> nextRow{0};
    RunOnWorkers(workers, [&] {
        for (int row = nextRow.fetch_add(1, std::memory_order_relaxed); row < rowCount;
             row = nextRow.fetch_add(1, std::memory_order_relaxed)) {
            for (int first = 0; first < columnCount; first += blockColumns) {
                const int end = std::min(first + blockColumns, columnCount);
                if (row > 0) {
                    std::atomic<int>& above = finished[static_cast<std::size_t>(row - 1)];
                    for (int seen = above.load(std::memory_order_acquire); seen < end;
                         seen = above.load(std::memory_order_acquire))
                        above.wait(seen, std::memory_order_acquire);
                }
                cells(row, first, end);
                std::atomic<int>& own = finished[static_cast<std::size_t>(row)];
                own.store(end, std::memory_order_release);
                own.notify_all();
            }
        }
    });
}
