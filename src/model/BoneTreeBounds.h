// The view-space extent of what a figure's bones show, for fitting a view to a model.
#pragma once

#include "foundation/Vector.h"

class Bone;

// Over the bone, its following sibling bones and all their descendants (children first): a
// segment not drawn as a bound box grows the box by its bone's box and its points, every other
// bone and segment by its definition's bounds, each through the bone's view matrix.
void ExtendBoundsByBoneTree(Bone* first, Vec3& min, Vec3& max);
