// The material menus: the material window's menu (229) and the context menus of the Materials
// folder, materials, shortcuts and nodes.
#pragma once

#include "framework/MenuResource.h"

// Null for any other id.
const MenuTemplate* FindMaterialMenuResource(int id);
