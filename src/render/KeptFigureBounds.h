// The view-space box corners of each placed model as the last depth range of an interactive
// view found them, with what they were found from: the next range takes them as they are while
// the view, the figure's pose and its bones' boxes are unchanged, instead of binding the shared
// model to every figure and measuring it again.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class Figure;
class RenderInfo;

class KeptFigureBounds {
public:
    // A pass over the scene's objects begins.
    void BeginPass();
    // Forgets the figures the pass did not meet.
    void EndPass();
    // The figure's corners as kept, when nothing they were found from changed; null otherwise.
    const std::vector<Vec3>* Find(const Figure& figure, const RenderInfo& view);
    // Keeps the corners just found for the figure (empty when they were left out), with the
    // state its measuring left behind.
    void Keep(const Figure& figure, const RenderInfo& view, std::vector<Vec3> corners);

private:
    struct Kept {
        std::vector<std::uint32_t> reads;
        std::vector<Vec3> corners;
        bool seen = false;
    };
    // What measuring the figure reads and sets; false for a figure that is not kept: one without
    // a model or bones.
    static bool FigureReads(const Figure& figure, const RenderInfo& view,
                            std::vector<std::uint32_t>& reads);

    std::unordered_map<const Figure*, Kept> figures_;
    std::vector<std::uint32_t> reads_;
};
