// The model window's menu (107) and the Options sheet's Modeling page (103) as templates.
#pragma once

#include "framework/MenuResource.h"

struct DialogTemplate;

// Null for any other id.
const MenuTemplate* FindModelerMenuResource(int id);
const DialogTemplate* FindModelerDialogResource(int id);
