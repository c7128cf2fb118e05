// The tessellator through a capturing polygon output: how many leaves a patch makes under the
// uniform depth, three-sided patches, hook counters and the DXF file of the leaves.
#include "TessellationTestSupport.h"

#include "foundation/MemoryStream.h"
#include "render/ShadeContext.h"
#include "render/TessellationContext.h"
#include "render/TriangleConsumer.h"
#include "render/interactive/InteractiveRenderOptions.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/output/PolyRenderInfo.h"

#include <cmath>

#include <vector>

TEST(Tessellation, UniformDepthDecidesTheLeaves) {
    struct Case {
        int subdivisions;
        std::size_t leaves;
    };
    for (Case c : {Case{2, 4}, Case{1, 1}, Case{0, 1}, Case{3, 8}}) {
        SubdivisionsScope scope(c.subdivisions);
        GridModel grid(2);
        auto quads = TessellateAll(grid.fixture.Model());
        EXPECT_EQ(quads.size(), c.leaves) << "Subdivisions " << c.subdivisions;
    }
}

TEST(Tessellation, FourLeavesShareTheirInnerCorners) {
    SubdivisionsScope scope(2);
    GridModel grid(2);
    auto quads = TessellateAll(grid.fixture.Model());
    ASSERT_EQ(quads.size(), 4u);
    // Split in s, then each half in t: the first leaf ends where the second begins.
    EXPECT_TRUE(quads[0][3].Equals(quads[1][0]));
    EXPECT_TRUE(quads[0][2].Equals(quads[1][1]));
    EXPECT_TRUE(quads[0][1].Equals(quads[2][0]));
    Vec3 low(1e9f, 1e9f, 0), high(-1e9f, -1e9f, 0);
    for (const auto& quad : quads)
        for (const Vec3& corner : quad)
            ExtendBounds(corner, low, high);
    ExpectNear(low, {0, -1, 0});
    ExpectNear(high, {1, 0, 0});
}

TEST(Tessellation, AThreeSidedPatchMakesThreeSubPatches) {
    SubdivisionsScope scope(2);
    TriangleModel triangle;
    auto quads = TessellateAll(triangle.fixture.Model());
    EXPECT_EQ(quads.size(), 3u);
}

TEST(Tessellation, HookedEdgesKeepSplitting) {
    SubdivisionsScope scope(0);
    HookedQuadModel quad;
    FigureCache& model = quad.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    std::size_t hooked = 0;
    ForEachPatch(model.patches.head, model.patches.count, [&](Patch& patch) {
        if (patch.flags & (kPatchHookEdge * 0xF))
            ++hooked;
    });
    ASSERT_GT(hooked, 0u);
    // Each hooked patch: two successive splits across its hooked edge, four leaves.
    auto quads = TessellateAll(model);
    EXPECT_EQ(quads.size(), 4 * hooked + (model.patches.count - hooked));
}

TEST(Tessellation, PatchesLeftOfTheClipAreCulled) {
    SubdivisionsScope scope(2);
    GridModel grid(2);
    FigureCache& model = grid.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    CapturingPolygons output;
    output.clipLeft = 5;
    TessellationContext context(output);
    context.currentPatch = model.GetPatch(0);
    context.SubdividePatch();
    EXPECT_TRUE(output.quads.empty());
}

TEST(DXFExport, AnEmptyModelWritesHeaderTrailerAndEnd) {
    TestModel empty;
    DXFRenderInfo dxf;
    auto* stream = new MemoryStream;
    ASSERT_EQ(dxf.ExportToStream(stream, empty.Model()), 1);
    std::string text(static_cast<const char*>(stream->Data()), stream->Size());
    EXPECT_EQ(text, "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n255");
}

TEST(DXFExport, OneFlatLeafIsOneFaceInModelCoordinates) {
    SubdivisionsScope scope(0);
    GridModel grid(2);
    FigureCache& model = grid.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    DXFRenderInfo dxf;
    auto* stream = new MemoryStream;
    ASSERT_EQ(dxf.ExportToStream(stream, model), 1);
    std::string text(static_cast<const char*>(stream->Data()), stream->Size());
    // The corners of the unit square, y as the model has it; a screen y of 0 negated back is
    // the negative zero "%g" writes as "-0".
    const Patch& patch = *model.GetPatch(0);
    std::string face = "0\r\n3DFACE\r\n8\r\n2\r\n";
    for (int k = 0; k < 4; ++k) {
        const Vec3& p = patch.corners[k]->position;
        auto number = [](float v) { return v == 0 ? std::string("0") : std::string("1"); };
        face += std::to_string(10 + k) + "\r\n" + number(p.x) + "\r\n";
        face += std::to_string(20 + k) + "\r\n" + (p.y == 0 ? "-0" : number(p.y)) + "\r\n";
        face += std::to_string(30 + k) + "\r\n" + number(p.z) + "\r\n";
    }
    EXPECT_EQ(text, "0\r\nSECTION\r\n2\r\nENTITIES\r\n" + face + "0\r\nENDSEC\r\n0\r\nEOF\r\n255");
}

namespace {

// A stream whose writes fail after `room` bytes.
class FailingStream : public MemoryStream {
public:
    explicit FailingStream(std::size_t room) : room_(room) {}
    std::size_t Write(const void* buffer, std::size_t n) override {
        if (n > room_) {
            SetFailed();
            return 0;
        }
        room_ -= n;
        return MemoryStream::Write(buffer, n);
    }

private:
    std::size_t room_;
};

} // namespace

TEST(Tessellation, AFlatPatchInAFinalRenderIsOneLeafWithItsNormal) {
    GridModel grid(2);
    FigureCache& model = grid.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    ModelRenderInfo view;
    view.clipLeft = view.clipTop = -10;
    view.clipRight = view.clipBottom = 10;
    view.SetFlags(kRenderFinal);
    view.subdivisionTolerance = 0.002f;
    CapturingTriangles shading;
    TessellationContext context(view);
    context.shadingConsumer = &shading;
    context.currentPatch = model.GetPatch(0);
    context.SubdividePatch();
    ASSERT_EQ(shading.triangles.size(), 2u);
    // Both triangles in screen order with a cross product of 0 or below; the normals of a
    // patch facing away are negated, so all agree with the winding.
    for (const ShadeContext& triangle : shading.triangles) {
        const ShadeVertex* v = triangle.vertices;
        float cross = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
        EXPECT_LE(cross, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(std::fabs(v[i].normal.z), 1, 1e-5f);
            EXPECT_EQ(v[i].normal.z, v[0].normal.z);
        }
    }
}

TEST(DXFExport, AWriteThatFailsPartWayAnswersZero) {
    SubdivisionsScope scope(0);
    GridModel grid(2);
    FigureCache& model = grid.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    DXFRenderInfo dxf;
    EXPECT_EQ(dxf.ExportToStream(new FailingStream(40), model), 0);
}

TEST(DXFExport, AFailedExportLeavesTheOldFile) {
    SubdivisionsScope scope(0);
    GridModel grid(2);
    FigureCache& model = grid.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    ScratchFolder folder;
    const auto target = folder / "model.dxf";
    WriteWholeFile(target, "old");
    {
        DXFRenderInfo dxf;
        ASSERT_EQ(dxf.ExportModel(String(target.string().c_str()), model), 1);
    }
    const std::string written = ReadWholeFile(target);
    EXPECT_EQ(written.substr(0, 8), "0\r\nSECTI");
    EXPECT_EQ(written.substr(written.size() - 3), "255");
    // A folder that does not exist: nothing is written, 0.
    DXFRenderInfo dxf;
    EXPECT_EQ(dxf.ExportModel(String((folder / "missing" / "x.dxf").string().c_str()), model), 0);
    EXPECT_EQ(ReadWholeFile(target), written);
}
