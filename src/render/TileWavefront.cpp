// The wavefront of tiles on the waiting worker threads.
#include "render/TileWavefront.h"

#include "foundation/PollBriefly.h"
#include "foundation/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

namespace {

// How long a worker with no ready tile polls before it sleeps: a tile takes some microseconds.
constexpr std::chrono::microseconds kWavefrontSpin{100};

struct WavefrontStrip {
    // Bands finished, published with release once the tile's writes are done.
    std::atomic<int> bandsDone{0};
    // Whether a worker holds the strip's next tile.
    std::atomic<bool> taken{false};
};

} // namespace

void ForEachWavefrontTile(int bands, int strips, int workers,
                          const std::function<void(int, int)>& tile,
                          const std::function<void(int)>& lastStripDone) {
    if (bands <= 0 || strips <= 0)
        return;
    const std::unique_ptr<WavefrontStrip[]> state(new WavefrontStrip[std::size_t(strips)]);
    // Counts finished tiles, for the workers that wait for one to become ready.
    std::atomic<int> finished{0};
    const int total = bands * strips;

    // Whether strip `s` has a next tile whose neighbour on the left is finished.
    auto ready = [&](int s) {
        const int band = state[std::size_t(s)].bandsDone.load(std::memory_order_acquire);
        return band < bands && (s == 0 || state[std::size_t(s) - 1].bandsDone.load(
                                              std::memory_order_acquire) > band);
    };
    // The strip of the ready tile nearest the top left, not taken; -1 when none is ready.
    auto nearestReady = [&] {
        int best = -1, bestDiagonal = 0;
        for (int s = 0; s < strips; ++s) {
            if (state[std::size_t(s)].taken.load(std::memory_order_relaxed) || !ready(s))
                continue;
            const int diagonal =
                state[std::size_t(s)].bandsDone.load(std::memory_order_relaxed) + s;
            if (best < 0 || diagonal < bestDiagonal) {
                best = s;
                bestDiagonal = diagonal;
            }
        }
        return best;
    };

    ForEachTask(std::clamp(workers, 1, std::min(total, strips)), [&](int) {
        for (;;) {
            const int seen = finished.load(std::memory_order_acquire);
            if (seen == total)
                return;
            const int s = nearestReady();
            if (s < 0) {
                auto changed = [&] { return finished.load(std::memory_order_acquire) != seen; };
                if (!PollBriefly(changed, kWavefrontSpin))
                    finished.wait(seen, std::memory_order_acquire);
                continue;
            }
            if (state[std::size_t(s)].taken.exchange(true, std::memory_order_acquire))
                continue;
            // Another worker may have run the tile between the look and the taking.
            if (!ready(s)) {
                state[std::size_t(s)].taken.store(false, std::memory_order_release);
                continue;
            }
            WavefrontStrip& strip = state[std::size_t(s)];
            // Taken, the strip's count moves only here: the band read before is still its next.
            const int band = strip.bandsDone.load(std::memory_order_acquire);
            tile(band, s);
            strip.bandsDone.store(band + 1, std::memory_order_release);
            strip.taken.store(false, std::memory_order_release);
            finished.fetch_add(1, std::memory_order_acq_rel);
            finished.notify_all();
            if (s == strips - 1 && lastStripDone)
                lastStripDone(band);
        }
    });
}
