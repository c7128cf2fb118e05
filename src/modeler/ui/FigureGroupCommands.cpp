// The model view's commands on the current control-point group.
#include "modeler/ui/CFigureView.h"

#include "app/Project.h"
#include "model/GroupObject.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/FigureRefresh.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/ViewBroadcasts.h"

void CFigureView::AddGroupCommands() {
    OnCommand(kCommandSnapGroupToGrid, [this] { OnSnapToGrid(); });
    OnUpdate(kCommandSnapGroupToGrid, [this](CommandUpdate& update) {
        CFigureDoc* document = GetFigureDocument();
        update.Enable((IsInViewMode(kViewModeModeling) || IsInViewMode(kViewModeMuscle)) &&
                      document && document->GetCurrentGroupCPs());
    });
}

void CFigureView::OnSnapToGrid() {
    Project* project = GetCurrentProject();
    GroupObject* group = project ? project->GetCurrentGroup() : nullptr;
    // A grid without a positive spacing has no points to snap to.
    if (!group || !renderInfo || !group->SnapCPsToGrid(renderInfo->GetGridSpacing()))
        return;
    RecomputeAllManipulators();
    RedrawGroupViews(group);
}
