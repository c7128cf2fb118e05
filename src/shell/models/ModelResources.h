// The pages and context menus of models, placed models, bones, paths and the Objects folder: the
// Bone (188) and Position (191) pages, the placed model's General page (210), the model's
// General page (224), the path's page (249), and menus 159, 168, 178, 179 and 249.
#pragma once

#include "framework/MenuResource.h"

struct DialogTemplate;

// Null for any other id.
const DialogTemplate* FindModelDialogResource(int id);
const MenuTemplate* FindModelMenuResource(int id);
