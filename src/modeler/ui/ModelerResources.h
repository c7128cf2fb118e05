// The model window's menu (107) and the Options sheet's Modeling page (103) as templates.
#pragma once

#include "framework/MenuResource.h"

struct DialogTemplate;

// Null for any other id.
const MenuTemplate* FindModelerMenuResource(int id);
// Appends the Edit menu's selection commands, which the menus of the model, action, pose and
// choreography windows list alike.
void AppendSelectionMenuItems(MenuTemplate& items);
const DialogTemplate* FindModelerDialogResource(int id);
