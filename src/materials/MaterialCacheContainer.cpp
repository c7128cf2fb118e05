// The Materials folder.
#include "materials/MaterialCacheContainer.h"

#include "foundation/ProjectSeam.h"

// "Materials" (string 357), tree image 14, menu 182, "MATERIALS" ... "ENDMATERIALS".
MaterialCacheContainer::MaterialCacheContainer()
    : ObjectCacheContainer(FolderKind{kTypeId, 357, 14, 182, 1500, 1501}) {}

MaterialCacheContainer* GetProjectMaterialsFolder() {
    return static_cast<MaterialCacheContainer*>(FindProjectFolder(ProjectFolder::Materials));
}
