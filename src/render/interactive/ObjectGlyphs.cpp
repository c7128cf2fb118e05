// Colours, frames and whole window coordinates of the object glyphs.
#include "render/interactive/ObjectGlyphs.h"

#include "model/Bone.h"
#include "model/BoneCache.h"
#include "render/RenderHost.h"

#include <algorithm>
#include <cmath>

namespace {

// Far outside any view, and well inside an int.
constexpr float kGlyphFarPixel = 1.0e9f;

} // namespace

ColorBytes HalfwayToBackground(const ColorBytes& color) {
    const ColorBytes background = GetRenderHost().Scheme(SchemeColor::Background);
    ColorBytes mixed = color;
    // The sum is taken in int, so it cannot wrap: 255 and 100 give 355 / 2 = 177. The fourth byte
    // stays that of `color`.
    for (int i = 0; i < 3; ++i)
        mixed[i] = static_cast<std::uint8_t>((color[i] + background[i]) / 2);
    return mixed;
}

ColorBytes GlyphColorBytes(bool current) {
    const ColorBytes objects = GetRenderHost().Scheme(SchemeColor::Objects);
    return current ? objects : HalfwayToBackground(objects);
}

Matrix34 GlyphFrameOf(const Bone& object) {
    // Without a definition there is no base orientation to undo, so matrix 5 serves as it is.
    if (!object.definition)
        return object.matrix5;
    return MultiplyMatrix(object.matrix5, object.definition->baseMatrix.InverseRigid());
}

int WholeWindowCoordinate(float value) {
    // Tested before the clamp, which would hand a NaN through because each comparison with it is
    // false.
    if (std::isnan(value))
        return static_cast<int>(kGlyphFarPixel);
    return static_cast<int>(std::clamp(value, -kGlyphFarPixel, kGlyphFarPixel));
}
