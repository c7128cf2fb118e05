// Row bands on worker threads.
#include "render/RowWorkers.h"

#include <algorithm>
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
