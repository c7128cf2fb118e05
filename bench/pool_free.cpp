// Freeing a long action: an item of 50k to 800k keys made through the general pool and
// then freed, and as many bare blocks of a key's size taken and given back in the same order.
// Only the freeing is timed; per key (or block) it should cost the same at every length.
#include "animation/ChannelItem.h"
#include "animation/ChannelKey.h"
#include "foundation/MemoryPool.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void FreeActionKeys(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto item = std::make_unique<ChannelItem>();
        // Appended one after another, as a replayed capture keys them.
        ChannelKey* last = nullptr;
        for (int k = 0; k < count; ++k)
            last =
                ChannelKey::Create(*item, last, static_cast<float>(k), static_cast<float>(k % 7));
        state.ResumeTiming();
        item.reset();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void FreeBlocksInTheOrderTaken(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<void*> blocks(count);
    for (auto _ : state) {
        state.PauseTiming();
        for (void*& block : blocks)
            block = SceneObjectAlloc(sizeof(ChannelKey));
        state.ResumeTiming();
        for (void* block : blocks)
            SceneObjectFree(block);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

// Beyond 200k keys the blocks outgrow the processor's caches; the cost per key then stays put.
void Lengths(benchmark::internal::Benchmark* benchmark) {
    for (int count : {50'000, 100'000, 200'000, 800'000})
        benchmark->Arg(count);
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(FreeActionKeys)->Apply(Lengths);
BENCHMARK(FreeBlocksInTheOrderTaken)->Apply(Lengths);

} // namespace
