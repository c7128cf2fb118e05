// The pages and context menus of models, placed models, bones and the Objects folder: the
// Bone (188) and Position (191) pages, the placed model's General page (210), the model's
// General page (224), and menus 159, 168, 178 and 179.
#pragma once

#include "framework/MenuResource.h"

struct DialogTemplate;

// Null for any other id.
const DialogTemplate* FindModelDialogResource(int id);
const MenuTemplate* FindModelMenuResource(int id);
