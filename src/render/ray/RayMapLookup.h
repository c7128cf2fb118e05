// Image maps looked up at a ray hit: the image coordinates of a decal at the hit, the decal
// lookup, and the bump tilt that bump maps give the normal.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"

class ImageBuffer;
struct ImageSequence;
struct RayHit;
struct SurfacePatchEntry;

// Which colour component a bump map reads: blue for decals, red for projection maps.
constexpr int kBumpComponentBlue = 0;
constexpr int kBumpComponentRed = 2;

// The frame number an image lookup takes: the time truncated; false when it fits no int.
bool LookupFrame(float time, int& frame);

// Tilts `normal` by the image's gradient around pixel (x, y), whose own component value is
// `centre`, with steps of `step`; the gradient is scaled by `value` and turned by the 3 x 3
// part of `placement`. False, the normal untouched, when the image is flat there.
bool ApplyBumpGradient(ImageBuffer& image, const ImageSequence& sequence, float x, float y,
                       float step, float centre, int component, float value,
                       const Matrix34& placement, int frame, Vec3& normal);

// The image-map point (x and y of `point`) of the entry at the hit on its quadrangle.
void MapPointAtHit(const SurfacePatchEntry& entry, const RayHit& hit, Vec3& point);

// The decal of the entry at the hit: 1 when the caller should apply its value (the sampled
// colour and alpha out), 0 otherwise. Bump and displacement decals tilt the normal instead
// and answer 1 when they did; a Fractal decal answers 1 without sampling.
int SampleDecalAtHit(const SurfacePatchEntry& entry, Vec3& color, const Matrix34& placement,
                     float& alpha, const RayHit& hit, Vec3& normal, float footprint, int frame);
