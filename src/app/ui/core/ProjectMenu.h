// The "&Project" pop-up of the main menu, which every document type's menu carries too: the
// editors build their menus with it.
#pragma once

#include "framework/MenuResource.h"

MenuItemTemplate ProjectMenuPopup();
