// Reading a dope-sheet file of 1,000 to 16,000 entries from memory into a cache, entries
// chained in frame order at the end; deleting such a cache, entry by entry.
#include "animation/DopeSheet.h"
#include "foundation/MemoryStream.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string DopeSheetFile(int entries) {
    std::string text = "[DOPESHEETFILE]\r\n";
    for (int entry = 1; entry <= entries; ++entry) {
        text += "[DOPEFRAME]\r\nName=";
        text += entry % 2 ? "Open" : "Shut";
        text += "\r\nFrame=";
        text += std::to_string(entry);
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
    if (read && cache->frameCount == entries)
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

} // namespace
