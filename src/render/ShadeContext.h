// The record of one micro-quadrangle that the tessellator hands, one triangle at a time, to the
// consumer of the pass: the triangle's vertices and what travels with them.
#pragma once

#include "foundation/Vector.h"
#include "render/Coverage.h"
#include "render/ShadeSample.h"

class RenderInfo;
struct SurfaceAttributes;

// The pixel's own sample slot; 0, 1 and 3 are the anti-aliasing sub-samples.
constexpr int kPixelSlot = 2;

struct ShadeVertex {
    // Screen x and y in pixels, view-space depth (negative in front of the camera).
    float x, y, z;
    Vec3 normal;
    // Screen x and y offsets in pixels and a view-space z offset (streak blur).
    Vec3 motion;
};

class ShadeContext {
public:
    // The render context's focal factor times its horizontal scale; 0 for parallel views.
    float focalLength = 0;
    // Patch parameters at the three vertices; s runs to 3 over the pieces of a three-sided
    // patch.
    float s[3] = {0, 0, 0};
    float t[3] = {0, 0, 0};
    // Final renders: vertex 1 minus vertex 0, vertex 2 minus vertex 0 and vertex 0, in view space
    // in perspective views and in screen space in parallel ones.
    Vec3 A{0, 0, 0}, B{0, 0, 0}, C{0, 0, 0};
    // Interactive renders: the vertices' light colours (blue, green, red on a 0 to 255 scale,
    // unclamped), the attributes to fill with (none when the patch has a display texture) and
    // the ambient colour.
    Vec3 vertexColors[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const SurfaceAttributes* attributes = nullptr;
    Vec3 ambient{0, 0, 0};
    // In an order whose screen cross product (v1 - v0) x (v2 - v0) is 0 or negative.
    ShadeVertex vertices[3] = {};

    // ---- final renders' shading (TessellationContextMicroShading.cpp, SampleEvaluation.cpp)
    // Where the view ray through the sample meets the triangle: the weights of vertices 1 and 2
    // and that point's depth; -1e8 (weights unchanged) for a ray parallel to the triangle.
    float IntersectViewRay(float& p, float& q) const;
    // The view ray through a window point becomes the one in use, its unit direction stored in
    // `direction` and the aim's length before normalising (window pixels, the focal length
    // among them) in `distance`; parallel views aim along -z, length 0, and D moves to the
    // point.
    void AimViewRay(const RenderInfo& context, float x, float y, Vec3& direction, float& distance);
    // The normal at weights (p, q), blended from the vertices' and normalised.
    Vec3 NormalAt(float p, float q) const;

    // Span bounds of the pixel row in eighths of a pixel: leftmost and rightmost left edge,
    // leftmost and rightmost right edge.
    float spans[4] = {0, 0, 0, 0};
    // Each sub-row's edges in eighths of a pixel; an empty one holds (32000, -1).
    SubRowSpan subRows[4] = {};
    // Distance from the eye to each sample slot's point (0 in parallel views).
    float distances[4] = {0, 0, 0, 0};
    // Barycentric weights (p, q) of the corners of the pixel's covered area.
    float cornerWeights[4][2] = {};
    // Weights of the current sample.
    float p = 0, q = 0;
    // Vertex 0 relative to the origin of the view ray in use.
    Vec3 D{0, 0, 0};
    // A x B.
    Vec3 E{0, 0, 0};
    // The view ray in use for the barycentric solve.
    Vec3 viewRay{0, 0, -1};
    // Per slot: window x, y and depth (the world position once the sample is placed), the
    // view-space normal and the unit view direction.
    Vec3 samplePositions[4] = {};
    Vec3 sampleNormals[4] = {};
    Vec3 viewDirections[4] = {};
    CoverageMask mask = kFullCoverage;
    ShadeSample sample;
};
