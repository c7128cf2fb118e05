// After a definition changed: the placed figures of its model are evaluated again, or their
// kinematic chains made again.
#pragma once

class BoneCache;
class FigureCache;

// Every placed figure of the model evaluates its bones again.
void MarkCacheInstancesChanged(FigureCache* model);
// The kinematic chains of every placed figure of the cache's model made again.
void PrepareInstanceChains(BoneCache* cache);
