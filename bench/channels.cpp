// Evaluation and keying speed of keyed values: many items of many spline keys, read at
// sequential, repeated and random times, and keys set at rising frames.
#include "animation/ChannelItem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kItems = 10000;
constexpr int kKeysPerItem = 200;
constexpr float kLastFrame = kKeysPerItem * 5;

// Items of spline keys every 5 frames with values that bend every segment.
std::vector<ChannelItem*>& Items() {
    static std::vector<ChannelItem*> items = [] {
        std::vector<ChannelItem*> made;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-100, 100);
        for (int i = 0; i < kItems; ++i) {
            ChannelItem* item = new ChannelItem;
            for (int k = 0; k < kKeysPerItem; ++k)
                item->SetKey(1 + k * 5.0f, value(random));
            made.push_back(item);
        }
        // Segments are flattened on first use; the timings are of evaluation after that.
        for (ChannelItem* item : made)
            for (float t = 1; t < kLastFrame; t += 1)
                item->GetValueAt(t);
        return made;
    }();
    return items;
}

void Evaluate(benchmark::State& state, const std::vector<float>& times) {
    std::vector<ChannelItem*>& items = Items();
    std::size_t next = 0;
    float sum = 0;
    for (auto _ : state) {
        float time = times[next];
        next = next + 1 == times.size() ? 0 : next + 1;
        for (ChannelItem* item : items)
            sum += item->GetValueAt(time);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kItems);
}

void GetValueAtSequential(benchmark::State& state) {
    std::vector<float> times;
    for (float t = 1; t < kLastFrame; t += 0.5f)
        times.push_back(t);
    Evaluate(state, times);
}

void GetValueAtRepeated(benchmark::State& state) {
    Evaluate(state, {123.25f});
}

void GetValueAtRandom(benchmark::State& state) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> time(1, kLastFrame);
    std::vector<float> times(4096);
    for (float& t : times)
        t = time(random);
    Evaluate(state, times);
}

void SetKeyRising(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<ChannelItem> item(new ChannelItem);
        for (int k = 0; k < kKeysPerItem; ++k)
            item->SetKey(1 + k * 5.0f, static_cast<float>(k % 7));
        benchmark::DoNotOptimize(item->lastKey);
    }
    state.SetItemsProcessed(state.iterations() * kKeysPerItem);
}

} // namespace

BENCHMARK(GetValueAtSequential);
BENCHMARK(GetValueAtRepeated);
BENCHMARK(GetValueAtRandom);
BENCHMARK(SetKeyRising);
