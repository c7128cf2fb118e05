// What the tessellator tests capture: micro-quadrangles through a polygon output, triangles of
// the shading pass, and the triangles an interactive view's display list is asked to fill.
#pragma once

#include "../model/PatchTestSupport.h"

#include "display/DisplayList.h"
#include "render/ShadeContext.h"
#include "render/TessellationContext.h"
#include "render/TriangleConsumer.h"
#include "render/interactive/InteractiveRenderOptions.h"
#include "render/output/PolyRenderInfo.h"

#include <array>
#include <vector>

// Records every micro-quadrangle instead of writing it.
class CapturingPolygons : public PolyRenderInfo {
public:
    // The stream is left untouched, so a capture holds the leaves alone, with no header or trailer
    // around them.
    int BeginPolygons(VeskStream&) override { return 1; }
    // Corners are copied by value, so a recorded leaf stays valid after the tessellator moves on.
    // Their order is kept as well: tests compare quads[0][3] with quads[1][0] to see that
    // neighbours share a corner, and read corners 0 and 2 as opposite ends of a leaf.
    int AddQuad(const Vec3& c0, const Vec3& c1, const Vec3& c2, const Vec3& c3) override {
        quads.push_back({c0, c1, c2, c3});
        return 1;
    }
    void EndPolygons(VeskStream&) override {}

    // Leaves in order of arrival. Nothing here empties the list, so a second run through the same
    // object appends to the first; use a fresh object for each count.
    std::vector<std::array<Vec3, 4>> quads;
};

// Records the shading pass's triangles of a final render.
class CapturingTriangles : public TriangleConsumer {
public:
    // The triangle arrives by reference and is copied, because tests read its vertices, s and t
    // only after the whole patch has been tessellated.
    int ConsumeTriangle(TessellationContext&, ShadeContext& triangle) override {
        triangles.push_back(triangle);
        return 1;
    }
    std::vector<ShadeContext> triangles;
};

// Sets "Subdivisions" for one test and restores it.
class SubdivisionsScope {
public:
    // The old value is read in the initializer list, before the body overwrites it. The option is
    // global, so a scope must be alive before tessellation starts. For the two-by-two grid model,
    // 0 and 1 give one leaf, 2 gives four and 3 gives eight.
    explicit SubdivisionsScope(int value) : saved_(InteractiveRenderOptions.Subdivisions.load()) {
        InteractiveRenderOptions.Subdivisions = value;
    }
    // Runs on an early return from a failed ASSERT too, so one test's depth does not leak into the
    // next. Nested scopes unwind in reverse order, each putting back what it found.
    ~SubdivisionsScope() { InteractiveRenderOptions.Subdivisions = saved_; }

private:
    int saved_;
};

// Every patch of the model, in index order, through the context; numbered from 1.
inline void TessellateAll(FigureCache& model, RenderInfo& view,
                          TessellationContext* use = nullptr) {
    // Has to come before the loop, which takes its bound from patches.count. EXPECT records a
    // failure and carries on, so later messages may only be consequences of this one.
    EXPECT_EQ(model.FindPatches(), 1);
    TessellationContext own(view);
    // A caller passes its own context when it has set a shading consumer, display list or light on
    // it. That context should be built on the same view, since the view argument then plays no
    // part in the loop.
    TessellationContext& context = use ? *use : own;
    for (std::int32_t i = 0; i < model.patches.count; ++i) {
        context.currentPatch = model.GetPatch(i);
        context.patchNumber = static_cast<std::uint32_t>(i + 1);
        // Success is 0 here, unlike the 1 that the capturing callbacks answer.
        EXPECT_EQ(context.SubdividePatch(), 0);
    }
}

// The micro-quadrangles of every patch through a polygon output.
inline std::vector<std::array<Vec3, 4>> TessellateAll(FigureCache& model) {
    // This local dies on return, so the caller receives a copy of its leaves.
    CapturingPolygons output;
    TessellateAll(model, output);
    return output.quads;
}

// A display list that keeps the shaded triangles it is asked to fill and draws nothing else.
class RecordingDisplayList : public DisplayList {
public:
    explicit RecordingDisplayList(RenderInfo* view) : DisplayList(view) {}
    // The one drawing call that records. The shade is copied through the pointer, so later changes
    // to the caller's object do not alter the capture.
    int DrawClippedShadeTriangle(ShadeContext* shade) override {
        triangles.push_back(*shade);
        return 1;
    }
    std::vector<ShadeContext> triangles;

    // No node is created, so a caller gets null whatever it asks for.
    DisplayListNode* NewNode(DisplayListNode*, RenderInfo*, int, int) override { return nullptr; }
    void SetColor(const GAObjectRef*) override {}
    void BeginBatch() override {}
    int SetTexture(GATexture*, int) override { return 1; }
    int EnsureRoom(int) override { return 1; }
    // The vertex calls answer a constant 1 and store nothing; the result is not a running index.
    int AddVertex(const Vec3&, const GAObjectRef*) override { return 1; }
    int AddTexturedVertex(const Vec3&, const GAObjectRef*, float, float) override { return 1; }
    int AddColoredVertex(const Vec3&, const GAObjectRef*) override { return 1; }
    int AddCurrentColorVertex(const Vec3&) override { return 1; }
    int AddVertexNoExtent(const Vec3&, const GAObjectRef*) override { return 1; }
    int AddWorldVertex(float, float, float, const GAObjectRef*) override { return 1; }
    void BeginProcessVertices() override {}
    void BeginLines() override {}
    void DrawWorldLineShaded(const Vec3&, const Vec3&, const GAObjectRef*,
                             const GAObjectRef*) override {}
    void DrawWorldLineColored(const Vec3&, const Vec3&, const GAObjectRef*) override {}
    void DrawWorldLine(const Vec3&, const Vec3&) override {}
    void AddLine(int, int) override {}
    void DrawLineShaded(Vec3, const GAObjectRef*, Vec3, const GAObjectRef*) override {}
    void DrawLineColored(Vec3, Vec3, const GAObjectRef*) override {}
    void DrawLine(Vec3, Vec3) override {}
    void DrawLineColoredRef(Vec3*, Vec3*, const GAObjectRef*) override {}
    void DrawLineRef(Vec3*, Vec3*) override {}
    void DrawLineColoredNoExtent(Vec3, Vec3, const GAObjectRef*) override {}
    int DrawViewLine(const Vec3*, const Vec3*) override { return 1; }
    void DrawRectColored(int, int, int, int, float, const GAObjectRef*) override {}
    void DrawRect(int, int, int, int, float) override {}
    void DrawRectColoredEx(int, int, int, int, float, int, int, const GAObjectRef*) override {}
    void DrawWorldEllipseColored(const Vec3&, const Vec3&, const Vec3&,
                                 const GAObjectRef*) override {}
    void DrawWorldEllipse(const Vec3&, const Vec3&, const Vec3&) override {}
    void DrawCircleColored(const Vec3*, const float*, const GAObjectRef*) override {}
    void DrawCircle(const Vec3*, const float*) override {}
    void DrawWorldSphereOutline(float, float, float, float, const GAObjectRef*) override {}
    void DrawControlPointMarker(const Vec3*, const GAObjectRef*) override {}
    void BeginPoints() override {}
    void AddScreenPointColored(const Vec3*, const GAObjectRef*) override {}
    void AddScreenPoint(const Vec3*) override {}
    void AddPoint(int) override {}
    void DrawSplineSegment(ControlPoint*, bool) override {}
    void DrawPendingSegments(ControlPoint*, bool) override {}
    void DrawSplineSegmentHalf(ControlPoint*, bool) override {}
    void DrawSegmentChord(ControlPoint*) override {}
    // The output pointers here and in LineToViewPoint are not written, so a caller's variables
    // keep their earlier values despite the answer of 1.
    int DrawViewLineToRect(const Vec3*, const Vec3*, int*, int*, int, bool*) override { return 1; }
    int LineToViewPoint(int*, int*, int*, const Vec3*, bool*) override { return 1; }
    void BeginTriangles() override {}
    int AddTriangle(int, int, int) override { return 1; }
    // Triangles sent here, or to the fan and plain triangle calls below, are not added to the
    // capture, so its size counts DrawClippedShadeTriangle calls alone.
    int DrawShadeTriangle(ShadeContext*) override { return 1; }
    int DrawShadeFan(ShadeContext*, ShadeClipVertex*, int) override { return 1; }
    int DrawTriangle(ScreenTriangle*) override { return 1; }
    void DrawFilledRectColored(int, int, int, int, float, const GAObjectRef*) override {}
    void DrawFilledRect(int, int, int, int, float) override {}
    int DrawLitBox(const Vec3*, const float*) override { return 1; }
    void End() override {}
    // Answers 1 without drawing or clearing, so the captured triangles can still be read
    // afterwards.
    int Execute() override { return 1; }
};
