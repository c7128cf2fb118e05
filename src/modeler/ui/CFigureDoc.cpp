// The model document: its set-up over a private scene, its binding to the model and the model's
// own Save and Save As.
#include "modeler/ui/CFigureDoc.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "foundation/StringMessages.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ObjectCacheContainer.h"
#include "modeler/HookUpkeep.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/OpenDocuments.h"

CFigureDoc::CFigureDoc() {
    OnCommand(kCommandFileSave, [this] {
        if (FigureCache* model = GetModel())
            model->SaveFile();
    });
    OnUpdate(kCommandFileSave, [this](CommandUpdate& update) {
        FigureCache* model = GetModel();
        update.Enable(figure && model && model->IsSubtreeModified() && !model->IsEmbedded());
    });
    OnCommand(kCommandFileSaveAs, [this] {
        if (FigureCache* model = GetModel())
            model->SaveFileAs();
    });
    AddEditCommands();
    AddSplineCommands();
    AddClipboardCommands();
    AddGeometryCommands();
}

CFigureDoc::~CFigureDoc() {
    // The scene is the root object only in documents that show a project's own scene.
    if (scene != rootObject)
        delete scene;
}

bool CFigureDoc::OnNewDocument() {
    Project* project = CurrentOrNewProject();
    ObjectCacheContainer* folder = project ? project->GetObjectsFolder() : nullptr;
    FigureCache* model = folder ? folder->NewModel(true) : nullptr;
    if (!model || !BuildModelScene(model, false))
        return false;
    GetOpenDocuments().Add(this);
    return true;
}

bool CFigureDoc::OnOpenDocument(const std::string& path) {
    String name(path.c_str());
    bool made = false;
    Project* project = CurrentOrNewProject(&made);
    if (!project)
        return false;
    FigureCache* model = FindOrLoadModelFile(name, project->GetObjectsFolder(), true);
    const bool opened = model && BuildModelScene(model, true);
    // A project made to hold the file is as unchanged as the file, and one that the file did
    // not join (the user stopped its reading) as unchanged as a new one.
    if (made)
        ClearJoiningMarks(*project);
    if (!opened)
        return false;
    GetOpenDocuments().Add(this);
    return true;
}

bool CFigureDoc::BuildModelScene(FigureCache* model, bool addToRecentFiles) {
    Chor* madeScene = Chor::ChorWithFlag(false);
    if (!madeScene)
        return false;
    delete scene;
    scene = madeScene;
    figure = Figure::FigureFromCache(model, madeScene, true);
    if (!figure)
        return false;
    figure->scriptFlags |= kScriptCurrent;
    figure->scriptFlags &= ~kScriptOverridesDrawing;
    figure->sceneMarks |= kScriptDocumentFigure;
    rootObject = figure;
    SetPathName(model->GetName().CStr(), addToRecentFiles);
    // Hooks repaired on opening mend the file; they are no edit to undo.
    ::ValidateHooks(*model, false);
    model->RecomputeTangents();
    return true;
}

VeskObject* CFigureDoc::GetRootObject() {
    return GetModel();
}

bool CFigureDoc::IsDocumentOf(const VeskObject* object) {
    return object && object == GetModel();
}

bool CFigureDoc::DependsOnObject(const VeskObject* object) {
    return IsDocumentOf(object);
}

FigureCache* CFigureDoc::GetModel() const {
    return figure ? figure->GetModel() : nullptr;
}

ListNode* CFigureDoc::GetCurrentGroupCPs() const {
    const Project* project = GetCurrentProject();
    GroupObject* group = project ? project->GetCurrentGroup() : nullptr;
    return group ? group->controlPoints : nullptr;
}
