// The posed-segment mark of a bone tree: whether the segments' control points are evaluated
// through their modifiers (posed) or at their modeled places.
#pragma once

class Bone;

// Over `first`, its descendants and its following sibling bones: every segment's mark is
// cleared for view mode 1 (modeling) and set for any other mode.
void SetBoneTreeMark(Bone* first, int viewMode);
