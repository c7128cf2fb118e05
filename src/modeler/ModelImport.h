// Merging a model file into a model: its splines with identifiers counted on from the model's
// greatest, moved by an offset, its skeleton, groups and other children, its image-map entries
// and its poses.
#pragma once

#include "foundation/String.h"
#include "foundation/Vector.h"

class BoneCache;
class FigureCache;
struct ListNode;

struct ModelImportRequest {
    // When given, the imported points are appended to this list, marked CP_IN_LIST.
    ListNode** points = nullptr;
    // Empty: the open dialog "Import Model" asks for the file.
    String fileName;
    // Added to every imported position.
    Vec3 offset{0, 0, 0};
};

// 1 when merged: the imported splines come first in the spline list, the undo list is freed
// (its records name splines by place and points by identifiers the import may reuse), the model
// is marked modified with its patches stale, and its views are redrawn. 0 on Cancel, for a file
// that cannot be read or is no model ("Invalid model file: %1"), whose identifiers would pass
// 4,294,967,295 ("Unable to import %1: too many control points."), or when memory ran out: the
// model, its undo list, its image-map entries and the selection are then as they were.
int ImportModelFile(FigureCache& model, ModelImportRequest& request);

// Each definition of the sibling chain from `first`, and its descendants, belongs to `model`;
// a segment's generation counters step on, so that no cached point position survives the move.
void SetBoneCacheOwnerRecursive(BoneCache* first, FigureCache& model);
