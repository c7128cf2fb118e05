// The geometry and surface lookups at one sample of a shaded pixel: where the view ray through
// it meets the micro-triangle, the covered part of the pixel, and the triangle's image maps.
#pragma once

#include "foundation/Vector.h"
#include "render/FrameBuffer.h"

class RenderInfo;
class ShadeContext;
class Surface;
class TessellationContext;
struct ShadeSample;

// Places sample slot `slot` at window point (x, y): its view direction and eye distance, the
// weights and depth where its view ray meets the triangle (the context's p and q), its
// interpolated normal, and its window position with that depth.
void PlaceSlot(const RenderInfo& context, ShadeContext& shade, int slot, float x, float y);

// The corners of the covered part of pixel (x, y), in the order top-left, bottom-left,
// bottom-right, top-right; the mask must not be empty.
void GetCoverageCorners(CoverageMask mask, int x, int y, Vec3 corners[4]);

// The triangle weights (p, q) at the four coverage corners of pixel (x, y), into the context.
void ComputeCornerWeights(const RenderInfo& context, ShadeContext& shade, int x, int y);

// Looks one image map up at `points` (point 2 is the sample's own map point), by its kind: bump
// and displacement maps tilt the sample's normal and answer 0; other kinds put the colour and
// alpha into the sample and answer 1 when there is something to apply. A radius of -1 stands
// for a point lookup of radius 1; from 1 on the four points' area is sampled.
int SampleImageMap(const RenderInfo& context, const Surface& map, const float points[4][2],
                   ShadeSample& sample, float radius);

// The image maps of the triangle, point-sampled at the sample's weights, or the camera's image
// on a front-projection target; a missed Cookie-Cut lookup removes the surface.
void ApplyImageMapsAtPoint(TessellationContext& tessellation, ShadeContext& shade, int x, int y);
