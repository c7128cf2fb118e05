// The command mode's hooks.
#include "app/CommandModeContainer.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "platform/HostServices.h"
#include "platform/ShellMessages.h"

namespace {

constexpr int kAllPanelPages = -1;

} // namespace

CommandModeContainer::CommandModeContainer() {
    SetMode(kCommandModeEdit);
}

void CommandModeContainer::OnEnter(int newMode, int) {
    if (Host().HasMainFrame())
        Host().Workspace().SetActiveViewModeCursor(newMode);
}

void CommandModeContainer::OnLeave(int oldMode, int) {
    switch (oldMode) {
    case kCommandModeClickControlPoints:
        if (Host().HasMainFrame())
            Host().Workspace().EndActiveModelViewAddLock();
        break;
    case kCommandModePickTarget:
    case kCommandModePickPath: {
        // The panel reads the mode to show the picking state, so it must be gone first.
        mode_ = 0;
        Project* project = GetCurrentProject();
        if (!project)
            break;
        VeskObject* constraint = oldMode == kCommandModePickTarget
                                     ? project->GetCurrentOneTargetConstraint()
                                     : project->GetCurrentPathConstraint();
        if (constraint)
            constraint->FillPropertyPanel(kAllPanelPages);
        break;
    }
    default:
        break;
    }
}

void ShowModeStatusText() {
    ShowPromptStatusText(kStringCommandModeBase + GetApp().CommandMode.GetMode());
}
