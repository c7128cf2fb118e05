// An action's own file: Save, Save As and the name that follows the file.
#include "animation/ActionCache.h"

#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/FileDialogs.h"
#include "foundation/MemoryStream.h"
#include "foundation/ShellMessages.h"
#include "platform/HostServices.h"
#include "platform/WaitCursor.h"

namespace {

constexpr int kStringActionFileFilter = 158;
constexpr int kStringSaveActionAs = 162;
constexpr int kStringActionFileInUse = 279;
constexpr int kActionFilePage = 208;

// The save dialog of an action file, starting from `path`; false on Cancel.
bool AskActionFileName(String& path) {
    String extension("act");
    return RunFileDialog(kStringSaveActionAs, kStringActionFileFilter, path, extension,
                         String("ACT")) != 0;
}

// The folder whose actions share the project's file titles: the project's Actions folder, or
// the cache's own parent outside a project.
const VeskObject* ActionFolderOf(const ActionCache& cache) {
    if (Project* project = GetCurrentProject(); project && project->GetActionsFolder())
        return project->GetActionsFolder();
    return cache.GetParent();
}

// True when another action cache of the folder has the title of `path`.
bool IsTitleOfAnotherAction(const ActionCache& cache, const String& path) {
    const VeskObject* folder = ActionFolderOf(cache);
    if (!folder)
        return false;
    const String title = path.GetTitle();
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (child != &cache && child->GetTypeId() == ActionCache::kTypeId &&
            child->GetTitle().Equals(title))
            return true;
    return false;
}

} // namespace

void ActionCacheBase::SetName(const String& name) {
    VeskObject::SetName(name);
    Host().Workspace().RenameDocumentsOf(*this, GetName().CStr());
}

bool ActionCache::SaveFile() {
    // An embedded action is written with the project; a section written into the scratch
    // stream would only clear its modified marks.
    if (IsEmbedded())
        return false;
    WaitCursor wait;
    MemoryStream scratch;
    if (!Save(scratch))
        return false;
    GetApp().AddToRecentFileList(GetName());
    return true;
}

bool ActionCache::SaveFileAs() {
    String path = GetName();
    for (;;) {
        if (!AskActionFileName(path))
            return false;
        if (!IsTitleOfAnotherAction(*this, path))
            break;
        ShowMessage(FormatString1(LoadStringCopy(kStringActionFileInUse), path),
                    kMessageInformation);
    }
    SetName(path);
    GetApp().AddToRecentFileList(GetName());
    SetModified();
    ClearEmbedded();
    FillPropertyPanel(kActionFilePage);
    if (GetParent())
        GetParent()->SetModified();
    return SaveFile();
}
