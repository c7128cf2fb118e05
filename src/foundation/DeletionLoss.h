// What other objects lose when an object is deleted. References found by name (a constraint's
// target) are held by layers above the object model, which answer through a query installed at
// start-up (app/EngineSeams.cpp).
#pragma once

#include "foundation/String.h"

class VeskObject;

// The lines telling what loses `doomed` when it goes, one per holder; empty when nothing does.
using DeletionLossQuery = String (*)(VeskObject& doomed);

// Installs `query`; null removes it. Answers the one installed before.
DeletionLossQuery InstallDeletionLossQuery(DeletionLossQuery query);
// The installed query's answer; empty without one.
String DescribeDeletionLoss(VeskObject& doomed);
