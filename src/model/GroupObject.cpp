// Control-point groups: their lifetime and the invalidation of their points.
#include "model/GroupObject.h"

#include "materials/SurfaceAttributes.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"

GroupObject::~GroupObject() {
    // Undo must not put a point back into the freed list.
    if (auto* model = dynamic_cast<FigureCache*>(GetParent()); model && model->undoList)
        model->undoList->ForgetGroup(*this);
    // A temporary group that holds points alone is the selection: it goes with the selection,
    // which is no edit of the model, so it leaves without marking the model modified.
    if (VeskObject* model = GetParent(); model && (options & kGroupTemporary) && !GetFirstChild()) {
        model->ChildRemoved(this);
        UnlinkQuietly();
    }
    FreeCPList(controlPoints);
    delete surfaceAttributes;
}

void GroupObject::InvalidateCPs(int request) {
    InvalidateCPListWithNeighbours(controlPoints, request);
}
