// Reading and writing the grid models: 100,000 control points (200 row splines of 250 points
// and 250 column splines stacked on them, 49,551 patches) and 900,000 (600 rows of 750, 448,651
// patches), each with two segments and a group. Reading parses the model file from memory and
// runs the after-load step; deleting frees a model read; opening does what `vesk --print` does
// with the file on disk: reads it into a new project, counts what the model holds and deletes
// the project; writing formats the whole model into memory.
#include "support/BenchScenes.h"
#include "support/GridModel.h"

#include "app/CommandLineDocument.h"
#include "app/Project.h"
#include "foundation/MemoryStream.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

void GridSizes(benchmark::internal::Benchmark* benchmark) {
    for (GridModelSize size : {kGridModel100k, kGridModel900k})
        benchmark->Args({size.rows, size.columns});
}

GridModelSize SizeOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

const std::string& ModelText(GridModelSize size) {
    static std::map<int, std::string> texts;
    std::string& text = texts[size.ControlPoints()];
    if (text.empty())
        text = GridModelFile(size);
    return text;
}

// The model file on disk, written once per run; empty when it cannot be written.
std::string ModelFilePath(GridModelSize size) {
    const std::string path =
        BenchOutputPath("Grid" + std::to_string(size.ControlPoints()) + ".mdl");
    const std::string& text = ModelText(size);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return {};
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written ? path : std::string();
}

FigureCache* ReadModel(const std::string& text) {
    MemoryStream stream;
    stream.SetText(text.data(), text.size(), VeskStream::kRead);
    stream.Open(VeskStream::kRead);
    FigureCache* model = new FigureCache;
    model->SetName("Grid.mdl");
    model->ClearEmbedded();
    if (!model->ReadModelFile(stream)) {
        delete model;
        return nullptr;
    }
    model->FinishLoad();
    return model;
}

void BM_ReadModelFile(benchmark::State& state) {
    const GridModelSize size = SizeOf(state);
    const std::string& text = ModelText(size);
    for (auto _ : state) {
        FigureCache* model = ReadModel(text);
        if (!model || model->CountCPs() != size.ControlPoints()) {
            state.SkipWithError("the model did not load whole");
            delete model;
            break;
        }
        delete model;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadModelFile)->Apply(GridSizes)->Unit(benchmark::kMillisecond);

// Deleting a model read: every point and list node given back, one by one.
void BM_DeleteModel(benchmark::State& state) {
    const GridModelSize size = SizeOf(state);
    const std::string& text = ModelText(size);
    for (auto _ : state) {
        state.PauseTiming();
        FigureCache* model = ReadModel(text);
        state.ResumeTiming();
        if (!model) {
            state.SkipWithError("the model did not load");
            break;
        }
        delete model;
    }
}
BENCHMARK(BM_DeleteModel)->Apply(GridSizes)->Unit(benchmark::kMillisecond);

void BM_OpenModelFileAsPrinted(benchmark::State& state) {
    const GridModelSize size = SizeOf(state);
    const std::string path = ModelFilePath(size);
    if (path.empty()) {
        state.SkipWithError("the model file could not be written");
        return;
    }
    for (auto _ : state) {
        HeadlessHost host;
        InstallHostServices(&host);
        bool whole = false;
        if (OpenCommandLineDocument(String(path.c_str()))) {
            VeskObject* object = GetCurrentProject()->GetObjectsFolder()->GetFirstChild();
            if (object && object->GetTypeId() == kTypeFigureCache) {
                auto& model = static_cast<FigureCache&>(*object);
                model.FindPatches();
                whole = model.CountCPs() == size.ControlPoints() &&
                        model.patches.count == size.Patches();
            }
        }
        delete GetCurrentProject();
        InstallHostServices(nullptr);
        if (!whole) {
            state.SkipWithError("the model did not load whole");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ModelText(size).size()));
}
BENCHMARK(BM_OpenModelFileAsPrinted)->Apply(GridSizes)->Unit(benchmark::kMillisecond);

void BM_WriteModel(benchmark::State& state) {
    FigureCache* model = ReadModel(ModelText(kGridModel100k));
    if (!model) {
        state.SkipWithError("the model did not load");
        return;
    }
    model->SetEmbedded();
    std::size_t written = 0;
    for (auto _ : state) {
        MemoryStream stream;
        model->Save(stream);
        written = stream.Size();
        benchmark::DoNotOptimize(stream.Data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(written));
    delete model;
}
BENCHMARK(BM_WriteModel)->Unit(benchmark::kMillisecond);

} // namespace
