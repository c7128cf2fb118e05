// The pages and context menus of cameras, lights and null objects: the definitions' Attributes
// pages (228, 227), the placed objects' Attributes pages (1556, 1557, 233), and menus 184-187,
// 231 and 233.
#pragma once

#include "framework/MenuResource.h"

struct DialogTemplate;

// Null for any other id.
const DialogTemplate* FindCameraLightDialogResource(int id);
const MenuTemplate* FindCameraLightMenuResource(int id);
// The New Constraint popup of the menus of placed objects and of skeletal channels.
MenuItemTemplate NewConstraintMenu();
