// The choreography editor's answers to the workspace.
#include "editors/ui/ChorWorkspaceAnswers.h"

#include "choreography/Chor.h"
#include "editors/ui/CChorDoc.h"
#include "editors/ui/ChorDocTemplate.h"

// Null for any object that is not a choreography.
CVeskDoc* ChorWorkspaceAnswers::OpenObjectWindow(VeskObject& object) {
    auto* chor = dynamic_cast<Chor*>(&object);
    return chor ? OpenChorWindow(*chor) : nullptr;
}

// The leading :: selects the free function; without it the member of the same name would be found
// and would not accept a pointer.
void ChorWorkspaceAnswers::ClearChorDocActionRefs(VeskObject& action) {
    ::ClearChorDocActionRefs(&action);
}

void ChorWorkspaceAnswers::ClearChorDocCurrentObject(VeskObject& object) {
    ::ClearChorDocCurrentObject(&object);
}
