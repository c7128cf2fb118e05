// The main frame's Project menu: new, open, close, save, save as and revert, and when each is
// enabled.
#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/FileDialogs.h"
#include "platform/ids/AppStringIds.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/frame/CMainFrame.h"

// Connects the Project menu's commands to the current project. Each command has a handler that
// does the work, and four of them also have an update handler that decides whether the command is
// enabled. Nothing is cached: each handler that needs the project fetches it with
// GetCurrentProject when it runs, so a project opened or closed in between is noticed. Close,
// save, save as and revert do nothing when there is no project, whatever state the menu shows.
void CMainFrame::AddProjectCommands() {
    OnCommand(kCommandNewProject, [this] { OnProjectNew(); });
    OnCommand(kCommandOpenProject, [this] { OnProjectOpen(); });
    OnCommand(kCommandCloseProject, [this] { OnProjectClose(); });
    OnCommand(kCommandSaveProject, [this] { OnProjectSave(); });
    OnCommand(kCommandSaveProjectAs, [this] { OnProjectSaveAs(); });
    OnCommand(kCommandRevertProject, [this] { OnProjectRevert(); });
    OnUpdate(kCommandCloseProject, [this](CommandUpdate& update) { OnUpdateProjectClose(update); });
    OnUpdate(kCommandRevertProject,
             [this](CommandUpdate& update) { OnUpdateProjectRevert(update); });
    OnUpdate(kCommandSaveProject, [this](CommandUpdate& update) { OnUpdateProjectSave(update); });
    OnUpdate(kCommandSaveProjectAs,
             [this](CommandUpdate& update) { OnUpdateProjectSaveAs(update); });
}

void CMainFrame::OnProjectNew() {
    NewProject();
}

void CMainFrame::OnProjectOpen() {
    Project* project = GetCurrentProject();
    // The open project is asked before the file dialog appears. If it refuses, the command ends
    // here and the project stays open.
    if (project && !project->CanDelete(false))
        return;
    String path;
    String extension("prj");
    // The dialog fills in the path; when it returns false the command ends with nothing changed.
    if (!RunFileDialogById(kStringOpenProject, kStringProjectOpenFilter, path, extension,
                           String("PRJ")))
        return;
    // Only a file that really opened enters the recent list, so a failed open leaves no entry
    // behind.
    if (OpenProjectFile(path))
        GetApp().AddRecentProject(path);
}

void CMainFrame::OnProjectClose() {
    if (Project* project = GetCurrentProject())
        project->Close();
}

void CMainFrame::OnProjectSave() {
    if (Project* project = GetCurrentProject())
        project->SaveFile();
}

void CMainFrame::OnProjectSaveAs() {
    if (Project* project = GetCurrentProject())
        project->SaveFileAs();
}

void CMainFrame::OnProjectRevert() {
    if (Project* project = GetCurrentProject())
        project->Revert();
}

void CMainFrame::OnUpdateProjectClose(CommandUpdate& update) {
    update.Enable(GetCurrentProject() != nullptr);
}

void CMainFrame::OnUpdateProjectRevert(CommandUpdate& update) {
    const Project* project = GetCurrentProject();
    // Reverting needs both a file to go back to and changes to drop. A new project that was edited
    // but never saved fails the first test, and one just saved fails the second.
    update.Enable(project && project->HasFlags(ObjectFlags::HasFile) && project->IsModified());
}

void CMainFrame::OnUpdateProjectSave(CommandUpdate& update) {
    const Project* project = GetCurrentProject();
    // Unlike revert, this does not ask for a file, so a changed project that has none can still be
    // saved.
    update.Enable(project && project->IsModified());
}

void CMainFrame::OnUpdateProjectSaveAs(CommandUpdate& update) {
    update.Enable(GetCurrentProject() != nullptr);
}
