// Opening the action editor: the model an action is shown on, and the window of the action.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "choreography/ScriptObject.h"
#include "foundation/ApplicationSeam.h"
#include "foundation/FileDialogs.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/ModelStringIds.h"

namespace {

// Counts direct children only, not those in nested folders. The first model found is stored in
// `first`, which is left untouched when there is none, so the caller must set it beforehand.
int CountModels(const VeskObject& folder, FigureCache*& first) {
    int count = 0;
    for (VeskObject* child = folder.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == kTypeFigureCache) {
            if (count++ == 0)
                first = static_cast<FigureCache*>(child);
        }
    return count;
}

} // namespace

// Accepts null for either argument, so callers can hand over the result of a cancelled choice
// unchecked.
CVeskDoc* OpenActionEditor(ActionCache* cache, FigureCache* model) {
    if (!cache || !model)
        return nullptr;
    return Host().Workspace().OpenActionWindow(*cache, *model);
}

CVeskDoc* ActionCache::OpenDocument() {
    return OpenActionEditor(this, ChooseModel());
}

// An action in use is shown on its owner's model, without asking. An owner whose cache is not a
// figure gives null, and no window opens.
CVeskDoc* Action::OpenDocument() {
    ScriptObject* owner = GetOwner();
    return OpenActionEditor(cache, owner ? dynamic_cast<FigureCache*>(owner->cache) : nullptr);
}

// A single model in the project is taken at once, several are put to the user, and with none a
// model file is asked for and loaded into the folder.
FigureCache* ActionCache::ChooseModel() {
    ObjectCacheContainer* folder = GetProjectObjectsFolder();
    if (!folder)
        return nullptr;
    FigureCache* only = nullptr;
    const int models = CountModels(*folder, only);
    if (models == 1)
        return only;
    if (models > 1)
        return dynamic_cast<FigureCache*>(Host().Workspace().SelectProjectModel());
    String path;
    String extension("fig");
    if (!RunFileDialogById(kStringChooseModel, kStringModelOpenFilter, path, extension,
                           String("FIG")))
        return nullptr;
    FigureCache* model = FindOrLoadModelFile(path, folder, true);
    // Only a file that gave a model enters the recent files.
    if (model)
        GetApplicationSeam().AddToRecentFileList(path);
    return model;
}
