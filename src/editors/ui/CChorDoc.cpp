// The choreography document: its choreography, made, found or loaded, and its file commands.
#include "editors/ui/CChorDoc.h"

#include "animation/Action.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "foundation/LocateFile.h"
#include "foundation/StringMessages.h"
#include "model/Figure.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/OpenDocuments.h"

namespace {

// The project's choreography whose file is `path`, else the file loaded into the project.
Chor* OpenChoreographyFile(Project& project, const std::string& path) {
    String name(path.c_str());
    // FindFile works on `name` in place, so both the comparison and the load below use the name as
    // it leaves it.
    FindFile(name);
    // Only the project's direct children are searched. A match is returned as it is, so a file
    // already open in the project is not loaded a second time.
    for (VeskObject* child = project.GetFirstChild(); child; child = child->GetNextSibling())
        if (auto* chor = dynamic_cast<Chor*>(child); chor && chor->GetName().Equals(name))
            return chor;
    return project.LoadChoreographyFile(name);
}

template <class Visit> void ForEachChorDoc(Visit visit) {
    // The link to the next document is read after the visit, so a visitor must not remove the
    // document it is given from the list.
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        if (auto* chorDoc = dynamic_cast<CChorDoc*>(document))
            visit(*chorDoc);
}

} // namespace

CChorDoc::CChorDoc() {
    AddChorCommands();
}

CChorDoc::~CChorDoc() {
    // The pointers are only cleared, not deleted: the document does not own the action or the
    // figure.
    action = nullptr;
    figure = nullptr;
}

void CChorDoc::AddChorCommands() {
    // Each handler asks for the choreography when it runs, so it acts on the one set at that
    // moment and does nothing when there is none.
    OnCommand(kCommandFileSave, [this] {
        if (Chor* chor = GetChor())
            chor->SaveFile();
    });
    OnUpdate(kCommandFileSave, [this](CommandUpdate& update) {
        const Chor* chor = GetChor();
        // Save is offered only for a choreography that is not embedded and has changes somewhere
        // in its subtree; without a choreography it is disabled.
        update.Enable(chor && !chor->IsEmbedded() && chor->IsSubtreeModified());
    });
    OnCommand(kCommandFileSaveAs, [this] {
        if (Chor* chor = GetChor())
            chor->SaveFileAs();
    });
}

bool CChorDoc::OnNewDocument() {
    Project* project = CurrentOrNewProject();
    Chor* chor = project ? project->NewChoreography(true) : nullptr;
    if (!chor || !SetChor(chor, false))
        return false;
    // The document joins the open list only after its choreography is set, so a failed attempt
    // returns false without being listed.
    GetOpenDocuments().Add(this);
    return true;
}

bool CChorDoc::OnOpenDocument(const std::string& path) {
    // An empty path means a new choreography, and the result is then that of OnNewDocument.
    if (path.empty())
        return OnNewDocument();
    bool made = false;
    Project* project = CurrentOrNewProject(&made);
    Chor* chor = project ? OpenChoreographyFile(*project, path) : nullptr;
    if (!chor || !SetChor(chor, true))
        return false;
    // The marks are cleared only when the call above reported a project made for this file; a
    // project that was already there keeps its own.
    if (made)
        ClearJoiningMarks(*project);
    GetOpenDocuments().Add(this);
    return true;
}

// The choreography must not be null, since its name is read here; both callers test it first. The
// scene and the root object are the same object.
bool CChorDoc::SetChor(Chor* chor, bool addToRecentFiles) {
    scene = chor;
    rootObject = chor;
    SetPathName(chor->GetName().CStr(), addToRecentFiles);
    return true;
}

Chor* CChorDoc::GetChor() const {
    return dynamic_cast<Chor*>(scene);
}

VeskObject* CChorDoc::GetRootObject() {
    return GetChor();
}

// Compares identity, not names or paths. Null is never a match, even while the document has no
// choreography.
bool CChorDoc::IsDocumentOf(const VeskObject* object) {
    return object && object == GetChor();
}

bool CChorDoc::DependsOnObject(const VeskObject* object) {
    return IsDocumentOf(object);
}

Action* CChorDoc::GetBiasTargetAction() {
    if (!figure)
        return nullptr;
    // This has to be read before GetOrMakeChorAction, after which a new action could not be told
    // from an old one. With the document at time 30, a new action gets time 30, while an existing
    // one keeps its own.
    const bool made = !figure->firstChorAction;
    ChorAction* chorAction = figure->GetOrMakeChorAction();
    if (!chorAction)
        return nullptr;
    // A new action plays from the frame its first keys go to.
    if (made)
        chorAction->SetActionTime(time);
    action = chorAction;
    return chorAction;
}

// Only the figure is compared. The action goes with it, because it was obtained from that figure
// by GetBiasTargetAction.
void CChorDoc::ForgetObject(const VeskObject* object) {
    if (!object || object != figure)
        return;
    figure = nullptr;
    action = nullptr;
}

void ClearChorDocActionRefs(const VeskObject* action) {
    ForEachChorDoc([action](CChorDoc& document) {
        // Only addresses are compared, and the figure is kept, so a later GetBiasTargetAction can
        // fetch or make an action for it again.
        if (document.action && static_cast<const VeskObject*>(document.action) == action)
            document.action = nullptr;
    });
}

void ClearChorDocCurrentObject(const VeskObject* object) {
    ForEachChorDoc([object](CChorDoc& document) { document.ForgetObject(object); });
}
