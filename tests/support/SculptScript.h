// Scripts of spline edits on a model, each edit as the model view makes it and one undo step.
// The undo tests' tables and the sculpt fuzz target run their steps through here, so that a
// script the fuzz target stops on is a table row as it prints it.
#pragma once

#include <cstdint>

class FigureCache;

enum class SculptEdit { Add, Insert, Delete, Break, Attach, Close, Join, Detach, Move, Peak };

// An edit on the points named by identifier: `a` the current point, `b` the picked or second
// one (0: `a` itself), `share` where on the picked segment an attach drops, `after` the add
// direction.
struct SculptStep {
    SculptEdit edit;
    std::uint32_t a;
    std::uint32_t b = 0;
    float share = 0;
    bool after = false;
};

// The step's edit; nothing when its points are gone or the edit does not apply to them.
void RunSculptStep(FigureCache& model, const SculptStep& step);
