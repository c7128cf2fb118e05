// A leaf of the tessellation becomes a micro-quadrangle: its corners are projected, it is cut
// into two triangles wound the same way on the screen, and each goes with its per-vertex data
// to the consumer the render context selects.
#include "display/DisplayList.h"
#include "images/ImageBuffer.h"
#include "images/Surface.h"
#include "model/ControlPoint.h"
#include "model/Patch.h"
#include "model/PatchMapCoordinates.h"
#include "model/SegmentCache.h"
#include "render/RenderInfo.h"
#include "render/ShadeContext.h"
#include "render/TessellationContext.h"
#include "render/TriangleConsumer.h"
#include "render/output/PolyRenderInfo.h"

namespace {

// (x1 y2 - y1 x2) of two screen vectors.
float ScreenCross(const Vec3& a, const Vec3& b) {
    // Swapping the vectors flips the sign: (1, 0) with (0, 1) gives 1, the reverse gives -1, and
    // parallel vectors give 0.
    return a.x * b.y - a.y * b.x;
}

} // namespace

// The first match in list order wins, so later displacement or fractal maps of the same patch have
// no effect on its leaves. Null when there is none.
const SurfacePatchEntry* FindDisplacementEntry(const Patch& patch) {
    for (const SurfacePatchEntry* entry = patch.entries; entry; entry = entry->next) {
        const Surface* map = entry->ownerMap;
        if (map && !IsImageMissing(map->image) &&
            (map->mapType == kMapDisplacement || map->mapType == kMapFractal))
            return entry;
    }
    return nullptr;
}

// Moves the four corners in place along the surface normal, so it has to run while they are still
// in view space, before EmitLeaf projects them.
void TessellationContext::DisplaceLeaf(PatchPiece& piece) {
    const SurfacePatchEntry* entry = FindDisplacementEntry(*currentPatch);
    if (!entry)
        return;
    Surface& map = *entry->ownerMap;
    if (!map.image)
        return;
    const SegmentCache* segment = currentPatch->corners[0]->segment;
    // A patch whose first corner has no segment gets a factor of 0, which leaves its corners where
    // they are.
    const float scale = segment ? segment->displacementFactor : 0.0f;
    const int frame = static_cast<int>(renderInfo.time);
    Vec3* corners[4] = {&piece.P00, &piece.P03, &piece.P33, &piece.P30};
    const float cornerS[4] = {piece.s0, piece.s1, piece.s1, piece.s0};
    const float cornerT[4] = {piece.t0, piece.t0, piece.t1, piece.t1};
    for (int i = 0; i < 4; ++i) {
        Vec3 image(0, 0, 0);
        MapPointAt(*entry, image, cornerS[i], cornerT[i]);
        Vec3 colour;
        float alpha;
        // A corner for which the image yields no sample stays put; the others still move.
        if (!map.image->Sample(image.x, image.y, colour, alpha, 0, frame, map.sequence))
            continue;
        // With map.value 0.1, colour.z 0.5 and a scale of 1, the corner moves by 0.1 * 0.5 * 255 =
        // 12.75 times this normal.
        Vec3 normal = BoundaryNormal(piece.s1, cornerS[i], cornerT[i]);
        *corners[i] += normal * map.value * colour.z * 255 * scale;
    }
}

// Works on the caller's piece: afterwards its corners are projected and its handles may be
// overwritten. Returns 0 as soon as a consumer does, and 1 when the selected consumer is absent.
int TessellationContext::EmitLeaf(PatchPiece& piece, const CornerShading& shading) {
    const RenderInfo& r = renderInfo;
    const bool boundPass = r.HasFlag(kRenderBoundPass);
    const bool shadowPass = r.IsShadowPass();
    const bool final = r.HasFlag(kRenderFinal);
    const bool perspective = r.focalFactor != 0;

    if (currentPatch->flags & kPatchDisplaced)
        DisplaceLeaf(piece);

    // The leaf no longer needs its handles: they keep the corners' view-space positions.
    if (final && !boundPass && perspective) {
        // This must come after the displacement and before the projection, which overwrites the
        // corners; viewCorners below reads these copies in the same corner order.
        piece.P01 = piece.P00;
        piece.P02 = piece.P03;
        piece.P31 = piece.P30;
        piece.P32 = piece.P33;
    }
    Vec3* corners[4] = {&piece.P00, &piece.P03, &piece.P33, &piece.P30};
    const Vec3* viewCorners[4] = {&piece.P01, &piece.P02, &piece.P32, &piece.P31};
    for (Vec3* corner : corners)
        r.ProjectViewPoint(*corner);
    const float cornerS[4] = {piece.s0, piece.s1, piece.s1, piece.s0};
    const float cornerT[4] = {piece.t0, piece.t0, piece.t1, piece.t1};

    const Vec3 &c0 = *corners[0], &c1 = *corners[1], &c2 = *corners[2], &c3 = *corners[3];
    // For a leaf with c0 (0, 0), c1 (1, 0), c2 (1, 1) and c3 (0, 1) both products are 1, so the
    // triangles become 2, 1, 3 and 0, 3, 1 and both face away.
    const float a0 = ScreenCross(c3 - c2, c1 - c2);
    const float a1 = ScreenCross(c1 - c0, c3 - c0);

    ShadeContext shade;
    shade.ambient = ambient;
    shade.focalLength = r.focalFactor * r.HorizontalScale();

    // Corner indices of the two triangles, each in screen order with a cross product of 0 or
    // below; a triangle whose order was reversed faces away.
    const int triangles[2][3] = {{2, a0 <= 0 ? 3 : 1, a0 <= 0 ? 1 : 3},
                                 {0, a1 <= 0 ? 1 : 3, a1 <= 0 ? 3 : 1}};
    const bool facesAway[2] = {a0 > 0, a1 > 0};
    int result = 1;
    // A result of 0 from the first triangle keeps the second from being sent.
    for (int k = 0; k < 2 && result; ++k) {
        const int* order = triangles[k];
        for (int v = 0; v < 3; ++v) {
            const Vec3& corner = *corners[order[v]];
            ShadeVertex& vertex = shade.vertices[v];
            vertex.x = corner.x;
            vertex.y = corner.y;
            vertex.z = corner.z;
        }
        // The bound and shadow passes get no colours, normals or map coordinates, only positions
        // and the values set before the loop.
        if (!boundPass && !shadowPass) {
            for (int v = 0; v < 3; ++v) {
                int c = order[v];
                ShadeVertex& vertex = shade.vertices[v];
                if (!final) {
                    shade.vertexColors[v] = facesAway[k] ? -shading.colors[c] : shading.colors[c];
                    // On a triangle facing away the coordinates are turned as well as the colour
                    // negated: s 0.25, t 0.5 becomes s 0.5, t 0.25. The final branch keeps them as
                    // they are and negates the normals.
                    shade.s[v] = facesAway[k] ? 1 - cornerT[c] : cornerS[c];
                    shade.t[v] = facesAway[k] ? cornerS[c] : cornerT[c];
                } else {
                    shade.s[v] = cornerS[c];
                    shade.t[v] = cornerT[c];
                    vertex.normal = facesAway[k] ? -shading.normals[c] : shading.normals[c];
                    if (r.GetBlurType() == 1)
                        vertex.motion = shading.motion[c];
                }
            }
            if (final) {
                // Without perspective the handles were not overwritten with corner positions, so
                // the edges are taken from the projected corners instead.
                const Vec3* const* source = perspective ? viewCorners : corners;
                const Vec3& v0 = *source[order[0]];
                shade.A = *source[order[1]] - v0;
                shade.B = *source[order[2]] - v0;
                shade.C = v0;
            }
        }

        // Polygon output is tested before any pass and takes the whole quadrangle on the first
        // round; the second round adds nothing.
        if (r.IsPolygonOutput()) {
            if (k == 0)
                result = static_cast<PolyRenderInfo&>(renderInfo).AddQuad(c0, c1, c2, c3);
        } else if (boundPass) {
            MicroPolygon polygon{};
            for (int v = 0; v < 3; ++v)
                polygon.vertices[v] = {shade.vertices[v].x, shade.vertices[v].y,
                                       shade.vertices[v].z};
            RasterizeIdTriangle(polygon);
        } else if (shadowPass) {
            if (shadowConsumer)
                result = shadowConsumer->ConsumeTriangle(*this, shade);
        } else if (final) {
            if (shadingConsumer)
                result = shadingConsumer->ConsumeTriangle(*this, shade);
        } else if (displayList) {
            shade.attributes = surfaceAttributes;
            result = displayList->DrawClippedShadeTriangle(&shade);
        }
    }
    return result;
}
