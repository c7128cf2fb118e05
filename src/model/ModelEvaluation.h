// Bringing a model's cached point positions up to date for the view about to draw, pick or drag
// its figure: the bones' view matrices, and the segments' counters that the points' cached world
// and screen positions are stamped against.
#pragma once

class Bone;
class RenderInfo;

// How much of the figure's bones an evaluation refreshes.
enum EvaluationLevel {
    kEvaluateNothing = 0,
    // Only the view moved: every cached screen position is dropped.
    kEvaluateScreen = 1,
    // The view, the time or the figure changed: world positions too, and the border points of
    // every segment whose bone matrix changed.
    kEvaluateAll = 2,
};

// Over the bone, its descendants and its following sibling bones: each bone becomes its
// definition's current bone, each segment definition takes the figure's modifier table and moves
// its counters for `level`, and each bone's view matrices are computed for the context.
void EvaluateBones(Bone* first, const RenderInfo& context, int level);
