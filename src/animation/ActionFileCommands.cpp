// An action's own file: Save, Save As, the name that follows the file, and Export.
#include "animation/ActionCache.h"

#include "animation/ActionCacheContainer.h"
#include "foundation/ApplicationSeam.h"
#include "foundation/FileDialogs.h"
#include "platform/HostServices.h"
#include "platform/ids/AnimationStringIds.h"

namespace {

constexpr int kActionFilePage = 208;

// The folder whose actions share the project's file titles: the project's Actions folder, or
// the cache's own parent outside a project.
const VeskObject* ActionFolderOf(const ActionCache& cache) {
    if (const VeskObject* folder = GetProjectActionsFolder())
        return folder;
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
    return GetApplicationSeam().SaveOwnFile(*this);
}

bool ActionCache::SaveFileAs() {
    String path = GetName();
    const OwnFileDialog dialog{kStringSaveActionAs, kStringActionSaveFilter, "act", "ACT"};
    if (!GetApplicationSeam().AskOwnFileName(dialog, path, [this](const String& chosen) {
            return IsTitleOfAnotherAction(*this, chosen);
        }))
        return false;
    ChangeName(path);
    GetApplicationSeam().AddToRecentFileList(GetName());
    SetModified();
    ClearEmbedded();
    FillPropertyPanel(kActionFilePage);
    if (GetParent())
        GetParent()->SetModified();
    return SaveFile();
}

bool ActionCache::Export() {
    String path = String::Concat(GetName().WithoutExtension(), ".mot");
    String extension("mot");
    // No motion format is written: the command offers the name and ends there.
    return RunFileDialog(kStringExportActionAs, kStringMotionFileFilter, path, extension,
                         String("EXP")) != 0;
}
