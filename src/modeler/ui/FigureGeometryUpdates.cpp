// When the model view offers the spline clipboard, the font dialog and the geometry commands:
// in modeling mode only.
#include "modeler/ui/CFigureView.h"

#include "app/Project.h"
#include "foundation/ModeContainer.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/GroupObject.h"
#include "modeler/SplineCopies.h"
#include "modeler/ui/CFigureDoc.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"

namespace {

const GroupObject* CurrentGroupOfProject() {
    const Project* project = GetCurrentProject();
    return project ? project->GetCurrentGroup() : nullptr;
}

// A second list node is proof enough of two points, so the list isn't walked to its end; no
// project, no group or an empty list gives false.
bool GroupHoldsTwoPoints() {
    const GroupObject* group = CurrentGroupOfProject();
    return group && group->controlPoints && group->controlPoints->next;
}

} // namespace

void CFigureView::AddGeometryUpdates() {
    // The condition is a plain function pointer, so the lambdas given below must capture nothing.
    // It is asked again at each update, and last of the three tests, so it runs only when the view
    // is in modeling mode and has a document.
    const auto enableWhen = [this](int command, bool (*condition)()) {
        OnUpdate(command, [this, condition](CommandUpdate& update) {
            update.Enable(IsInViewMode(kViewModeModeling) && GetFigureDocument() && condition());
        });
    };
    enableWhen(kCommandCopy, GroupHoldsTwoPoints);
    enableWhen(kCommandCut, GroupHoldsTwoPoints);
    enableWhen(kCommandExtrudeMode, GroupHoldsTwoPoints);
    // Paste depends on the spline clipboard alone: no group or point has to be selected.
    enableWhen(kCommandPaste, [] { return GetSplineClipboard().splines != nullptr; });
    enableWhen(kCommandFonts, [] { return true; });
    enableWhen(kCommandLathe, [] { return GetCurrentControlPoint() != nullptr; });
    enableWhen(kCommandFlipNormals, [] { return CurrentGroupOfProject() != nullptr; });
}
