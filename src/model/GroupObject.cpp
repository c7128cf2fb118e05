// Control-point groups: their lifetime and the invalidation of their points.
#include "model/GroupObject.h"

#include "materials/SurfaceAttributes.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"

GroupObject::~GroupObject() {
    FreeCPList(controlPoints);
    delete surfaceAttributes;
}

void GroupObject::InvalidateCPs(int request) {
    InvalidateCPListWithNeighbours(controlPoints, request);
}
