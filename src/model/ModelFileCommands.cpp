// A model's own file: Save, Save As and the name that follows the file.
#include "model/FigureCache.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/FileDialogs.h"
#include "foundation/MemoryStream.h"
#include "foundation/ShellMessages.h"
#include "model/ObjectCacheContainer.h"
#include "platform/WaitCursor.h"

namespace {

constexpr int kStringModelFileFilter = 160;
constexpr int kStringSaveModelAs = 165;
constexpr int kStringFileInUse = 279;
constexpr int kModelFilePage = 208;

// The save dialog of a model file, starting from `path`; false on Cancel.
bool AskModelFileName(String& path) {
    String extension("mdl");
    return RunFileDialog(kStringSaveModelAs, kStringModelFileFilter, path, extension,
                         String("MDL")) != 0;
}

// The folder whose models share the project's file titles: the project's Objects folder, or
// the model's own parent outside a project.
const VeskObject* ModelFolderOf(const FigureCache& model) {
    if (Project* project = GetCurrentProject(); project && project->GetObjectsFolder())
        return project->GetObjectsFolder();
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
    // An embedded model is written with the project; a section written into the scratch stream
    // would only clear its modified marks.
    if (IsEmbedded())
        return false;
    WaitCursor wait;
    MemoryStream scratch;
    if (!Save(scratch))
        return false;
    GetApp().AddToRecentFileList(GetName());
    return true;
}

bool FigureCache::SaveFileAs() {
    String path = GetName();
    for (;;) {
        if (!AskModelFileName(path))
            return false;
        if (!IsTitleOfAnotherModel(*this, path))
            break;
        ShowMessage(FormatString1(LoadStringCopy(kStringFileInUse), path), kMessageInformation);
    }
    SetName(path);
    GetApp().AddToRecentFileList(GetName());
    SetFlags(ObjectFlags::HasFile);
    SetModified();
    ClearEmbedded();
    FillPropertyPanel(kModelFilePage);
    if (GetParent())
        GetParent()->SetModified();
    return SaveFile();
}

void FigureCache::SetName(const String& name) {
    VeskObject::SetName(name);
    Host().Workspace().RenameDocumentsOf(*this, GetName().CStr());
}
