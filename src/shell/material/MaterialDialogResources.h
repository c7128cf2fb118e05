// The property pages of the material objects: the surface page (238), the procedural nodes'
// pages (239-245), the material's File page (208) and the shortcut's page (250).
#pragma once

struct DialogTemplate;

// Null for any other id.
const DialogTemplate* FindMaterialDialogResource(int id);
