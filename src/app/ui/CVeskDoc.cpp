// The base of every document of the program.
#include "app/ui/CVeskDoc.h"

#include "app/FindObjectInTree.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "app/ui/OpenDocuments.h"
#include "foundation/VeskObject.h"
#include "platform/HostServices.h"

CVeskDoc::CVeskDoc() {
    OnCommand(kCommandShowProperties, [] {
        Project* project = GetCurrentProject();
        Host().Workspace().ShowObjectProperties(project ? project->GetCurrentObject() : nullptr);
    });
    OnUpdate(kCommandEditMode, [](CommandUpdate& update) {
        update.SetCheck(GetApp().CommandMode.GetMode() == kCommandModeEdit);
    });
}

void CVeskDoc::SelectObject(VeskObject* object) {
    if (Project* project = GetCurrentProject())
        project->SetCurrentObject(object);
}

VeskObject* CVeskDoc::FindObject(const VeskObject* key) {
    VeskObject* root = GetRootObject();
    if (!key || !root)
        return nullptr;
    if (root->IsOrRefersTo(key))
        return root;
    return FindObjectInTree(root->GetFirstChild(), key);
}

void CVeskDoc::OnCloseDocument() {
    GetOpenDocuments().Remove(this);
    CDocument::OnCloseDocument();
}
