// The normals a final render shades a three-sided patch with, held against the exact surface:
// each of the patch's three pieces (split at its centre) evaluated through its own Bezier form,
// its normal taken from the surface's derivatives. Every vertex of every triangle the shading
// pass is handed has a normal along the exact one, and the three of a triangle face the same
// side of the surface: a centre normal turned round shaded every pole of a dome as a dark dot.
#include "../model/ModelFileTestSupport.h"
#include "PatchSurface.h"
#include "TessellationTestSupport.h"

#include "model/Patch.h"
#include "render/PatchBounds.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The unit normal dS x dT of a piece's surface at (s, t), from differences of its points a
// thousandth of the piece apart, taken inwards at its edges.
Vec3 ExactNormal(const PatchPiece& piece, float s, float t) {
    constexpr float kStep = 1e-3f;
    const float s0 = std::max(0.0f, s - kStep), s1 = std::min(1.0f, s + kStep);
    const float t0 = std::max(0.0f, t - kStep), t1 = std::min(1.0f, t + kStep);
    const Vec3 alongS = PatchSurfacePoint(piece, s1, t) - PatchSurfacePoint(piece, s0, t);
    const Vec3 alongT = PatchSurfacePoint(piece, s, t1) - PatchSurfacePoint(piece, s, t0);
    const Vec3 normal = alongS.Cross(alongT);
    return normal * (1 / normal.Length());
}

class TriangleNormals : public ModelFileTest {};

} // namespace

TEST_F(TriangleNormals, EveryVertexOfAThreeSidedPatchIsShadedWithTheExactSurfaceNormal) {
    FigureCache* model = Load(String(TestDataPath("render/FoldDome.mdl").string().c_str()));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->FindPatches(), 1);
    ModelRenderInfo view;
    view.clipLeft = view.clipTop = -32000;
    view.clipRight = view.clipBottom = 32000;
    view.SetFlags(kRenderFinal);
    view.subdivisionTolerance = 0.002f;

    int threeSided = 0, vertices = 0;
    for (std::int32_t i = 0; i < model->patches.count; ++i) {
        Patch* patch = model->GetPatch(i);
        if (!patch->IsThreeSided())
            continue;
        ++threeSided;
        SCOPED_TRACE("patch " + std::to_string(i));
        PatchGeometry geometry;
        geometry.patch = patch;
        geometry.Update();
        PatchPiece whole = geometry.piece;
        for (Vec3* point : {&whole.P00, &whole.P01, &whole.P02, &whole.P03, &whole.P10, &whole.P13,
                            &whole.P20, &whole.P23, &whole.P30, &whole.P31, &whole.P32, &whole.P33})
            *point = view.worldToView.TransformPoint(*point);
        PatchPiece pieces[3];
        Vec3 centreNormal;
        PatchPiece::SplitTriangle(whole, pieces[0], pieces[1], pieces[2], centreNormal);

        CapturingTriangles shading;
        TessellationContext context(view);
        context.shadingConsumer = &shading;
        context.currentPatch = patch;
        context.patchNumber = static_cast<std::uint32_t>(i + 1);
        context.SubdividePatch();
        ASSERT_FALSE(shading.triangles.empty());
        int wrong = 0;
        for (const ShadeContext& triangle : shading.triangles) {
            // The piece the triangle lies on: s runs from i to i + 1 over piece i.
            const float middle = (triangle.s[0] + triangle.s[1] + triangle.s[2]) / 3;
            const int piece = std::clamp(static_cast<int>(std::floor(middle)), 0, 2);
            int along = 0, against = 0;
            for (int v = 0; v < 3; ++v) {
                const Vec3 exact =
                    ExactNormal(pieces[piece], triangle.s[v] - float(piece), triangle.t[v]);
                const Vec3 normal = triangle.vertices[v].normal;
                const float cosine = normal.Dot(exact) / normal.Length();
                // Within about 25 degrees of the surface's, on one side or the other.
                if (std::fabs(cosine) < 0.9f && wrong++ < 3)
                    ADD_FAILURE() << "at s " << triangle.s[v] << ", t " << triangle.t[v]
                                  << " the normal is " << std::acos(std::fabs(cosine)) * 57.3f
                                  << " degrees off the surface's";
                (cosine > 0 ? along : against) += 1;
                ++vertices;
            }
            if (along != 3 && against != 3 && wrong++ < 3)
                ADD_FAILURE() << "a triangle at s " << triangle.s[0] << ", t " << triangle.t[0]
                              << " has " << along << " vertex normals along the surface's and "
                              << against << " against it";
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_GE(threeSided, 2);
    EXPECT_GT(vertices, 0);
}
