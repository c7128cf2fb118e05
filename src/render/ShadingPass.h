// The shading pass of a final render on every core: the visible patches listed by the object
// walk, what the shaders read brought to the frame once, then band workers shading each listed
// patch into the frame buffer with fragments of their own.
#pragma once

class Bone;
class Light;
class PatchPass;
class RenderInfo;

// Brings everything that shading reads to the context's time before the workers start: every
// material tree of the scene's figures is animated, and the images of their decals and
// projection maps and of the camera's rotoscope are loaded for the frame.
void PrepareSceneForShading(RenderInfo& context);

// Walks the objects from `top` to list their visible patches, taking over the list of the
// frame's visibility pass `visibility` (left empty) for the entries it still holds good, then
// shades them on the pass's workers, each band lit by the lights from `firstLight` on. 0 done,
// 2 stopped by the abort bit, 1 when the workers' fragment blocks cannot be had, or the walk's
// first non-zero answer.
int RunShadingPass(RenderInfo& context, PatchPass& visibility, Bone* top, int drawFlag, int kind,
                   const Light* firstLight);
