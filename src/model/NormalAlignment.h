// Normal alignment: gives a freshly found patch list one consistent orientation, keeping the
// orientation of the patches it replaces; and the reversal of a patch's corner order.
#pragma once

#include "model/Patch.h"

#include <cstdint>

class FigureCache;

// Orients the model's new patches: each one that the previous list held keeps the way it
// faced, every other connected piece of surface faces away from the centre of the model's
// bounds at its first patch and passes that on over shared edges. Then the patches marked
// reversed are turned round and the previous list is released. Escape stops the spreading
// early: the patches not yet reached keep the order they were found in. The model's list is
// the one the search has just found: none of its patches is turned yet.
void AlignNormals(FigureCache& model, PatchList& previous);

// With a and b two keys: -1 when the patch's recorded keys hold the edge from a to b in their
// own order, +1 when they hold it from b to a, 0 when they hold no such edge.
int EdgeDirectionInPatch(const Patch& patch, std::uint32_t a, std::uint32_t b);

// Turns round every patch marked reversed.
void ApplyReversals(FigureCache& model);

// Turns the patch round in place: the corner order is reversed, each corner becoming the point
// of its spot on the spline of the edge that now leaves it, with the direction and hook bits
// moved to match. The keys and the reversed bit are left as they are. Where a direction bit
// names a link that leads nowhere (a hook at the end of its spline, whose edge is a piece of
// its host segment), the corner already on that spot stays.
void ReversePatch(Patch& patch);
