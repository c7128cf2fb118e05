// Execute buffers run in bands by several threads: the same picture, depths, states and result
// as one thread, for streams that move vertices, switch states, draw every kind of primitive
// across band edges, and fail part way; and held to a rectangle, the same inside it.
#include "display/ExecuteFormat.h"
#include "display/GARect.h"
#include "display/SoftwareDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One execute buffer written by hand: vertices first, then the instructions.
class HandBuffer {
public:
    explicit HandBuffer(int vertexCount) : bytes_(static_cast<std::size_t>(vertexCount) * 32, 0) {}

    void Vertex(int index, float x, float y, float z, std::uint32_t color) {
        const std::size_t at = static_cast<std::size_t>(index) * 32;
        const float values[4] = {x, y, z, 1.0f};
        std::memcpy(&bytes_[at], values, sizeof values);
        std::memcpy(&bytes_[at + kVertexColorOffset], &color, 4);
    }
    void Header(std::uint8_t opcode, int itemSize, int count) {
        bytes_.insert(bytes_.end(),
                      {opcode, static_cast<std::uint8_t>(itemSize),
                       static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)});
    }
    void Words(std::initializer_list<std::uint32_t> words) {
        for (std::uint32_t word : words)
            for (int i = 0; i < 4; ++i)
                bytes_.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    }
    void Halves(std::initializer_list<std::uint32_t> halves) {
        for (std::uint32_t half : halves)
            bytes_.insert(bytes_.end(),
                          {static_cast<std::uint8_t>(half), static_cast<std::uint8_t>(half >> 8)});
    }
    // (from, to, count) moves of the process-vertices instruction.
    void Process(std::initializer_list<std::array<std::uint32_t, 3>> moves) {
        Header(kOpProcessVertices, kProcessVerticesItemBytes, static_cast<int>(moves.size()));
        for (const auto& move : moves) {
            Words({kProcessCopy});
            Halves({move[0], move[1]});
            Words({move[2], 0});
        }
    }
    ExecuteData Data(int vertexCount) const {
        const auto start = static_cast<std::uint32_t>(vertexCount) * 32;
        return {bytes_.data(), bytes_.size(), static_cast<std::uint32_t>(vertexCount), start,
                static_cast<std::uint32_t>(bytes_.size() - start)};
    }

private:
    std::vector<std::uint8_t> bytes_;
};

struct BandedResult {
    DeviceResult result;
    std::vector<std::uint32_t> pixels;
    std::vector<float> depths;
    std::uint32_t depthWriteState;

    bool operator==(const BandedResult&) const = default;
};

constexpr std::uint32_t kBandedBackground = 0xFF000000;

// The run on a fresh picture `height` rows high.
BandedResult RunOn(SoftwareDevice& device, const std::vector<ExecuteData>& batches, int height = 37,
                   RasterBounds* drawn = nullptr) {
    SurfacePlane<std::uint32_t> picture;
    SurfacePlane<float> depth;
    picture.Allocate(40, height, kBandedBackground);
    depth.Allocate(40, height, 1.0f);
    BandedResult out{device.ExecuteBatches(batches, picture, &depth, nullptr, drawn), {}, {}, 0};
    for (int y = 0; y < picture.Height(); ++y) {
        out.pixels.insert(out.pixels.end(), picture.Row(y), picture.Row(y) + picture.Width());
        out.depths.insert(out.depths.end(), depth.Row(y), depth.Row(y) + depth.Width());
    }
    out.depthWriteState = device.RenderState(kStateDepthWrite);
    return out;
}

BandedResult RunInBands(const std::vector<ExecuteData>& batches, int threads) {
    SoftwareDevice device;
    device.SetThreadCount(threads);
    device.SetBandedRunVertices(0);
    return RunOn(device, batches);
}

void ExpectSameInEveryBanding(const std::vector<ExecuteData>& batches, DeviceResult expected) {
    const BandedResult one = RunInBands(batches, 1);
    EXPECT_EQ(one.result, expected);
    for (int threads : {2, 3, 5, 8, 37, 64})
        EXPECT_TRUE(RunInBands(batches, threads) == one) << threads << " threads";
}

// Vertices 0-5 spread over the picture; the stream draws with the whole set, then with vertices
// moved over each other, switching depth writing off between two overlapping triangles.
HandBuffer MovingStream() {
    HandBuffer buffer(8);
    buffer.Vertex(0, 2, 1, 0.5f, 0xFF2040C0);
    buffer.Vertex(1, 37, 6, 0.25f, 0xFFC04020);
    buffer.Vertex(2, 12, 35, 0.75f, 0xFF20C040);
    buffer.Vertex(3, 30, 30, 0.1f, 0xFFFFFFFF);
    buffer.Vertex(4, -5, 20, 0.3f, 0xFF808080);
    buffer.Vertex(5, 45, 18.5f, 0.3f, 0xFF404040);
    buffer.Process({{0, 0, 8}});
    buffer.Header(kOpTriangle, kTriangleItemBytes, 2);
    buffer.Halves({0, 1, 2, 0, 3, 4, 5, 0});
    buffer.Header(kOpStateRender, kStateItemBytes, 1);
    buffer.Words({kStateDepthWrite, 0});
    buffer.Process({{3, 6, 1}, {1, 7, 1}});
    buffer.Header(kOpTriangle, kTriangleItemBytes, 1);
    buffer.Halves({6, 7, 4, 0});
    buffer.Header(kOpLine, kLineItemBytes, 2);
    buffer.Halves({4, 5, 0, 2});
    buffer.Header(kOpPoint, kPointItemBytes, 1);
    buffer.Halves({3, 5});
    buffer.Header(kOpExit, 0, 0);
    return buffer;
}

TEST(BandedRun, EveryBandingDrawsWhatOneThreadDraws) {
    const HandBuffer moving = MovingStream();
    ExpectSameInEveryBanding({moving.Data(8), moving.Data(8)}, kDeviceOk);
}

TEST(BandedRun, ARunThatFailsStopsEveryBandWhereOneThreadStops) {
    const HandBuffer moving = MovingStream();
    HandBuffer failing(3);
    failing.Vertex(0, 0, 0, 0.05f, 0xFFFF0000);
    failing.Vertex(1, 39, 0, 0.05f, 0xFFFF0000);
    failing.Vertex(2, 20, 36, 0.05f, 0xFFFF0000);
    failing.Header(kOpStateRender, kStateItemBytes, 1);
    failing.Words({kStateDepthWrite, 1});
    failing.Process({{0, 0, 3}});
    failing.Header(kOpTriangle, kTriangleItemBytes, 1);
    failing.Halves({0, 1, 2, 0});
    failing.Header(5, 8, 0);
    failing.Header(kOpExit, 0, 0);
    // A process-vertices move past the buffer's vertices fails before anything is drawn.
    HandBuffer farMove(3);
    farMove.Process({{0, 2, 3}});
    farMove.Header(kOpExit, 0, 0);
    ExpectSameInEveryBanding({moving.Data(8), failing.Data(3), moving.Data(8)},
                             kDeviceExecuteFailed);
    ExpectSameInEveryBanding({farMove.Data(3), moving.Data(8)}, kDeviceExecuteFailed);
    // Vertices said to reach into the instructions: the buffer is not run at all.
    ExecuteData reaching = failing.Data(3);
    reaching.vertexCount = 9;
    ExpectSameInEveryBanding({moving.Data(8), reaching}, kDeviceExecuteFailed);
}

// Buffers whose owner keeps their preparation: the run that makes it, the runs that draw from
// it and the runs after the banding changed (another thread count, another height) draw what
// buffers prepared for each run draw, one of them failing and one kept buffer run twice.
TEST(BandedRun, KeptPreparationsDrawWhatPreparationsMadeForTheRunDraw) {
    const HandBuffer moving = MovingStream();
    HandBuffer failing(1);
    failing.Header(5, 8, 0);
    failing.Header(kOpExit, 0, 0);
    const std::vector<ExecuteData> prepared = {moving.Data(8), moving.Data(8), failing.Data(1)};
    KeptPreparation movingKept, failingKept;
    std::vector<ExecuteData> kept = prepared;
    kept[0].kept = kept[1].kept = &movingKept;
    kept[2].kept = &failingKept;
    // Runs on one device keep its render states: each side has its own, run alike.
    SoftwareDevice keeping, preparing;
    for (SoftwareDevice* device : {&keeping, &preparing})
        device->SetBandedRunVertices(0);
    for (int threads : {3, 3, 5, 1, 5}) {
        for (int height : {37, 37, 20, 37}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(height) + " rows");
            keeping.SetThreadCount(threads);
            preparing.SetThreadCount(threads);
            EXPECT_TRUE(RunOn(keeping, kept, height) == RunOn(preparing, prepared, height));
            EXPECT_TRUE(RunOn(keeping, {kept[0]}, height) ==
                        RunOn(preparing, {prepared[0]}, height));
        }
    }
    EXPECT_EQ(movingKept.bands, 5u);
}

// A run held to a rectangle draws inside it what the run without one draws there, and nothing
// outside it, with the same result and states, in any banding and from kept preparations too;
// every pixel the run changes lies inside the bounds it reports.
TEST(BandedRun, AClippedRunDrawsInsideItsRectangleWhatTheWholeRunDraws) {
    const HandBuffer moving = MovingStream();
    HandBuffer failing(1);
    failing.Header(5, 8, 0);
    failing.Header(kOpExit, 0, 0);
    const std::vector<ExecuteData> whole = {moving.Data(8), moving.Data(8)};
    KeptPreparation movingKept;
    std::vector<ExecuteData> kept = whole;
    kept[0].kept = kept[1].kept = &movingKept;
    const std::vector<ExecuteData> failingRun = {moving.Data(8), failing.Data(1)};
    const GARect clips[] = {{5, 4, 30, 20},   {0, 0, 40, 37},   {-10, 18, 12, 60},
                            {20, 36, 40, 37}, {10, 10, 10, 20}, {50, 50, 60, 60}};
    for (const std::vector<ExecuteData>* batches :
         std::initializer_list<const std::vector<ExecuteData>*>{&whole, &kept, &failingRun}) {
        for (int threads : {1, 2, 5}) {
            for (const GARect& clip : clips) {
                SCOPED_TRACE(std::to_string(threads) + " threads, clip " +
                             std::to_string(clip.left) + "," + std::to_string(clip.top) + " " +
                             std::to_string(clip.right) + "," + std::to_string(clip.bottom));
                SoftwareDevice device;
                device.SetThreadCount(threads);
                device.SetBandedRunVertices(0);
                RasterBounds drawn{0, 0, 0, 0};
                const BandedResult all = RunOn(device, *batches, 37, &drawn);
                device.SetClip(clip.left, clip.top, clip.right, clip.bottom);
                const BandedResult held = RunOn(device, *batches);
                EXPECT_EQ(held.result, all.result);
                EXPECT_EQ(held.depthWriteState, all.depthWriteState);
                for (int y = 0; y < 37; ++y) {
                    for (int x = 0; x < 40; ++x) {
                        const std::size_t at = static_cast<std::size_t>(y) * 40 + x;
                        const bool inside =
                            x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                        EXPECT_EQ(held.pixels[at], inside ? all.pixels[at] : kBandedBackground)
                            << x << "," << y;
                        EXPECT_EQ(held.depths[at], inside ? all.depths[at] : 1.0f) << x << "," << y;
                        if (all.pixels[at] != kBandedBackground || all.depths[at] != 1.0f) {
                            EXPECT_TRUE(x >= drawn.left && x < drawn.right && y >= drawn.top &&
                                        y < drawn.bottom)
                                << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

} // namespace
