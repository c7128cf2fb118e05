// The project's Materials folder, which holds its material definitions.
#pragma once

#include "model/ObjectCacheContainer.h"

class MaterialCacheContainer : public ObjectCacheContainer {
public:
    static constexpr int kTypeId = 38;

    // Named "Materials"; its section is "MATERIALS" ... "ENDMATERIALS".
    MaterialCacheContainer();
};
