// Reading a dope-sheet file of 1,000 to 16,000 entries from memory into a cache, entries
// chained in frame order at the end; deleting such a cache, entry by entry. Sheets of 32,000 to
// 256,000 entries fill hundreds to thousands of pool chunks: their load should still grow
// linearly with its size, in the same pool memory.
#include "animation/DopeSheet.h"
#include "foundation/MemoryPool.h"
#include "foundation/MemoryStream.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <string>

namespace {

// Frames are 16-bit: a longer sheet starts again at frame 1.
constexpr int kLastFrame = 32767;

int FrameOf(int entry) {
    return (entry - 1) % kLastFrame + 1;
}

std::string DopeSheetFile(int entries) {
    std::string text = "[DOPESHEETFILE]\r\n";
    for (int entry = 1; entry <= entries; ++entry) {
        text += "[DOPEFRAME]\r\nName=";
        text += entry % 2 ? "Open" : "Shut";
        text += "\r\nFrame=";
        text += std::to_string(FrameOf(entry));
        text += "\r\n[ENDDOPEFRAME]\r\n";
    }
    return text + "[ENDDOPESHEETFILE]\r\n";
}

// The cache read from `text`, entries chained; null when it did not load whole.
DopeSheetCache* ReadDopeSheet(const std::string& text, int entries) {
    MemoryStream stream;
    stream.SetText(text.data(), text.size(), VeskStream::kRead);
    stream.Open(VeskStream::kRead);
    DopeSheetCache* cache = new DopeSheetCache;
    cache->SetName("/nowhere/Long.dps");
    cache->ClearEmbedded();
    const bool read = cache->ReadDopeSheetFile(stream);
    cache->ResetEvaluation();
    cache->UpdateFrameCount();
    if (read && cache->frameCount == std::min(entries, kLastFrame))
        return cache;
    delete cache;
    return nullptr;
}

void Lengths(benchmark::internal::Benchmark* benchmark) {
    for (int entries : {1000, 2000, 4000, 8000, 16000})
        benchmark->Arg(entries)->Unit(benchmark::kMillisecond);
}

void BM_ReadDopeSheetFile(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::string text = DopeSheetFile(entries);
    for (auto _ : state) {
        DopeSheetCache* cache = ReadDopeSheet(text, entries);
        if (!cache) {
            state.SkipWithError("the dope sheet did not load whole");
            break;
        }
        // Deleting the entries is not the reader's cost.
        state.PauseTiming();
        delete cache;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadDopeSheetFile)->Apply(Lengths);

void BM_DeleteDopeSheet(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::string text = DopeSheetFile(entries);
    for (auto _ : state) {
        state.PauseTiming();
        DopeSheetCache* cache = ReadDopeSheet(text, entries);
        state.ResumeTiming();
        if (!cache) {
            state.SkipWithError("the dope sheet did not load whole");
            break;
        }
        delete cache;
    }
}
BENCHMARK(BM_DeleteDopeSheet)->Apply(Lengths);

// Each doubling should about double the time, the cost of an entry (time_per_entry) staying
// put. pools_MB is the pool memory the loaded sheet holds; maxrss_MB the process's peak so far,
// which the longest sheet, run last, sets.
void BM_ReadLongDopeSheetFile(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::string text = DopeSheetFile(entries);
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = GetPoolTotal();
        DopeSheetCache* cache = ReadDopeSheet(text, entries);
        if (!cache) {
            state.SkipWithError("the dope sheet did not load whole");
            break;
        }
        state.PauseTiming();
        held = std::max(held, GetPoolTotal() - before);
        delete cache;
        state.ResumeTiming();
    }
    state.counters["time_per_entry"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * entries,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pools_MB"] = static_cast<double>(held) / (1 << 20);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_ReadLongDopeSheetFile)
    ->Arg(32000)
    ->Arg(64000)
    ->Arg(128000)
    ->Arg(256000)
    ->Unit(benchmark::kMillisecond);

} // namespace
