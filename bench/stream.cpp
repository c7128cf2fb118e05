// Parsing a large text file of label lines the way the document loaders do: the whole file into
// a memory stream, line by line into a line stream, the label looked up and the values read
// with the typed readers. Also the same through a file stream, and writing such a file.
#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLinesPerBlock = 6;
constexpr int kBlocks = 400'000; // about 40 MB

// Writes one block of the label lines that model and choreography files are made of.
void WriteBlock(VeskStream& stream, int i) {
    float f = static_cast<float>(i);
    stream.WriteLabel(Label(7)).WriteString("Bone ").WriteInt(i).WriteLineEnd();
    stream.WriteLabel(Label(702)).WriteFloat3(f * 0.25f, -f / 3.0f, f * 1e-7f).WriteLineEnd();
    stream.WriteLabel(Label(9)).WriteInt(i * 7).WriteLineEnd();
    stream.WriteLabel(Label(15)).WriteBool(i % 2 == 0).WriteLineEnd();
    stream.WriteLabel(Label(214)).WriteULong4({1u, 2u, static_cast<std::uint32_t>(i), 4u});
    stream.WriteLineEnd();
    stream.WriteLabel(Label(20)).WriteBytes4({1, 2, 3, 255}).WriteLineEnd();
}

class BenchFile {
public:
    BenchFile() {
        path_ = (std::filesystem::temp_directory_path() /
                 ("vesk-bench-stream-" + std::to_string(::getpid()) + ".txt"))
                    .string();
        String name(path_.c_str());
        FileStream out;
        out.Open(name, 0);
        for (int i = 0; i < kBlocks; ++i)
            WriteBlock(out, i);
        out.Close();
        size_ = static_cast<std::int64_t>(std::filesystem::file_size(path_));
    }
    ~BenchFile() { std::filesystem::remove(path_); }

    const std::string& Path() const { return path_; }
    std::int64_t Size() const { return size_; }

private:
    std::string path_;
    std::int64_t size_ = 0;
};

const BenchFile& TheFile() {
    static const BenchFile file;
    return file;
}

// Reads every line and every value; the sum keeps the work from being optimised away.
std::int64_t ParseLines(VeskStream& stream) {
    MemoryStream line;
    Label label;
    std::int64_t sum = 0;
    while (stream.GetLine(line)) {
        if (!line.HasLabel())
            continue;
        line.ReadLabel(label);
        switch (label.id) {
        case 7: {
            String name;
            line.ReadLine(name);
            sum += name.GetLength();
            break;
        }
        case 702: {
            float x, y, z;
            line.ReadFloat3(x, y, z);
            sum += static_cast<std::int64_t>(x + y + z);
            break;
        }
        case 9: {
            std::int32_t count;
            line.ReadInt(count);
            sum += count;
            break;
        }
        case 15: {
            bool flag;
            line.ReadBool(flag);
            sum += flag;
            break;
        }
        case 214: {
            std::array<std::uint32_t, 4> ids;
            line.ReadULong4(ids);
            sum += ids[2];
            break;
        }
        case 20: {
            std::array<std::uint8_t, 4> color;
            line.ReadBytes4(color);
            sum += color[3];
            break;
        }
        default:
            break;
        }
    }
    return sum;
}

bool OpenStream(MemoryStream& stream, String& name, std::uint32_t mode) {
    return stream.OpenFile(name, mode);
}

bool OpenStream(FileStream& stream, String& name, std::uint32_t mode) {
    return stream.Open(name, mode);
}

template <typename Stream> void BM_Parse(benchmark::State& state) {
    const BenchFile& file = TheFile();
    for (auto _ : state) {
        String name(file.Path().c_str());
        Stream stream;
        if (!OpenStream(stream, name, VeskStream::kRead | VeskStream::kBinaryMarker)) {
            state.SkipWithError("cannot open the generated file");
            return;
        }
        benchmark::DoNotOptimize(ParseLines(stream));
    }
    state.SetBytesProcessed(state.iterations() * file.Size());
}
BENCHMARK(BM_Parse<MemoryStream>)->Name("ParseThroughMemoryStream")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse<FileStream>)->Name("ParseThroughFileStream")->Unit(benchmark::kMillisecond);

void BM_WriteIntoMemoryStream(benchmark::State& state) {
    std::int64_t bytes = 0;
    for (auto _ : state) {
        MemoryStream stream;
        for (int i = 0; i < kBlocks; ++i)
            WriteBlock(stream, i);
        bytes += static_cast<std::int64_t>(stream.Size());
        benchmark::DoNotOptimize(stream.Data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteIntoMemoryStream)->Unit(benchmark::kMillisecond);

} // namespace
