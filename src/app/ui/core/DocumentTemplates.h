// The application's seven kinds of documents, registered at start-up in a fixed order, and the
// template of project files, which opens a project and never makes a document.
#pragma once

#include "framework/CDocTemplate.h"

// Opens project files: settles the current project's changes, then replaces it by the file's
// (without a path: a new empty project). Always answers null.
class CProjectDocTemplate : public CDocTemplate {
public:
    CProjectDocTemplate();
    CDocument* OpenDocumentFile(const std::string& path) override;
};

// Registers the seven templates in start-up order (choreography, model, action, material,
// project, pose, channel) and keeps them for the accessors below. Models, actions, poses,
// materials and channels open in windows of their own (modeler/FigureDocTemplate.h,
// editors/ui/ActionDocTemplate.h, editors/ui/PoseDocTemplate.h,
// app/ui/material/MaterialDocTemplate.h, app/ui/channel/ChannelDocTemplate.h), and so do
// choreographies (editors/ui/ChorDocTemplate.h).
void RegisterDocumentTemplates(DocTemplateList& templates);
// The accessors answer null again (the list that owned the templates is going).
void ForgetDocumentTemplates();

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
