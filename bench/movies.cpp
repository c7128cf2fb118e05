// Writing 1920 x 1080 frames into movies, and reading them back as the movie window plays them
// (each frame decoded and converted to 32-bit pixels on one thread): full frames and MJPEG.
#include "images/AviSettings.h"
#include "images/AviWriter.h"
#include "images/FourCC.h"
#include "images/MovieReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFramesPerMovie = 30;

// A frame with a gradient and some detail, so the encoder has work like a rendered frame's.
DibBlock* TestFrame() {
    static DibBlock* frame = [] {
        DibBlock* made = AllocDib24(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* bgr = made->TopDownRow(y) + 3 * x;
                bgr[0] = std::uint8_t(x / 8);
                bgr[1] = std::uint8_t(y / 5);
                bgr[2] = std::uint8_t((x ^ y) & 0xFF);
            }
        return made;
    }();
    return frame;
}

void WriteMovie(benchmark::State& state, std::uint32_t handler) {
    char folder[] = "/tmp/vesk-bench-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    const String path((std::string(folder) + "/bench.avi").c_str());
    AviSettings() = {handler, 15, 7500, 0, 0};
    DibBlock* frame = TestFrame();
    for (auto _ : state) {
        for (int f = 1; f <= kFramesPerMovie; ++f)
            WriteMovieFrame(float(f), 1, kFramesPerMovie, 1, 30, path, *frame);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()) * kFramesPerMovie,
                                                    benchmark::Counter::kIsRate);
    std::filesystem::remove_all(folder);
}

// Plays a movie of kFramesPerMovie frames written with `handler`: one frame an iteration, the
// first again after the last.
void ReadMovie(benchmark::State& state, std::uint32_t handler) {
    char folder[] = "/tmp/vesk-bench-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    const std::string path = std::string(folder) + "/bench.avi";
    AviSettings() = {handler, 15, 7500, 0, 0};
    for (int f = 1; f <= kFramesPerMovie; ++f)
        WriteMovieFrame(float(f), 1, kFramesPerMovie, 1, 30, String(path.c_str()), *TestFrame());
    MovieReader reader;
    if (!reader.Open(path)) {
        state.SkipWithError("the movie cannot be read");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        MovieFrameResult result = reader.ReadFrame(frame);
        if (result == MovieFrameResult::End)
            result = reader.ReadFrame(frame = 0);
        if (result != MovieFrameResult::Frame) {
            state.SkipWithError("a frame cannot be decoded");
            break;
        }
        benchmark::DoNotOptimize(reader.Pixels().data());
        ++frame;
    }
    std::filesystem::remove_all(folder);
}

void FullFrames(benchmark::State& state) {
    WriteMovie(state, kHandlerFullFrames);
}

void Mjpeg(benchmark::State& state) {
    WriteMovie(state, FourCC("MJPG"));
}

void ReadFullFrames(benchmark::State& state) {
    ReadMovie(state, kHandlerFullFrames);
}

void ReadMjpeg(benchmark::State& state) {
    ReadMovie(state, FourCC("MJPG"));
}

} // namespace

BENCHMARK(FullFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Mjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
// Targets: under 8 and 12 ms a frame, so that a 30 frames/s movie plays with room to spare.
BENCHMARK(ReadFullFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadMjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
