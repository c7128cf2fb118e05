// Image coordinates of a decal inside a patch: the cubic blend of the coordinates that an
// image-map entry gives the patch's twelve boundary points.
#pragma once

#include "foundation/Vector.h"

#include <cstddef>

class Surface;
struct SurfacePatchEntry;

// The image coordinates of one image map at the three corners of a shaded micro-triangle, made
// by the renderer for each map and triangle and chained through `next`.
struct PatchMapSample {
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    PatchMapSample* next;
    Surface* imageMap;
    // Image pixels per window pixel across the patch (0 when the patch has no screen extent).
    float sizeRatio;
    // At the triangle's three vertices, then at the sample being shaded.
    Vec2 coordinates[4];
};

// The image coordinates (x and y of `output`; z is left alone) at (u, v) of the patch whose
// boundary points have the twelve coordinates of `mapping`. The four corners answer their own
// values exactly.
void BicubicPatchPoint2D(const Vec3 mapping[12], float u, float v, Vec3& output);

// Writes the image coordinates at (us[i], vs[i]), i = 0, 1, 2, into the sample's first three
// coordinates.
// A three-sided patch (mapping point 8 equal to point 0) is cut into three pieces over the
// ranges [0, 1), [1, 2) and [2, 3) of u, and the first u picks the piece for all three.
void SampleMapCoordinates(const SurfacePatchEntry& entry, const float us[3], const float vs[3],
                          PatchMapSample& sample);

// The outline that holds parameter s, copied into `piece`, and the amount to subtract from s
// on it: a four-sided entry is its own outline (0); a three-sided one is cut into three pieces
// covering s up to 1 (0), up to 2 (1) and beyond (2).
float SelectPatchPiece(const SurfacePatchEntry& entry, float s, Vec3 piece[12]);
// The image coordinates (x and y of `point`) of the entry at patch parameters (s, t).
void MapPointAt(const SurfacePatchEntry& entry, Vec3& point, float s, float t);
