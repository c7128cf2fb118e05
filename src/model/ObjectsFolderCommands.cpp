// The Objects folder's context menu: new definitions and Import Model.
#include "model/ObjectCacheContainer.h"

#include "model/FigureCache.h"

namespace {

constexpr int kFolderCommandNewModel = 32907;
constexpr int kFolderCommandNewCamera = 32908;
constexpr int kFolderCommandNewLight = 32909;
constexpr int kFolderCommandNewNullObject = 32993;
constexpr int kFolderCommandImportModel = 32912;

} // namespace

int ObjectCacheContainer::HandleCommand(int id, int notificationCode) {
    // The Materials and Actions folders share this class but not these commands.
    if (GetTypeId() != kTypeId)
        return VeskObject::HandleCommand(id, notificationCode);
    switch (id) {
    case kFolderCommandNewModel:
        if (FigureCache* model = NewModel(true))
            model->OpenDocument();
        return 1;
    case kFolderCommandNewCamera:
        NewCamera(true);
        return 1;
    case kFolderCommandNewLight:
        NewLight(true);
        return 1;
    case kFolderCommandNewNullObject:
        NewNullObject(true);
        return 1;
    case kFolderCommandImportModel:
        ImportModel(true);
        return 1;
    default:
        return 0;
    }
}
