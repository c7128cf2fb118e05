// The frame-buffer resolve of a 1920 x 1080 frame that something covers everywhere, a fifth of
// its pixels edges with three fragments each, on one worker and on all. "ns_per_pixel" is the
// resolve's time per pixel; "held_MB" what the tiles, fragments, image and alpha plane hold at
// the end, against "budget_MB" (64 MB plus 32 bytes per fragment).
#include "images/DibBlock.h"
#include "render/FragmentBlock.h"
#include "render/FrameBuffer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// Returns the number of fragments made.
long FillFrame(FrameBuffer& buffer, FragmentBlock& fragments) {
    buffer.SetRegion(0, 0, kWidth - 1, kHeight - 1, false);
    buffer.backgroundColor = {10, 20, 30, 0};
    constexpr CoverageMask kMasks[3] = {0x000000FF, 0x0000FF00, kFullCoverage};
    long made = 0;
    std::uint32_t hash = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            hash = hash * 1664525u + 1013904223u;
            const bool edge = (hash >> 16) % 5 == 0;
            buffer.SetDepthAndId(x, y, -10, 1 + static_cast<std::uint32_t>(x / 16), edge);
            const std::uint32_t colour = PackColor(x & 2047, y & 2047, (x ^ y) & 1023);
            for (int k = 0; k < (edge ? 3 : 1); ++k) {
                const FragmentTemplate sample{colour + static_cast<std::uint32_t>(k * 64),
                                              static_cast<std::uint8_t>(edge ? 200 : 255)};
                buffer.AddSample({x + 0.5f, y + 0.5f, -10.0f - k}, sample,
                                 edge ? kMasks[k] : kFullCoverage, nullptr, fragments);
                made += edge;
            }
        }
    return made;
}

void Resolve(benchmark::State& state, bool dither) {
    const int workers = static_cast<int>(state.range(0));
    long fragmentCount = 0;
    double heldBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto buffer = std::make_unique<FrameBuffer>();
        auto fragments = std::make_unique<FragmentBlock>();
        fragmentCount = FillFrame(*buffer, *fragments);
        state.ResumeTiming();
        if (!buffer->Resolve(true, nullptr, dither, false, workers))
            state.SkipWithError("resolve failed");
        state.PauseTiming();
        heldBytes = static_cast<double>(buffer->TileBytes() + fragments->BytesHeld() + 40 +
                                        buffer->Image()->header.imageSize) +
                    static_cast<double>(kWidth) * kHeight;
        // Releasing the frame is not part of the resolve.
        fragments.reset();
        buffer.reset();
        state.ResumeTiming();
    }
    const double pixels = static_cast<double>(kWidth) * kHeight;
    state.counters["ns_per_pixel"] = benchmark::Counter(
        pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["fragments"] = static_cast<double>(fragmentCount);
    state.counters["held_MB"] = heldBytes / (1 << 20);
    state.counters["budget_MB"] = 64 + 32.0 * static_cast<double>(fragmentCount) / (1 << 20);
}

void BM_ResolvePlain(benchmark::State& state) {
    Resolve(state, false);
}
void BM_ResolveDithered(benchmark::State& state) {
    Resolve(state, true);
}

const int kAllWorkers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

BENCHMARK(BM_ResolvePlain)->Arg(1)->Arg(kAllWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResolveDithered)
    ->Arg(1)
    ->Arg(kAllWorkers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
