// Lattice noise and the shading of material trees at a point, one thread. Each benchmark runs
// over a fixed list of 1024 points; times are per point. The "allocations" counter is the number
// of heap and pool allocations made while shading, per point (it should read 0).
#include "foundation/MemoryPool.h"
#include "materials/AttributeNode.h"
#include "materials/CheckerNode.h"
#include "materials/GradientNode.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialNodeChannel.h"
#include "materials/Noise.h"
#include "materials/SphericalNode.h"
#include "materials/TurbulenceNode.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

// Measures noise functions and material shading over one shared list of points, and counts heap
// use on the way. The replaced operator new adds to this counter, and ShadePoints reads it before
// and after its loop to get the allocations of shading alone. The shading benchmarks differ only
// in the tree they build under a MaterialCache before handing it to ShadePoints.
std::atomic<long> heapAllocations{0};

} // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for a size of 0, so at least one byte is asked for and null can only
    // mean failure.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

// Blocks come from malloc in the operator new above, so both forms of delete must give them back
// with free.
[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

constexpr int kPoints = 1024;

// Built once, on the first call, from a fixed seed, so all benchmarks in a run share the same
// points, with coordinates from -60 to 60.
const std::vector<Vec3>& Points() {
    static const std::vector<Vec3> points = [] {
        std::mt19937 random(25);
        std::uniform_real_distribution<float> coordinate(-60, 60);
        std::vector<Vec3> list(kPoints);
        for (Vec3& p : list)
            p = Vec3(coordinate(random), coordinate(random), coordinate(random));
        return list;
    }();
    return points;
}

void BM_Noise3(benchmark::State& state) {
    const std::vector<Vec3>& points = Points();
    for (auto _ : state)
        for (const Vec3& p : points)
            benchmark::DoNotOptimize(Noise3(p));
    // An iteration covers all 1024 points, so the cost of one point shows in the items rate, not
    // in the iteration time.
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Noise3);

void BM_NoiseSumVector(benchmark::State& state) {
    const std::vector<Vec3>& points = Points();
    Vec3 out;
    for (auto _ : state)
        for (const Vec3& p : points) {
            NoiseSumVector(p, out, 1);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_NoiseSumVector);

// Sets two items at frame 1: the given one, and item 3 at a quarter of the value, so Leaf(0, 200)
// also sets item 3 to 50. The first call creates the channel that the second relies on.
AttributeNode* Leaf(int item, float value) {
    auto* node = new AttributeNode;
    node->GetOrCreateChannel()->SetItemKey(item, 1, value);
    node->GetChannel()->SetItemKey(3, 1, value / 4);
    return node;
}

// Shades the cache's root at every point, after bringing the tree to frame 1.
void ShadePoints(benchmark::State& state, MaterialCache& cache) {
    const std::vector<Vec3>& points = Points();
    cache.AnimateForShading(1);
    MaterialNode* root = cache.GetRootNode();
    // Read after Points() and AnimateForShading, so that building the list and preparing the tree
    // are not counted as shading.
    long heapBefore = heapAllocations.load();
    std::size_t poolBefore = GetPoolTotal();
    for (auto _ : state)
        for (const Vec3& p : points) {
            SurfaceAttributes out;
            root->Shade(p, 0.7f, out, 1, 1);
            benchmark::DoNotOptimize(out);
        }
    // Taken before the counters are filled in, because inserting into state.counters can itself
    // allocate.
    long allocations = heapAllocations.load() - heapBefore;
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kPoints));
    // Pool growth is reported apart from the heap count, as a total over the run and not per
    // point.
    state.counters["pool_growth"] = static_cast<double>(GetPoolTotal() - poolBefore);
}

void BM_ShadeAttributeRoot(benchmark::State& state) {
    MaterialCache cache;
    cache.AppendChild(Leaf(0, 200));
    ShadePoints(state, cache);
}
BENCHMARK(BM_ShadeAttributeRoot);

void BM_ShadeCheckerWithTurbulence(benchmark::State& state) {
    MaterialCache cache;
    auto* checker = new CheckerNode;
    cache.AppendChild(checker);
    checker->AppendChild(Leaf(0, 255));
    checker->AppendChild(Leaf(1, 255));
    checker->AddTurbulence();
    ShadePoints(state, cache);
}
BENCHMARK(BM_ShadeCheckerWithTurbulence);

// Seven nodes: the checker, two combiners below it and two leaves below each of those.
void BM_ShadeThreeLevels(benchmark::State& state) {
    MaterialCache cache;
    auto* checker = new CheckerNode;
    cache.AppendChild(checker);
    auto* gradient = new GradientNode;
    auto* spherical = new SphericalNode;
    checker->AppendChild(gradient);
    checker->AppendChild(spherical);
    gradient->AppendChild(Leaf(0, 255));
    gradient->AppendChild(Leaf(1, 255));
    spherical->AppendChild(Leaf(2, 255));
    spherical->AppendChild(Leaf(7, 50));
    ShadePoints(state, cache);
}
BENCHMARK(BM_ShadeThreeLevels);

} // namespace
