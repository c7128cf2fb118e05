// Picking a bone of a figure in a view by its handles, then by its line, or by its box.
#pragma once

class Bone;
class RenderInfo;

// The bone of the tree from `first` (with its descendants and following sibling bones) under
// window point (x, y) nearest the eye: any handle hit wins over every line hit. Each bone's
// view matrix is set for `view` on the way. With `depthLimit`, only hits farther than it count,
// so that picking again at the same place reaches the bone behind the last pick. Writes the
// depth of the pick; null when nothing is hit.
Bone* PickBoneInTree(const RenderInfo& view, Bone* first, int x, int y, const float* depthLimit,
                     float& depth);
// The same over the bones of every object of a scene, from its first object `firstObject` along
// its siblings; no depth limit.
Bone* PickBoneInScene(const RenderInfo& view, Bone* firstObject, int x, int y, float& depth);
// The bone of the scene's objects whose posed box, which holds its points and so the part of
// the model's surface they make, lies under window point (x, y) nearest the eye; hidden bones
// are passed over. The view's drawing matrix is left as it was. Writes the depth of the pick;
// null when no box is hit.
Bone* PickBoneBoxInScene(RenderInfo& view, Bone* firstObject, int x, int y, float& depth);
