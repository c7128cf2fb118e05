// A model's own file: Save, Save As and the name that follows the file.
#include "model/FigureCache.h"

#include "foundation/ApplicationSeam.h"
#include "model/ObjectCacheContainer.h"
#include "platform/ids/ModelStringIds.h"

namespace {

constexpr int kSaveAsFilePage = 208;

// The folder whose models share the project's file titles: the project's Objects folder, or
// the model's own parent outside a project.
const VeskObject* ModelFolderOf(const FigureCache& model) {
    if (const VeskObject* folder = GetProjectObjectsFolder())
        return folder;
    return model.GetParent();
}

// True when another model of the folder has the title of `path`.
bool IsTitleOfAnotherModel(const FigureCache& model, const String& path) {
    const VeskObject* folder = ModelFolderOf(model);
    if (!folder)
        return false;
    const String title = path.GetTitle();
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (child != &model && child->GetTypeId() == kTypeFigureCache &&
            child->GetTitle().Equals(title))
            return true;
    return false;
}

} // namespace

bool FigureCache::SaveFile() {
    return GetApplicationSeam().SaveOwnFile(*this);
}

bool FigureCache::SaveFileAs() {
    String path = GetName();
    const OwnFileDialog dialog{kStringSaveModelAs, kStringModelSaveFilter, "mdl", "MDL"};
    if (!GetApplicationSeam().AskOwnFileName(dialog, path, [this](const String& chosen) {
            return IsTitleOfAnotherModel(*this, chosen);
        }))
        return false;
    ChangeName(path);
    GetApplicationSeam().AddToRecentFileList(GetName());
    SetFlags(ObjectFlags::HasFile);
    SetModified();
    ClearEmbedded();
    FillPropertyPanel(kSaveAsFilePage);
    if (GetParent())
        GetParent()->SetModified();
    return SaveFile();
}

void FigureCache::SetName(const String& name) {
    VeskObject::SetName(name);
    Host().Workspace().RenameDocumentsOf(*this, GetName().CStr());
}
