// Filling, on several threads, the control-point caches that taking the boundary points of a
// model's patches reads, so that the patches can then be taken on several threads at once.
#pragma once

#include <cstdint>
#include <vector>

class FigureCache;

// Fills on up to `workers` threads every position and tangent cache that taking the twelve
// boundary points of the model's patches in the segment frame (the corners' world positions,
// Patch::GetEdgeNearHandleModel and Patch::GetEdgeFarHandleModel) would fill, for each patch
// whose points are all plain: no hook, no hook host, no edge with computed handles, and no
// modifier entry or modified state in the stack of any point it reads, each such stack at one
// world generation. The caches end as the getters would leave them, bit for bit.
//
// `filled` gets one entry per patch, 1 for those patches: taking their boundary points then
// only reads, from any number of threads at once. The others (0) are left to the getters, to
// be taken on one thread while no other thread reads the model.
void FillPatchPointCaches(FigureCache& model, int workers, std::vector<std::uint8_t>& filled);

// True on a worker of FillPatchPointCaches while it fills the points handed to it: such a
// worker writes the records its points already have and takes none.
bool InParallelPointFill();
