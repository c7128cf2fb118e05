// The wavefront of tiles: every tile once, each after the tile above it and the one on its left,
// and the last strip's report of each band after that band's tiles, on any number of workers.
#include "render/TileWavefront.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

TEST(TileWavefront, EachTileRunsOnceAfterTheTilesAboveAndOnItsLeft) {
    const struct {
        int bands, strips, workers;
    } cases[] = {{1, 1, 1}, {7, 1, 3}, {1, 9, 8}, {13, 5, 1}, {13, 5, 3}, {40, 24, 8}, {3, 30, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bands) + " bands, " + std::to_string(c.strips) + " strips, " +
                     std::to_string(c.workers) + " workers");
        const int count = c.bands * c.strips;
        // Plain ints, written by the tiles: the wavefront must make them visible (ThreadSanitizer
        // sees any that it does not).
        std::unique_ptr<int[]> runs(new int[std::size_t(count)]());
        std::unique_ptr<std::atomic<int>[]> reported(new std::atomic<int>[std::size_t(c.bands)]);
        for (int b = 0; b < c.bands; ++b)
            reported[std::size_t(b)] = 0;
        std::atomic<int> outOfOrder{0};
        auto at = [&](int band, int strip) -> int& {
            return runs[std::size_t(band) * std::size_t(c.strips) + std::size_t(strip)];
        };
        ForEachWavefrontTile(
            c.bands, c.strips, c.workers,
            [&](int band, int strip) {
                if ((band > 0 && at(band - 1, strip) != 1) ||
                    (strip > 0 && at(band, strip - 1) != 1))
                    ++outOfOrder;
                ++at(band, strip);
            },
            [&](int band) {
                for (int b = 0; b <= band; ++b)
                    for (int s = 0; s < c.strips; ++s)
                        if (at(b, s) != 1)
                            ++outOfOrder;
                ++reported[std::size_t(band)];
            });
        EXPECT_EQ(outOfOrder.load(), 0);
        for (int b = 0; b < c.bands; ++b) {
            EXPECT_EQ(reported[std::size_t(b)].load(), 1) << "band " << b;
            for (int s = 0; s < c.strips; ++s)
                EXPECT_EQ(at(b, s), 1) << "tile " << b << ", " << s;
        }
    }
}
