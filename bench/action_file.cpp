// Reading and writing an action of 1,000,000 keys: 50 bones, each with its ten skeletal items
// keyed at 2,000 frames, spline, linear and hold keys in turn. Reading parses the action file
// from memory into a cache; writing saves the modified cache to its own file on disk.
#include "animation/ActionCache.h"
#include "foundation/MemoryStream.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Multiplied together these give the million keys. kKeysPerItem is also the frame count written to
// the header and the number the read benchmark checks afterwards, so changing it keeps all three
// in step.
constexpr int kBones = 50;
constexpr int kItems = 10;
constexpr int kKeysPerItem = 2000;
constexpr const char* kItemNames[kItems] = {"X-Translate", "Y-Translate", "Z-Translate", "X-Scale",
                                            "Y-Scale",     "Z-Scale",     "X-Orient",    "Y-Orient",
                                            "Z-Orient",    "Roll"};
constexpr const char* kKeyFlags[3] = {"33554432", "16777216", "8388608"};

void Append(std::string& text, const std::string& line) {
    text += line;
    text += "\r\n";
}

// The action file in the writer's form.
std::string LargeActionFile() {
    // Builds the whole text in memory by nesting bones, items and keys. Append ends each line with
    // a carriage return and a line feed.
    std::string text;
    Append(text, "[ACTIONFILE]");
    Append(text, "Frames=" + std::to_string(kKeysPerItem));
    Append(text, "HasStride=FALSE");
    Append(text, "ScaleAction=FALSE");
    for (int bone = 0; bone < kBones; ++bone) {
        Append(text, "[SKELETALCHANNEL]");
        Append(text, "BoneDirection=0 0 1");
        Append(text, "RollDirection=0 1 0");
        Append(text, "ParentBoneDir=0 0 1");
        Append(text, "ParentRollDir=0 1 0");
        Append(text, "StopChain=FALSE");
        Append(text, "Name=Bone" + std::to_string(bone + 1));
        for (int item = 0; item < kItems; ++item) {
            Append(text, "[CHANNELITEM]");
            Append(text, std::string("Name=") + kItemNames[item]);
            Append(text, "[SPLINE]");
            Append(text, "CPs=" + std::to_string(kKeysPerItem));
            for (int key = 0; key < kKeysPerItem; ++key) {
                Append(text, kKeyFlags[key % 3]);
                // Frames count from 1, so the last key lands on the frame count given in the
                // header. Values stay within 0 to 359 and differ between items: key 10 of item 3
                // gives (370 + 3) % 360, the line "11 13".
                Append(text,
                       std::to_string(key + 1) + " " + std::to_string((key * 37 + item) % 360));
            }
            Append(text, "[ENDSPLINE]");
            Append(text, "[ENDCHANNELITEM]");
        }
        Append(text, "[ENDSKELETALCHANNEL]");
    }
    Append(text, "[ENDACTIONFILE]");
    return text;
}

const std::string& ActionText() {
    // Built on the first call and kept. Both benchmarks call this before their loops, so
    // generating the text is not timed.
    static const std::string text = LargeActionFile();
    return text;
}

// Returns a cache that the caller must delete, or null if parsing fails. The keys come from text;
// path is only the name set on the cache.
ActionCache* ReadAction(const std::string& text, const std::string& path) {
    MemoryStream stream;
    stream.SetText(text.data(), text.size(), VeskStream::kRead);
    stream.Open(VeskStream::kRead);
    ActionCache* cache = new ActionCache;
    cache->SetName(path.c_str());
    cache->ClearEmbedded();
    if (!cache->ReadActionFile(stream)) {
        delete cache;
        return nullptr;
    }
    cache->UpdateStride();
    return cache;
}

void BM_ReadActionFile(benchmark::State& state) {
    const std::string& text = ActionText();
    for (auto _ : state) {
        ActionCache* cache = ReadAction(text, "/nowhere/Large.act");
        // The frame count must match too, so a read that reports success with another length is
        // not timed as a good one.
        if (!cache || cache->frameCount != kKeysPerItem) {
            state.SkipWithError("the action did not load whole");
            delete cache;
            // SkipWithError does not leave the loop by itself. The delete before this also covers
            // a null cache.
            break;
        }
        // Freeing a million keys is the pool's cost, not the reader's.
        state.PauseTiming();
        delete cache;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadActionFile)->Unit(benchmark::kMillisecond);

void BM_WriteActionFile(benchmark::State& state) {
    char pattern[] = "/tmp/vesk-bench-XXXXXX";
    // mkdtemp writes the folder's real name over the X's, so pattern has to be a writable array.
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    const std::string path = (folder / "Large.act").string();
    ActionCache* cache = ReadAction(ActionText(), path);
    if (!cache) {
        state.SkipWithError("the action did not load");
        return;
    }
    std::uintmax_t written = 0;
    for (auto _ : state) {
        // Marked again on each pass, so every save starts from a modified cache.
        cache->SetModified();
        MemoryStream parent;
        if (!cache->Save(parent)) {
            state.SkipWithError("the action file was not written");
            break;
        }
        // Replaced on each pass, not summed, because the total below multiplies one file's size by
        // the iterations.
        written = std::filesystem::file_size(path);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(written));
    // A failed save breaks out to here as well, so the cache and the scratch folder are still
    // removed.
    delete cache;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteActionFile)->Unit(benchmark::kMillisecond);

} // namespace
