// Reading and writing a model of 100,000 control points: a grid of 200 row splines of 250
// points and 250 column splines stacked on them, with its 49,551 patches, two segments and a
// group. Reading parses the model file from memory and runs the after-load step; writing
// formats the whole model into memory.
#include "foundation/MemoryStream.h"
#include "model/FigureCache.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 200;
constexpr int kColumns = 250;

std::uint32_t RowPoint(int row, int column) {
    return static_cast<std::uint32_t>(row * kColumns + column + 1);
}

std::uint32_t ColumnPoint(int row, int column) {
    return static_cast<std::uint32_t>(kRows * kColumns + column * kRows + row + 1);
}

void Append(std::string& text, const std::string& line) {
    text += line;
    text += "\r\n";
}

// The model file in the writer's form.
std::string GridModelFile() {
    std::string text;
    Append(text, "[FIGUREFILE]");
    Append(text, "GreatestCPID=" + std::to_string(2 * kRows * kColumns));
    Append(text, "[MESH]");
    Append(text, "Version=1");
    Append(text, "Splines=" + std::to_string(kRows + kColumns));
    for (int row = 0; row < kRows; ++row) {
        Append(text, "CPs=" + std::to_string(kColumns));
        for (int column = 0; column < kColumns; ++column) {
            Append(text, "1 0 " + std::to_string(RowPoint(row, column)));
            Append(text, std::to_string(column) + " " + std::to_string(row) + " 0.5");
            Append(text, "0");
            Append(text, "0");
        }
    }
    for (int column = 0; column < kColumns; ++column) {
        Append(text, "CPs=" + std::to_string(kRows));
        for (int row = 0; row < kRows; ++row) {
            Append(text, "1 1 " + std::to_string(ColumnPoint(row, column)));
            Append(text, std::to_string(RowPoint(row, column)));
            Append(text, "0");
            Append(text, "0");
        }
    }
    Append(text, "[ENDMESH]");
    Append(text, "[PATCHES]");
    Append(text, "Version=1");
    Append(text, "Count=" + std::to_string((kRows - 1) * (kColumns - 1)));
    for (int row = 0; row + 1 < kRows; ++row) {
        for (int column = 0; column + 1 < kColumns; ++column) {
            Append(text, "26");
            Append(text, std::to_string(RowPoint(row, column)) + " " +
                             std::to_string(ColumnPoint(row, column + 1)) + " " +
                             std::to_string(RowPoint(row + 1, column + 1)) + " " +
                             std::to_string(ColumnPoint(row + 1, column)));
        }
    }
    Append(text, "[ENDPATCHES]");
    Append(text, "[SEGMENT]");
    Append(text, "Name=Body");
    Append(text, "End=0 0 10");
    Append(text, "[ENDSEGMENT]");
    Append(text, "[SEGMENT]");
    Append(text, "Name=Top");
    Append(text, "[NONSKINNEDCPS]");
    Append(text, "Count=" + std::to_string(kRows / 2 * kColumns));
    for (int row = kRows / 2; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column)
            Append(text, std::to_string(RowPoint(row, column)));
    }
    Append(text, "[ENDNONSKINNEDCPS]");
    Append(text, "[ENDSEGMENT]");
    Append(text, "[GROUP]");
    Append(text, "Name=Edge");
    Append(text, "Count=" + std::to_string(kColumns));
    for (int column = 0; column < kColumns; ++column)
        Append(text, std::to_string(RowPoint(0, column)));
    Append(text, "[ENDGROUP]");
    Append(text, "[ENDFIGUREFILE]");
    return text;
}

const std::string& ModelText() {
    static const std::string text = GridModelFile();
    return text;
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
    const std::string& text = ModelText();
    for (auto _ : state) {
        FigureCache* model = ReadModel(text);
        if (!model || model->CountCPs() != 2 * kRows * kColumns) {
            state.SkipWithError("the model did not load whole");
            delete model;
            break;
        }
        delete model;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadModelFile)->Unit(benchmark::kMillisecond);

void BM_WriteModel(benchmark::State& state) {
    FigureCache* model = ReadModel(ModelText());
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
