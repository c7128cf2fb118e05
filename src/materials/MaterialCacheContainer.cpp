// The Materials folder.
#include "materials/MaterialCacheContainer.h"

// "Materials" (string 357), tree image 14, menu 182, "MATERIALS" ... "ENDMATERIALS".
MaterialCacheContainer::MaterialCacheContainer()
    : ObjectCacheContainer(FolderKind{kTypeId, 357, 14, 182, 1500, 1501}) {}
