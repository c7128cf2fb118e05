// The progressive preview of a final render: one camera ray per pixel of the clip rectangle,
// painted straight onto the preview context's window in five passes, first as 4 x 4 blocks,
// then 2 x 2 blocks, then single pixels, so the whole picture shows early and sharpens.
#pragma once

#include "foundation/Matrix.h"

#include <functional>

class TessellationContext;

// Traces the camera ray through the window point (x right, y up from the projection centre,
// the pan taken off): colour (blue, green, red from 0 to 1) and transmission out; answers the
// distance to what it met (1e8 for nothing), or exactly -1 when the trace failed.
using PreviewTrace = std::function<float(float x, float y, Vec3& color, float& transmission)>;

// The five passes over the clip rectangle of the context's preview context, every pixel traced
// exactly once through `trace` after the context's sample pixel is set to it; where the
// transmission is not 0 the background shows through by it: the camera's image at that pixel
// when it has one, else the background colour. The abort bit is tested before every third
// sample. 0 when all passes ran (at once when the render context is no preview context), 2 on
// abort, 3 when a trace failed; what was painted stays.
int PaintProgressivePasses(TessellationContext& context, const PreviewTrace& trace);
