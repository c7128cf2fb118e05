// The Materials folder.
#include "materials/MaterialCacheContainer.h"

#include "foundation/ProjectSeam.h"
#include "platform/ids/MaterialStringIds.h"

// "Materials" (string 357), tree image 14, menu 182, "MATERIALS" ... "ENDMATERIALS".
MaterialCacheContainer::MaterialCacheContainer()
    : ObjectCacheContainer(FolderKind{kTypeId, kStringMaterials, 14, 182, 1500, 1501}) {}

MaterialCacheContainer* GetProjectMaterialsFolder() {
    return static_cast<MaterialCacheContainer*>(FindProjectFolder(ProjectFolder::Materials));
}
