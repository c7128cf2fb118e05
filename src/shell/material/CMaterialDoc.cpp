// The material document: new and opened materials, their binding and their saving.
#include "shell/material/CMaterialDoc.h"

#include "app/Project.h"
#include "foundation/StringMessages.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"

#include <cmath>

// Binds a document to one material of a project and leaves reading and saving to others.
// OnNewDocument and OnOpenDocument both get a project first, then a material, then call
// AttachMaterial, and they list the document as open only after that, so a failure leaves no entry
// behind. The save commands act on the material bound at the time they run, and do nothing while
// there is none.
CMaterialDoc::CMaterialDoc() {
    OnCommand(kCommandFileSave, [this] {
        if (material)
            material->SaveFile();
    });
    OnUpdate(kCommandFileSave, [this](CommandUpdate& update) {
        // The whole subtree counts, so a change in a node below the material enables Save too.
        update.Enable(material && material->IsSubtreeModified() && !material->IsEmbedded());
    });
    OnCommand(kCommandFileSaveAs, [this] {
        if (material)
            material->SaveFileAs();
    });
}

bool CMaterialDoc::OnNewDocument() {
    Project* project = CurrentOrNewProject();
    MaterialCacheContainer* folder = project ? project->GetMaterialsFolder() : nullptr;
    MaterialCache* made = folder ? folder->NewMaterial(true) : nullptr;
    if (!made)
        return false;
    AttachMaterial(made, false);
    GetOpenDocuments().Add(this);
    return true;
}

bool CMaterialDoc::OnOpenDocument(const std::string& path) {
    const String name(path.c_str());
    bool made = false;
    Project* project = CurrentOrNewProject(&made);
    if (!project)
        return false;
    MaterialCache* loaded = FindOrLoadMaterialFile(name, true, true);
    if (!loaded)
        return false;
    // Only a project created by this call has its marks cleared; one that was open already keeps
    // them.
    if (made)
        ClearJoiningMarks(*project);
    AttachMaterial(loaded, true);
    GetOpenDocuments().Add(this);
    return true;
}

bool CMaterialDoc::AttachMaterial(MaterialCache* bound, bool addToRecentFiles) {
    SetPathName(bound->GetName().CStr(), addToRecentFiles);
    material = bound;
    rootObject = bound;
    return true;
}

bool CMaterialDoc::IsDocumentOf(const VeskObject* object) {
    // A null object never matches, even while no material is bound.
    return object && object == material;
}

bool CMaterialDoc::DependsOnObject(const VeskObject* object) {
    return IsDocumentOf(object);
}

void CMaterialDoc::SetTime(float frame) {
    time = frame;
    // Truncation goes toward zero: 12.9 shows as 12, while `time` keeps the fraction.
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->GetFrameBar().SetFrame(static_cast<int>(std::trunc(frame)));
}
