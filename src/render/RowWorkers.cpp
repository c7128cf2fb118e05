// Row bands on the waiting worker threads.
#include "render/RowWorkers.h"

#include "foundation/WorkerThreads.h"

#include <algorithm>
#include <atomic>

void ForEachRowBand(int rowCount, int workers, const std::function<void(int, int)>& band) {
    // With no rows one worker remains, so the band still runs once, as (0, 0).
    workers = std::clamp(workers, 1, std::max(rowCount, 1));
    if (workers == 1) {
        band(0, rowCount);
        return;
    }
    auto bandStart = [&](int i) {
        // The product is 64-bit so that it cannot overflow; 10 rows over 3 workers start at 0, 3
        // and 6.
        return static_cast<int>(static_cast<long long>(rowCount) * i / workers);
    };
    ForEachTask(workers, [&](int i) { band(bandStart(i), bandStart(i + 1)); });
}

void ForEachRowChunk(int rowCount, int workers, int chunkRows,
                     const std::function<void(int, int)>& chunk) {
    chunkRows = std::max(chunkRows, 1);
    const int chunks = (std::max(rowCount, 0) + chunkRows - 1) / chunkRows;
    std::atomic<int> next{0};
    workers = std::clamp(workers, 1, std::max(chunks, 1));
    // One row per worker, so each band is one loop drawing on the shared counter; 10 rows in
    // chunks of 4 give 0-4, 4-8 and 8-10.
    ForEachRowBand(workers, workers, [&](int, int) {
        for (int taken = next++; taken < chunks; taken = next++)
            chunk(taken * chunkRows, std::min((taken + 1) * chunkRows, rowCount));
    });
}
