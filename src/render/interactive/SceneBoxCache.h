// The box of an interactive view's scene, kept with every value the pass that finds it reads
// and the model state that pass leaves: a redraw in which none of those changed takes the box
// again instead of binding and measuring every placed model anew.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>
#include <vector>

class Chor;
class RenderInfo;

class SceneBoxCache {
public:
    // Grows min/max by the box of the scene's placed objects as the view sees them, as
    // Chor::AccumulateBounds does, running that pass only when something it reads (min/max
    // included) changed or a model is no longer as the last pass left it.
    void Accumulate(Chor& scene, const RenderInfo& view, Vec3& min, Vec3& max);

private:
    std::vector<std::uint32_t> reads_;
    Vec3 min_, max_;
};
