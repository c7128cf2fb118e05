// The Objects folder's context menu: new definitions and Import Model.
#include "model/ObjectCacheContainer.h"

#include "model/FigureCache.h"
#include "platform/ids/ObjectCommandIds.h"

int ObjectCacheContainer::HandleCommand(int id, int notificationCode) {
    // The Materials and Actions folders share this class but not these commands.
    if (GetTypeId() != kTypeId)
        return VeskObject::HandleCommand(id, notificationCode);
    switch (id) {
    case kCommandNewModel:
        if (FigureCache* model = NewModel(true))
            model->OpenDocument();
        return 1;
    case kCommandNewCamera:
        NewCamera(true);
        return 1;
    case kCommandNewLight:
        NewLight(true);
        return 1;
    case kCommandNewNullObject:
        NewNullObject(true);
        return 1;
    case kCommandImportModel:
        ImportModel(true);
        return 1;
    default:
        return 0;
    }
}
