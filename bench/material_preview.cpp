// The material window's preview and the material nodes' tree pictures, without widgets, one
// thread. The preview draws examples/Marble.mat over a 640 x 480 view into memory as its window
// does; the pictures are those of every node of a 200-node material after it was loaded.
#include "app/MaterialPreview.h"
#include "app/Project.h"
#include "foundation/MemoryStream.h"
#include "materials/AttributeNode.h"
#include "materials/CheckerNode.h"
#include "materials/GradientNode.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/MaterialNodeChannel.h"
#include "materials/NoiseNode.h"
#include "materials/SphericalNode.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Times two jobs on materials: drawing one into a pixel buffer, and updating the tree icons of one
// read from a file. Both start from a new project, get their MaterialCache from
// FindOrLoadMaterialFile, keep setup outside the timed loop and delete the current project at the
// end. The second builds its own tree, saves it to a temporary file and deletes it first, so the
// loop works on nodes that came through loading.
constexpr int kPreviewWidth = 640;
constexpr int kPreviewHeight = 480;

Project* FreshBenchProject() {
    delete GetCurrentProject();
    return CreateProject("Project1");
}

void BM_MarblePreview(benchmark::State& state) {
    FreshBenchProject();
    const String path(BenchScenePath("../../examples/Marble.mat").c_str());
    MaterialCache* marble = FindOrLoadMaterialFile(path, false, false);
    if (!marble) {
        state.SkipWithError("examples/Marble.mat could not be read");
        return;
    }
    MaterialRenderInfo context;
    context.windowCenterX = kPreviewWidth / 2;
    context.windowCenterY = kPreviewHeight / 2;
    // The rect reaches to 640 and 480, so the buffer has one column and one row more than the
    // preview size, 641 x 481 pixels, which keeps those last coordinates inside it.
    std::vector<std::uint32_t> pixels((kPreviewWidth + 1) * (kPreviewHeight + 1));
    PreviewPixels target{pixels.data(), kPreviewWidth + 1, kPreviewWidth + 1, kPreviewHeight + 1};
    const WindowRect rect{0, kPreviewWidth, 0, kPreviewHeight};
    for (auto _ : state) {
        DrawMaterialPreview(*marble, context, 1.0f, rect, target);
        benchmark::DoNotOptimize(pixels.data());
    }
    // One iteration counts as 640 x 480 = 307,200 pixels, without the extra row and column;
    // kIsRate divides the total by the elapsed time.
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPreviewWidth * kPreviewHeight,
                           benchmark::Counter::kIsRate);
    delete GetCurrentProject();
}
BENCHMARK(BM_MarblePreview)->Unit(benchmark::kMillisecond);

// A balanced tree of `count` nodes: combiners of the four kinds over coloured attribute leaves.
MaterialNode* MakeBenchTree(int count, int& made) {
    // Numbers the nodes parent first across the whole recursion. The number must be used before
    // the children are made, since they advance it too; the root of the 200-node tree is 1 and
    // becomes a GradientNode.
    ++made;
    if (count == 1) {
        auto* leaf = new AttributeNode;
        leaf->GetOrCreateChannel()->SetItemKey(made % 3, 1, 255);
        return leaf;
    }
    MaterialNode* combiner = nullptr;
    switch (made % 4) {
    case 0:
        combiner = new CheckerNode;
        break;
    case 1:
        combiner = new GradientNode;
        break;
    case 2:
        combiner = new SphericalNode;
        break;
    default:
        combiner = new NoiseNode;
        break;
    }
    // The node itself takes one of count and the rest is split, the first half getting any odd
    // one: 200 gives 100 and 99, while 2 gives 1 and 0, so there is no second child. count must be
    // at least 1, or the recursion would not end.
    const int first = (count - 1 + 1) / 2;
    const int second = count - 1 - first;
    combiner->AppendChild(MakeBenchTree(first, made));
    if (second > 0)
        combiner->AppendChild(MakeBenchTree(second, made));
    return combiner;
}

void BM_IconsOfALoadedMaterial(benchmark::State& state) {
    Project* project = FreshBenchProject();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "vesk_bench_icons.mat";
    {
        auto* built = new MaterialCache(String(file.c_str()));
        int made = 0;
        built->AppendChild(MakeBenchTree(200, made));
        built->ClearEmbedded();
        built->SetFlags(ObjectFlags::HasFile);
        built->SetModified();
        MemoryStream scratch;
        if (!built->Save(scratch)) {
            state.SkipWithError("the material file could not be written");
            return;
        }
        delete built;
    }
    MaterialCache* loaded = FindOrLoadMaterialFile(String(file.c_str()), true, false);
    // The loaded cache must also be the first child of this project's materials folder, not merely
    // be returned.
    if (!loaded || project->GetMaterialsFolder()->GetFirstChild() != loaded) {
        state.SkipWithError("the material file could not be read");
        return;
    }
    for (auto _ : state)
        loaded->UpdateTreeIcons();
    delete GetCurrentProject();
    std::filesystem::remove(file);
}
BENCHMARK(BM_IconsOfALoadedMaterial)->Unit(benchmark::kMillisecond);

} // namespace
