// The project's Materials folder, which holds its material definitions.
#pragma once

#include "model/ObjectCacheContainer.h"

class MaterialCache;

class MaterialCacheContainer : public ObjectCacheContainer {
public:
    static constexpr int kTypeId = 38;

    // Named "Materials"; its section is "MATERIALS" ... "ENDMATERIALS".
    MaterialCacheContainer();

    // New Material (32969) makes a material and opens its window; Import Material (32970).
    int HandleCommand(int id, int notificationCode) override;
    // "Material<n>" with the first n whose title no material of the folder has, holding one
    // attribute node, expanded, with a tree item (selected when asked). Null when memory runs
    // out.
    MaterialCache* NewMaterial(bool select);
    // Asks for a material file and answers the folder's material of it, loaded when the folder
    // lacks it. Null on Cancel or when the file cannot be read (the user has been told).
    MaterialCache* ImportMaterial(bool select);
};

// The open project's Materials folder; null without a project.
MaterialCacheContainer* GetProjectMaterialsFolder();
