// The pages of decals, environment maps and rotoscopes: the General pages (205, 204, 209), the
// Position page (1547) and the Sequence page (203); the menus of decals (170), environment maps
// (171), rotoscopes (172) and stamps (404).
#pragma once

#include "framework/MenuResource.h"

struct DialogTemplate;

// Null for any other id.
const DialogTemplate* FindImageMapDialogResource(int id);
const MenuTemplate* FindImageMapMenuResource(int id);
