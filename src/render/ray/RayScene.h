// The levels of the ray-trace hierarchy: a scene over its figures, a figure over its segments,
// a segment over its patch bounds, each level of more than eight objects split into a binary
// tree of nodes; refreshed every frame, released with what it names.
#pragma once

#include "render/RenderObject.h"

#include <cstdint>

class Bone;
class FigureCache;
class Segment;

// Levels of up to this many objects stay plain lists.
constexpr std::int32_t kLargestListLevel = 8;

// Makes a patch bound per patch of the model below the placed segment of its first corner
// (the figure bound to the model), in patch order: 0, 3 when memory ran out, 2000 when there
// are no patches. With more than one worker the patches' points are filled and the bounds
// boxed on up to `workers` threads; the bounds, their lists and the points' caches come out
// the same.
std::int16_t BuildPatchBounds(FigureCache& model, int workers = 1);
// Chains the segments of the bone tree, depth first, at `tail`, splitting and boxing each
// one's level: 0, or 3 when memory ran out.
std::int16_t LinkSegmentBounds(Bone* first, std::int32_t& childCount, BinNode**& tail);
// Splits a level of more than eight objects into two nodes, and those again: 0, or 3.
std::int16_t BuildBoundHierarchy(BinNode& node);
// The axis along which the box centres spread most (1 x, 2 y, 3 z; ties keep the earlier),
// with the middle of that spread in doubled units; 0 when they lie within 5 units.
int ChooseSplitAxis(BinNode* list, float& splitValue);
// The union of the list's boxes; an empty list gives the inverted box no ray enters.
void ComputeListBounds(BinNode* list, float minimum[3], float maximum[3]);
void PushRenderChild(BinNode*& link, BinNode* object, std::int32_t& childCount);
// Releases every node of the list and what lies below it; render parts of models and
// segments stay, without children.
void DeleteRayHierarchy(BinNode* list);
// Releases every node not of `type`, after what lies below it; nodes of `type` stay whole.
void DeleteNodesNotOfType(BinNode* list, int type);
// Recomputes the boxes bottom-up in one walk (below a segment the displacement scale is its
// factor), then drops the subdivisions below the list, but those of "PRM" segments still so
// named; when they are all the dropped pieces there are, their blocks go back whole.
void RefreshRayTree(BinNode* list);
// A segment named with the extension "PRM" keeps the subdivisions of its patches.
bool KeepsRaySubdivisions(const Segment& segment);

// Every subdivision goes, those of "PRM" segments too, and the blocks with them; waits until
// no ray query is in flight (from inside a query, it runs when that query ends).
void PurgeRayCaches();
