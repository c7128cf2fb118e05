// The Actions folder.
#include "animation/ActionCacheContainer.h"

// "Actions" (string 356), tree image 13, menu 180, "ACTIONS" ... "ENDACTIONS".
ActionCacheContainer::ActionCacheContainer()
    : ObjectCacheContainer(FolderKind{kTypeId, 356, 13, 180, 1450, 1451}) {}
