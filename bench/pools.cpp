// One million mixed allocations and frees of small records through the general pool, against
// the runtime library's malloc and free, on the same seeded sequence of operations.
#include "foundation/MemoryPool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kOperations = 1'000'000;

// One operation: a draw that picks the slot it touches and, when the slot is empty, the size to
// allocate there. About half of the slots hold a live block at any time.
struct Operation {
    unsigned draw;
    unsigned size;
};

// Sizes 8..512, mostly small as model records and strings are.
const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations = [] {
        std::mt19937 random(2024);
        std::vector<Operation> list(kOperations);
        for (Operation& op : list) {
            op.draw = static_cast<unsigned>(random());
            unsigned kind = random() % 10;
            unsigned low = kind < 6 ? 8 : kind < 9 ? 64 : 256;
            unsigned high = kind < 6 ? 64 : kind < 9 ? 256 : 512;
            op.size = low + random() % (high - low + 1);
        }
        return list;
    }();
    return operations;
}

template <void* (*Alloc)(std::size_t), void (*Free)(void*)> void RunMix(benchmark::State& state) {
    const std::vector<Operation>& operations = Operations();
    const auto slotCount = static_cast<unsigned>(state.range(0));
    std::vector<char*> slots(slotCount, nullptr);
    for (auto _ : state) {
        for (const Operation& op : operations) {
            char*& slot = slots[op.draw % slotCount];
            if (slot) {
                Free(slot);
                slot = nullptr;
            } else {
                slot = static_cast<char*>(Alloc(op.size));
                slot[0] = 1;
            }
        }
        for (char*& slot : slots) {
            Free(slot);
            slot = nullptr;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}

void* Malloc(std::size_t size) {
    return std::malloc(size);
}

void BM_GeneralPool(benchmark::State& state) {
    RunMix<GeneralAlloc, GeneralFree>(state);
}
void BM_Malloc(benchmark::State& state) {
    RunMix<Malloc, std::free>(state);
}

// Working sets of about 32, 256 and 1024 live blocks.
BENCHMARK(BM_GeneralPool)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Malloc)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

} // namespace
