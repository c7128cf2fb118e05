// The "&Project" pop-up of the main menu, which every document type's menu carries too, and the
// main menu's shape: the editors build their menus with them.
#pragma once

#include "framework/MenuResource.h"

MenuItemTemplate ProjectMenuPopup();
// The main menu's "&File" pop-up, for document windows that have no file commands of their own.
MenuItemTemplate MainFilePopup();

// The main menu's pop-ups with the given "&File" pop-up first and `beforeProject` (an "&Edit",
// say) between it and "&Project"; "&View", "&Tools", "&Window" and "&Help" follow.
MenuTemplate MainMenuWith(MenuItemTemplate filePopup, MenuTemplate beforeProject = {});
