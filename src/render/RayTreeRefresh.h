// The refresh of a figure's ray-trace hierarchy between frames: last frame's subdivisions go and
// every box follows the new pose, with the boxes computed on the pass's workers.
#pragma once

class BinNode;

// Drops the subdivisions below the list, but those of "PRM" segments still so named (when they
// are all the dropped pieces there are, their blocks go back whole), and recomputes every box
// bottom-up; below a segment the displacement scale is its factor. The patches' points are
// read on this thread in the order of a serial update, since reading them fills control point
// caches that only one thread may fill; posing them and the boxes take up to `workers` threads.
// Every box comes out the same whatever the number of workers.
void RefreshRayTree(BinNode* list, int workers);
