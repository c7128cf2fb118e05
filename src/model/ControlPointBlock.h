// Control points made many at a time, as a reader makes the points of its splines, take the
// slots of a few large blocks; hook points are larger and come from the pool one by one.
#pragma once

#include "foundation/SlotBlock.h"
#include "model/ControlPoint.h"

using ControlPointBlock = SlotBlockScope<ControlPoint>;
