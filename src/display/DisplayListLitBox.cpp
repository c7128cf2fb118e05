// The lit box: the shaded form of bones and bounding boxes, each face lit by the scene's lights.
#include "display/DisplayList.h"

#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "display/ShadeTriangle.h"
#include "foundation/ViewProjection.h"
#include "render/RenderInfo.h"

namespace {

// The corners of each face's two triangles; the face's normal comes from its first triangle.
constexpr int kFaceTriangles[6][2][3] = {{{0, 3, 1}, {2, 1, 3}}, {{5, 6, 4}, {7, 4, 6}},
                                         {{1, 2, 5}, {6, 5, 2}}, {{4, 7, 0}, {3, 0, 7}},
                                         {{3, 7, 2}, {6, 2, 7}}, {{0, 1, 5}, {5, 4, 0}}};

// The scene's lights, or the default light when there is no scene or it has none.
const Light* FirstLight(const RenderInfo& view) {
    return view.sceneRoot ? view.sceneRoot->GetFirstLightOrDefault() : GetDefaultLight();
}

} // namespace

int DisplayList::DrawLitBox(const Vec3* corners, const float* colorScale) {
    if (!renderInfo || !renderInfo->viewTransform)
        return 1;
    Vec3 view[8], screen[8];
    for (int i = 0; i < 8; ++i) {
        view[i] = renderInfo->viewTransform->TransformPoint(corners[i]);
        screen[i] = view[i];
        renderInfo->ProjectViewPoint(screen[i]);
    }
    // Bone boxes and the bounds of segments list their corners in orders of opposite turn, so
    // each face's normal is turned to point away from the middle of the box.
    Vec3 middle(0, 0, 0);
    for (const Vec3& corner : view)
        middle += corner * 0.125f;
    Vec3 normals[6];
    for (int face = 0; face < 6; ++face) {
        const int* corner = kFaceTriangles[face][0];
        Vec3 normal = (view[corner[1]] - view[corner[0]]).Cross(view[corner[2]] - view[corner[0]]);
        if (normal.Dot(view[corner[0]] - middle) < 0)
            normal = -normal;
        const float length = normal.Length();
        normals[face] = length > 0 ? normal * (1.0f / length) : normal;
    }
    // Each light's pass replaces the one before it, so the last light decides.
    float intensities[6] = {0, 0, 0, 0, 0, 0};
    for (const Light* light = FirstLight(*renderInfo); light; light = light->nextLight) {
        for (int face = 0; face < 6; ++face) {
            Vec3 direction;
            float distance, falloff;
            const float reaching = light->GetLightVector(view[kFaceTriangles[face][0][0]],
                                                         direction, distance, falloff);
            intensities[face] = reaching == 0 ? 0 : -normals[face].Dot(direction) * 255.0f;
        }
    }
    ShadeTriangle triangle;
    triangle.colorScale = colorScale;
    for (int face = 0; face < 6; ++face) {
        const float intensity = intensities[face];
        for (const auto& corner : kFaceTriangles[face]) {
            for (int k = 0; k < 3; ++k) {
                triangle.positions[k] = screen[corner[k]];
                triangle.shades[k] = {intensity, intensity, intensity};
            }
            DrawClippedShadeTriangleOf(triangle);
        }
    }
    return 1;
}
