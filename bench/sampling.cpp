// Image lookups of the renderer on a 2048 x 2048 texture: Sample at radius 0, 3 and 8 and
// SampleArea over a pixel-sized footprint, on a texture read unpacked and on one the image maps
// read packed (the first lookup unpacks it); and the single fetch from packed and unpacked rows
// that every lookup is made of.
#include "images/ImageBuffer.h"
#include "images/ImageSequence.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kSize = 2048;
constexpr int kPositions = 4096;

// A picture with the detail of a photograph: gradients, noise and a few flat areas.
ImageBuffer* MakeTexture(bool packed) {
    // The caller owns the finished image, and each benchmark here deletes it after its timing
    // loop.
    auto* image = new ImageBuffer;
    if (!image || !image->Allocate(kSize, kSize, 3, nullptr))
        std::abort();
    image->frame = -1;
    std::uint32_t noise = 12345;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The seed is fixed and unsigned overflow wraps, so each run gets the same texture.
            // Grain comes from the top four bits, 0 to 15, because the low bits of such a
            // generator repeat after short cycles.
            noise = noise * 1103515245u + 12345u;
            // The flat areas are whole 64-pixel tiles whose column and row numbers XOR to a
            // multiple of 5. Pixel (200, 400) lies in tile (3, 6), and 3 ^ 6 = 5, so it gets no
            // grain.
            const bool flat = ((x / 64) ^ (y / 64)) % 5 == 0;
            const int grain = flat ? 0 : int(noise >> 28);
            image->Row(y, 0)[x] = std::uint8_t(x / 8 + grain);
            image->Row(y, 1)[x] = std::uint8_t(y / 8 + grain);
            image->Row(y, 2)[x] = std::uint8_t((x + y) / 16 + grain);
        }
    // Packing comes last, once every pixel has been written through Row.
    if (packed) {
        image->flags |= kImagePacked;
        if (!image->PackRows())
            std::abort();
    }
    return image;
}

struct Position {
    float u, v;
};

// Built on the first call and shared by all benchmarks, which fetch it before their timing loops,
// so every variant looks up the same places in the same order.
const std::vector<Position>& Positions() {
    static const std::vector<Position> positions = [] {
        std::vector<Position> made;
        std::uint32_t state = 7;
        for (int i = 0; i < kPositions; ++i) {
            state = state * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly and give a fraction in [0, 1), which is scaled
            // to [4, 2044). A fraction of 0.5 becomes 0.5 * 2040 + 4 = 1024.
            const float u = float(state >> 8) / float(1 << 24) * (kSize - 8) + 4;
            state = state * 1664525u + 1013904223u;
            const float v = float(state >> 8) / float(1 << 24) * (kSize - 8) + 4;
            made.push_back({u, v});
        }
        return made;
    }();
    return positions;
}

void SampleTexture(benchmark::State& state, bool packed, float radius) {
    ImageBuffer* image = MakeTexture(packed);
    const ImageSequence still;
    const auto& positions = Positions();
    Vec3 colour;
    float alpha;
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps after 4096 lookups, so a long run cycles through the same positions.
        const Position& p = positions[i++ % kPositions];
        benchmark::DoNotOptimize(image->Sample(p.u, p.v, colour, alpha, radius, 1, still));
    }
    delete image;
}

void SampleAreaOfTexture(benchmark::State& state, bool packed) {
    ImageBuffer* image = MakeTexture(packed);
    const ImageSequence still;
    const auto& positions = Positions();
    Vec3 colour;
    float alpha;
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& p = positions[i++ % kPositions];
        // The corners go round a skewed quadrilateral 1.4 pixels wide and 1.2 high, with an area
        // of 1.25 pixels. Positions end below 2044, so it stays inside the texture.
        const float corners[4][2] = {
            {p.u, p.v}, {p.u + 0.3f, p.v + 1.1f}, {p.u + 1.4f, p.v + 1.2f}, {p.u + 1.1f, p.v}};
        benchmark::DoNotOptimize(image->SampleArea(corners, colour, alpha, 1, still));
    }
    delete image;
}

void FetchPixel(benchmark::State& state, bool packed) {
    ImageBuffer* image = MakeTexture(packed);
    const auto& positions = Positions();
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& p = positions[i++ % kPositions];
        // The casts drop the fraction, leaving whole coordinates from 4 to 2043.
        benchmark::DoNotOptimize(image->GetPixel(int(p.u), int(p.v)));
    }
    delete image;
}

} // namespace

BENCHMARK_CAPTURE(SampleTexture, Radius0Unpacked, false, 0.0f);
BENCHMARK_CAPTURE(SampleTexture, Radius0Packed, true, 0.0f);
BENCHMARK_CAPTURE(SampleTexture, Radius3Unpacked, false, 3.0f);
BENCHMARK_CAPTURE(SampleTexture, Radius3Packed, true, 3.0f);
BENCHMARK_CAPTURE(SampleTexture, Radius8Unpacked, false, 8.0f);
BENCHMARK_CAPTURE(SampleTexture, Radius8Packed, true, 8.0f);
BENCHMARK_CAPTURE(SampleAreaOfTexture, Unpacked, false);
BENCHMARK_CAPTURE(SampleAreaOfTexture, Packed, true);
BENCHMARK_CAPTURE(FetchPixel, Unpacked, false);
BENCHMARK_CAPTURE(FetchPixel, PackedRowWalk, true);
