// Row bands on worker threads.
#include "render/RowWorkers.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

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

void ForEachRowChunk(int rowCount, int workers, int chunkRows,
                     const std::function<void(int, int)>& chunk) {
    chunkRows = std::max(chunkRows, 1);
    const int chunks = (std::max(rowCount, 0) + chunkRows - 1) / chunkRows;
    std::atomic<int> next{0};
    workers = std::clamp(workers, 1, std::max(chunks, 1));
    ForEachRowBand(workers, workers, [&](int, int) {
        for (int taken = next++; taken < chunks; taken = next++)
            chunk(taken * chunkRows, std::min((taken + 1) * chunkRows, rowCount));
    });
}
