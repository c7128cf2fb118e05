// Reading a model file that nests embedded models in one another, 8 to 28 deep, each with one
// segment: the after-load step of every level recomputes the bone tree below it.
#include "foundation/MemoryStream.h"
#include "model/FigureCache.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string NestedModelFile(int depth) {
    std::string text = "[FIGUREFILE]\r\n";
    for (int level = 1; level <= depth; ++level) {
        text += "[FIGURE]\r\nName=Level";
        text += std::to_string(level);
        text += "\r\nEmbedded=TRUE\r\n[SEGMENT]\r\nName=Bone\r\nEnd=0 0 10\r\n[ENDSEGMENT]\r\n";
    }
    for (int level = 0; level < depth; ++level)
        text += "[ENDFIGURE]\r\n";
    return text + "[ENDFIGUREFILE]\r\n";
}

// How many models the file read holds below the outermost one.
int NestedDepth(const FigureCache& model) {
    int depth = 0;
    for (const VeskObject* level = &model; level;) {
        const VeskObject* inner = nullptr;
        for (const VeskObject* child = level->GetFirstChild(); child;
             child = child->GetNextSibling())
            if (child->GetTypeId() == kTypeFigureCache)
                inner = child;
        depth += inner != nullptr;
        level = inner;
    }
    return depth;
}

void BM_ReadNestedModels(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const std::string text = NestedModelFile(depth);
    for (auto _ : state) {
        MemoryStream stream;
        stream.SetText(text.data(), text.size(), VeskStream::kRead);
        stream.Open(VeskStream::kRead);
        FigureCache* model = new FigureCache;
        model->SetName("/nowhere/Nested.mdl");
        model->ClearEmbedded();
        const bool read = model->ReadModelFile(stream) && model->FinishLoad();
        if (!read || NestedDepth(*model) != depth) {
            state.SkipWithError("the models did not load whole");
            delete model;
            break;
        }
        delete model;
    }
}
BENCHMARK(BM_ReadNestedModels)->DenseRange(8, 28, 4)->Unit(benchmark::kMillisecond);

} // namespace
