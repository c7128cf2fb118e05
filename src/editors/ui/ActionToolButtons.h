// The tools the action view puts on the main frame's Tools bar after its first button, one set
// for Muscle mode and one for every other mode (images of the Tools bar's bitmap).
#pragma once

#include "framework/CToolBar.h"

#include <vector>

// Group Mode, Lasso Mode, Hide.
const std::vector<ToolButtonInfo>& MuscleToolButtons();
// Lock Bone.
const std::vector<ToolButtonInfo>& SkeletalToolButtons();
