// The flat preview of a material in its window: the diffuse colour of the material at each
// pixel's point of the view plane, without lights, shadows or a background.
#pragma once

#include "render/RenderInfo.h"

#include <cstdint>
#include <functional>

class MaterialCache;

// Pixels 0xFFRRGGBB, rows from the top, `stride` words apart.
struct PreviewPixels {
    std::uint32_t* pixels = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

// Shades every pixel of the rectangle (right and bottom exclusive) through the material's tree
// at `time`, taking each pixel back to world space through the context; a root attribute node
// is shaded once and fills the rectangle and one pixel more to the right and below. Before
// each row the context's abort flag stops the drawing: the rows drawn stay and false is
// answered. Otherwise the context's dirty rectangle becomes the rectangle. `rowDrawn` hears of
// each row finished (and of the fill, as row -1). A material without nodes draws nothing.
bool DrawMaterialPreview(MaterialCache& material, RenderInfo& context, float time,
                         const WindowRect& rect, PreviewPixels& target,
                         const std::function<void(int row)>& rowDrawn = {});
