// The application's seven kinds of documents, registered at start-up in a fixed order, and the
// template of project files, which opens a project and never makes a document.
#pragma once

#include "framework/CDocTemplate.h"

#include <functional>
#include <memory>

// Opens project files: settles the current project's changes, then replaces it by the file's
// (without a path: a new empty project). Always answers null.
class CProjectDocTemplate : public CDocTemplate {
public:
    CProjectDocTemplate();
    CDocument* OpenDocumentFile(const std::string& path) override;
};

// The kinds of documents, in start-up order.
enum class TemplateKind { Chor, Figure, Action, Material, Project, Pose, Channel };

// The template of a kind of document that an editor above the shell shows (choreographies,
// models, actions, poses, channels), and what the editor adds to the shell beside it.
struct EditorTemplate {
    std::function<std::unique_ptr<CDocTemplate>()> make = {};
    // Run when the templates are registered and when they are forgotten (window records,
    // option pages, preference bindings); either may be empty.
    std::function<void()> attach = {};
    std::function<void()> detach = {};
    // Run as the application exits, once its main window has gone; may be empty.
    std::function<void()> atExit = {};
};

// Installs the editor of a kind of document; the desktop program installs them once at
// start-up, before the application registers its templates. A kind without an editor has no
// template.
void InstallEditorTemplate(TemplateKind kind, EditorTemplate editor);

// Registers the templates in start-up order (choreography, model, action, material, project,
// pose, channel) and keeps them for the accessors below. Materials open in windows of the
// shell's own (shell/material/MaterialDocTemplate.h), the other kinds in their editors' windows.
void RegisterDocumentTemplates(DocTemplateList& templates);
// The accessors answer null again (the list that owned the templates is going).
void ForgetDocumentTemplates();
// The editors' steps at exit, in start-up order.
void ReleaseEditorsAtExit();

CDocTemplate* GetChorDocTemplate();
CDocTemplate* GetFigureDocTemplate();
CDocTemplate* GetActionDocTemplate();
CDocTemplate* GetMaterialDocTemplate();
CDocTemplate* GetProjectDocTemplate();
CDocTemplate* GetPoseDocTemplate();
CDocTemplate* GetChannelDocTemplate();

// The project commands that replace the current project once its changes are settled.
// New: the current project closes after CanDelete (false: nothing happens) and an empty
// "Project1" takes its place.
void NewProject();
