// Overlapping triangles taken through the whole A-buffer path, visibility scan conversion,
// samples from a small shading driver and the resolve, against golden Targa files made once
// and checked by eye (tests/data/render/make_golden.sh); and the resolved bitmap read back by
// netpbm's bmptopnm behind a file header.
#include "images/DibBlock.h"
#include "images/ImageBuffer.h"
#include "images/Targa.h"
#include "materials/RandomTable.h"
#include "render/Coverage.h"
#include "render/FragmentBlock.h"
#include "render/TessellationContext.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kResolveWidth = 45, kResolveHeight = 30;

struct Triangle {
    PolygonVertex v[3];
    std::uint32_t color;
    std::uint8_t opacity;
};

// Red rising in depth from left to right, green falling, so they cross; a half-transparent
// blue one in front of both; every edge runs through pixels at a slant.
const Triangle kScene[] = {
    {{{1.3f, 2.6f, -4}, {4.1f, 27.4f, -4}, {43.2f, 12.7f, -20}}, PackColor(2000, 200, 100), 255},
    {{{42.6f, 1.8f, -4}, {2.2f, 14.9f, -20}, {40.3f, 28.9f, -4}}, PackColor(150, 1900, 200), 255},
    {{{18.4f, 6.3f, -2}, {9.7f, 22.2f, -2}, {33.8f, 20.6f, -2}}, PackColor(300, 600, 1000), 128},
};

// The tessellator's vertex order: screen cross product 0 or negative.
MicroPolygon Ordered(const Triangle& t) {
    MicroPolygon polygon{{t.v[0], t.v[1], t.v[2]}, {}};
    const PolygonVertex &a = t.v[0], &b = t.v[1], &c = t.v[2];
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0)
        std::swap(polygon.vertices[1], polygon.vertices[2]);
    return polygon;
}

// Span of the triangle on the horizontal line at y, in pixels; false when the line misses it.
bool SpanAt(const Triangle& t, float y, float& left, float& right) {
    left = 1e9f;
    right = -1e9f;
    for (int i = 0; i < 3; ++i) {
        const PolygonVertex &a = t.v[i], &b = t.v[(i + 1) % 3];
        if ((y < a.y) == (y < b.y))
            continue;
        const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    return left <= right;
}

// Depth of the triangle's plane at (x, y).
float DepthAt(const Triangle& t, float x, float y) {
    const PolygonVertex &a = t.v[0], &b = t.v[1], &c = t.v[2];
    const float det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    const float u = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / det;
    const float v = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / det;
    return a.z + (b.z - a.z) * u + (c.z - a.z) * v;
}

// The visibility pass, then per triangle and pixel a sample with the sub-row coverage mask: a
// fragment on edge pixels, the colour of the winning patch elsewhere.
void RenderScene(RenderInfo& context, FragmentBlock& fragments) {
    context.SetViewRect(0, 0, kResolveWidth - 1, kResolveHeight - 1);
    FrameBuffer& buffer = context.frameBuffer;
    ASSERT_TRUE(buffer.SetRegion(0, 0, kResolveWidth - 1, kResolveHeight - 1, false));
    buffer.backgroundColor = {20, 30, 60, 0};
    TessellationContext tessellation(context);
    for (std::uint32_t i = 0; i < std::size(kScene); ++i) {
        tessellation.patchNumber = i + 1;
        MicroPolygon polygon = Ordered(kScene[i]);
        tessellation.RasterizeIdTriangle(polygon);
    }
    for (std::uint32_t i = 0; i < std::size(kScene); ++i) {
        const Triangle& t = kScene[i];
        for (int y = 0; y < kResolveHeight; ++y)
            for (int x = 0; x < kResolveWidth; ++x) {
                SubRowSpan spans[4];
                for (int row = 0; row < 4; ++row) {
                    float left, right;
                    if (!SpanAt(t, y + (row + 0.5f) / 4, left, right))
                        left = 1e9f, right = -1e9f;
                    spans[row] = {left * 8, right * 8};
                }
                const CoverageMask mask = RowCoverage(x * 8.0f, spans);
                const PixelRecord* pixel = buffer.PixelAt(x, y);
                if (!mask || !pixel)
                    continue;
                const bool edge = pixel->flags & kPixelEdge;
                if (!edge && buffer.GetId(x, y) != i + 1)
                    continue;
                Vec3 point(static_cast<float>(x), static_cast<float>(y), 0);
                CoverageCentroid(point, mask);
                point.z = DepthAt(t, point.x, point.y);
                ASSERT_TRUE(buffer.AddSample(point, {t.color, t.opacity},
                                             edge ? mask : kFullCoverage, nullptr, fragments));
            }
    }
}

struct Resolved {
    std::string targa;
    std::string bitmap; // file header and the resolved block
    ImageBuffer image;
};

void ResolveScene(bool dither, Resolved& out, const std::filesystem::path& path) {
    ModelRenderInfo context;
    FragmentBlock fragments;
    RenderScene(context, fragments);
    ASSERT_TRUE(out.image.Allocate(kResolveWidth, kResolveHeight, 4, nullptr));
    SeedTableRandom(0);
    ASSERT_TRUE(context.frameBuffer.Resolve(true, &out.image, dither, false));
    fragments.Release();
    ASSERT_TRUE(WriteTargaFile(out.image, path.string().c_str(), true));
    out.targa = ReadWholeFile(path);

    const DibBlock* block = context.frameBuffer.Image();
    const std::uint32_t blockBytes = 40 + block->header.imageSize;
    std::string header = "BM";
    for (std::uint32_t value : {14 + blockBytes, 0u, 54u})
        for (int b = 0; b < 4; ++b)
            header += static_cast<char>(value >> (8 * b));
    out.bitmap = header + std::string(reinterpret_cast<const char*>(block), blockBytes);
}

// Runs bmptopnm on the file; the binary PPM it prints, or empty.
std::string BmpToPnm(const std::filesystem::path& bmp, const std::filesystem::path& ppm) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, ppm.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "bmptopnm", file = bmp.string();
    char* argv[] = {program.data(), file.data(), nullptr};
    pid_t child;
    const int spawned = posix_spawnp(&child, "bmptopnm", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::string();
    return ReadWholeFile(ppm);
}

TEST(ResolveGolden, OverlappingTrianglesMatchTheGoldenFiles) {
    ScratchFolder scratch;
    const char* regenerate = std::getenv("VESK_RENDER_GOLDEN_DIR");
    for (bool dither : {false, true}) {
        const std::string name = dither ? "overlap_dithered.tga" : "overlap_plain.tga";
        Resolved resolved;
        ResolveScene(dither, resolved,
                     regenerate ? std::filesystem::path(regenerate) / name : scratch / name);
        if (regenerate)
            continue;
        EXPECT_TRUE(resolved.targa == ReadWholeFile(TestDataPath("render/" + name))) << name;

        // The bitmap decodes alike elsewhere: bottom-up rows of blue, green, red, its header
        // giving the width padded to 4 pixels, the padding black.
        WriteWholeFile(scratch / "frame.bmp", resolved.bitmap);
        const std::string ppm = BmpToPnm(scratch / "frame.bmp", scratch / "frame.ppm");
        constexpr int kPaddedWidth = 48;
        const std::string expectedHeader = "P6\n48 30\n255\n";
        ASSERT_EQ(ppm.substr(0, expectedHeader.size()), expectedHeader) << name;
        ASSERT_EQ(ppm.size(), expectedHeader.size() + 3u * kPaddedWidth * kResolveHeight) << name;
        int mismatches = 0;
        for (int y = 0; y < kResolveHeight; ++y)
            for (int x = 0; x < kPaddedWidth; ++x) {
                const std::uint32_t rgb =
                    x < kResolveWidth ? resolved.image.GetPixel(x, y) & 0xFFFFFF : 0;
                const auto* p = reinterpret_cast<const std::uint8_t*>(ppm.data()) +
                                expectedHeader.size() + 3 * (y * kPaddedWidth + x);
                const std::uint32_t decoded = p[0] | p[1] << 8 | p[2] << 16;
                if (decoded != rgb && ++mismatches <= 5)
                    ADD_FAILURE() << name << " (" << x << ", " << y << "): " << std::hex << decoded
                                  << " instead of " << rgb;
            }
    }
}

} // namespace
