// The shading pass of a final render on every core: the visible patches listed by the object
// walk, what the shaders read brought to the frame once, then band workers shading each listed
// patch into the frame buffer with fragments of their own.
#pragma once

#include <cstddef>
#include <vector>

class Bone;
class FrameBuffer;
class Light;
class PatchPass;
class RenderInfo;
enum class RenderKind;

// A first guess at the costs of the shading pass's bands for a frame with no times of its own
// yet, which keeps the dear bands from coming last: the weights of the visible patches over
// every other pixel of each band's first row. The visibility pass's workers take the rows from
// the bands they finish, while the bands' tiles are at hand. One worker takes the bands in any
// order: it makes no guess.
class ShadingCostGuess {
public:
    // A guess for the final render of `context` on `workers` workers when the context has no
    // time for each shading band, with the weights of the patches of `visibility`'s list;
    // else none.
    ShadingCostGuess(const RenderInfo& context, const PatchPass& visibility, int workers);
    // The costs of the shading bands whose first rows lie in window rows `top` to `bottom`
    // (inclusive), once their pixels hold their final numbers. Any thread; each row once.
    void AddRows(int top, int bottom);
    // Gives the context the guess, if one was made.
    void Store(RenderInfo& context);

private:
    const FrameBuffer& frame_;
    int left_, right_, top_;
    std::vector<float> weightOfNumber_;
    std::vector<double> costs_;
};

// Brings everything that shading reads to the context's time before the workers start: every
// material tree of the scene's figures is animated, and the images of their decals and
// projection maps and of the camera's rotoscope are loaded for the frame.
void PrepareSceneForShading(RenderInfo& context);

// Walks the objects from `top` to list their visible patches, taking over the list of the
// frame's visibility pass `visibility` (left empty) for the entries it still holds good, then
// shades them on the pass's workers, each band lit by the lights from `firstLight` on.
// kRenderDrawn, kRenderStopped by the abort bit, kRenderFailed when the workers' fragment blocks
// cannot be had, or the walk's first non-zero answer.
int RunShadingPass(RenderInfo& context, PatchPass& visibility, Bone* top, int drawFlag,
                   RenderKind kind, const Light* firstLight);
