// The project file: the project's section, its window placements, opening a project file and
// saving the project.
#include "app/Project.h"

#include "animation/ActionCacheContainer.h"
#include "app/VeskApp.h"
#include "app/WindowRecords.h"
#include "foundation/FileAccess.h"
#include "foundation/FileDialogs.h"
#include "foundation/FileReference.h"
#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"
#include "foundation/ModifiedMarks.h"
#include "foundation/OwnFile.h"
#include "foundation/ProjectTree.h"
#include "foundation/StringMessages.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "model/ObjectCacheContainer.h"
#include "platform/WaitCursor.h"
#include "platform/ids/AppStringIds.h"

#include <string>

namespace {

bool AnyChildModified(const VeskObject& parent) {
    for (VeskObject* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->IsSubtreeModified())
            return true;
    return false;
}

constexpr const char* kInvalidProjectFile = "Invalid project file: %1";
constexpr const char* kProjectMissing = "The project %1 cannot be found.";

// The nodes' pictures are drawn once their items exist.
void DrawMaterialTreeIcons(const Project& project) {
    if (const MaterialCacheContainer* folder = project.GetMaterialsFolder())
        for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
            if (child->GetTypeId() == MaterialCache::kTypeId)
                static_cast<MaterialCache*>(child)->UpdateTreeIcons();
}

} // namespace

bool Project::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderProject)).WriteLineEnd();
    SetReferenceFolder(GetName());
    const bool saved = VeskObject::Save(stream);
    SaveWindowPlacements(stream);
    stream.WriteHeader(Header(kHeaderEndProject)).WriteLineEnd();
    return saved;
}

int Project::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    switch (id) {
    case kHeaderProject:
        return kParseTaken;
    case kHeaderEndProject:
        return kParseEnd;
    case kHeaderWindowPlacements:
        LoadWindowPlacements(stream);
        return kParseTaken;
    default:
        return kParseNotTaken;
    }
}

void Project::SaveWindowPlacements(VeskStream& stream) {
    std::vector<WindowRecord> records;
    if (!Host().Workspace().CollectWindowRecords(records))
        return;
    stream.WriteHeader(Header(kHeaderWindowPlacements)).WriteLineEnd();
    for (const WindowRecord& record : records) {
        // Pose windows are never recorded, whatever registered them.
        if (record.kind == kWindowKindPose)
            continue;
        if (const std::int32_t header = FindWindowRecordHeader(record.kind))
            WriteWindowRecord(stream, header, record);
    }
    stream.WriteHeader(Header(kHeaderEndWindowPlacements)).WriteLineEnd();
}

void Project::LoadWindowPlacements(VeskStream& stream) {
    restoringWindows_ = true;
    MemoryStream line;
    std::int32_t pending = 0;
    while (pending || stream.GetLine(line)) {
        std::int32_t id = pending;
        pending = 0;
        if (!id) {
            if (!IsHeaderLine(line))
                continue;
            Header header;
            line.ReadHeader(header);
            id = header.id;
        }
        if (id == kHeaderEndWindowPlacements) {
            restoringWindows_ = false;
            Host().Workspace().WindowRecordsRead();
            Host().Workspace().RedrawAllViews();
            return;
        }
        if (id == kHeaderPoseWindow)
            continue;
        if (const WindowRecordReader* reader = FindWindowRecordReader(id))
            pending = (*reader)(*this, stream);
    }
    restoringWindows_ = false;
    Host().Workspace().WindowRecordsRead();
}

void Project::RelinkUnlistedFolders() {
    for (VeskObject* folder :
         {static_cast<VeskObject*>(materials_), static_cast<VeskObject*>(objects_),
          static_cast<VeskObject*>(actions_)})
        if (folder && !folder->IsLinked())
            AddChildQuiet(folder);
}

bool Project::SaveFile() {
    WaitCursor wait;
    if (!HasFlags(ObjectFlags::HasFile))
        return SaveFileAs();
    String name = GetName();
    ModifiedMarks marks(*this);
    FileStream file;
    file.AskBeforeReplacingChanges();
    const bool opened = file.Open(name, VeskStream::kBinaryMarker);
    // A file of its own that an object could not write fails the whole save: the project file
    // on disk stays as it was, with the references it held.
    const bool ownFilesSaved = opened && Save(file);
    if (ownFilesSaved)
        file.Close();
    else
        file.Discard();
    if (ownFilesSaved && !file.IsFailed())
        return true;
    marks.Restore();
    // An own file that could not be written has been told of already, and a user who chose
    // not to replace the file knows.
    if ((!opened && !file.DeclinedByUser()) || ownFilesSaved)
        TellFileNotWritten(name);
    return false;
}

bool Project::SaveFileAs() {
    String path = GetName();
    String extension("prj");
    if (!RunFileDialog(kStringSaveProjectAs, kStringProjectSaveFilter, path, extension,
                       String("PRJ")))
        return false;
    SetName(path);
    SetModified();
    SetFlags(ObjectFlags::HasFile);
    if (!SaveFile())
        return false;
    GetApp().AddRecentProject(path);
    return true;
}

Project* CreateProject(const String& name) {
    Project* project = new Project;
    if (!project)
        return nullptr;
    if (!project->HasFolders()) {
        delete project;
        return nullptr;
    }
    project->SetName(name);
    SetCurrentProject(project);
    RebuildProjectTree();
    // The name's own refresh of the caption came while the project was not yet current.
    Host().Workspace().UpdateFrameTitles();
    return project;
}

Project* CurrentOrNewProject(bool* made) {
    Project* project = GetCurrentProject();
    if (made)
        *made = !project;
    return project ? project : CreateProject(LoadStringCopy(kStringNewProjectName));
}

void Project::SetModified() {
    changedItself_ = true;
    VeskObject::SetModified();
}

void Project::ClearModified() {
    changedItself_ = false;
    VeskObject::ClearModified();
}

void Project::ForgetChangesSavedElsewhere() {
    if (!changedItself_ && !AnyChildModified(*this))
        ClearModified();
}

void ClearJoiningMarks(Project& project) {
    for (VeskObject* folder : {static_cast<VeskObject*>(project.GetMaterialsFolder()),
                               static_cast<VeskObject*>(project.GetObjectsFolder()),
                               static_cast<VeskObject*>(project.GetActionsFolder())})
        if (folder && !AnyChildModified(*folder))
            folder->ClearModified();
    if (!AnyChildModified(project))
        project.ClearModified();
}

bool OpenProjectFile(const String& path) {
    WaitCursor wait;
    delete GetCurrentProject();

    Project* project = CreateProject(path);
    if (!project)
        return false;

    if (!project->IsFileOfKind(path)) {
        // A file that is gone, and that Locate File did not find, is no damaged project.
        ShowMessage(FormatString1(FileExists(path) ? kInvalidProjectFile : kProjectMissing, path),
                    kMessageInformation);
        delete project;
        return false;
    }
    String name(path);
    MemoryStream file;
    if (!file.OpenFile(name, VeskStream::kRead | VeskStream::kBinaryMarker)) {
        delete project;
        return false;
    }

    SetCurrentProject(project);
    SetReferenceFolder(path);
    project->SetFirstChild(nullptr);
    // Damaged data fails the open even where a reader went on past it (an old wrapper around
    // the object it was in); a load the user stopped says nothing more.
    if (!project->Load(file) || file.IsDamaged()) {
        if (file.IsDamaged() && !LoadStoppedByUser())
            ShowMessage(FormatString1(kInvalidProjectFile, name), kMessageInformation);
        delete project;
        SetCurrentProject(nullptr);
        return false;
    }
    project->RelinkUnlistedFolders();
    // The model and action files that the project's scenes name join their folders while the
    // file is read: part of opening it, not a change the user made. Marks that something read
    // set on purpose below stay, and with them their folder's and the project's.
    ClearJoiningMarks(*project);
    project->SetFlags(ObjectFlags::HasFile);
    Host().Workspace().RepaintAllViews();
    RebuildProjectTree();
    DrawMaterialTreeIcons(*project);
    Host().Workspace().UpdateFrameTitles();
    project->ClearListedFiles();
    return true;
}
