// The tools the model view puts on the main frame's Tools bar after its first button, one set
// per view mode (images of the Tools bar's bitmap).
#pragma once

#include "framework/CToolBar.h"

#include <vector>

// Add Mode, Add Lock Mode, Insert, Delete, Break, Detach Point, Peak, Smooth, Group Mode, Lasso
// Mode, Hide, Extrude Mode, Lathe, Flip Normals, Fonts (the font dialog is on no other bar).
const std::vector<ToolButtonInfo>& ModelingToolButtons();
// Add Mode, Delete, Attach Bone, Detach Bone, Group Mode, Lasso Mode.
const std::vector<ToolButtonInfo>& BonesToolButtons();
