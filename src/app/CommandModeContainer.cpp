// The command mode's hooks.
#include "app/CommandModeContainer.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "platform/HostServices.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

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

int CommandModePromptId(int mode) {
    const int own = kStringCommandModeBase + mode;
    if (FindStringText(own))
        return own;
    // The modes without a text of their own show the prompt of what enters them: the action
    // view's Stride Length Mode and the constraint pages' pick button.
    switch (mode) {
    case kCommandModeStrideLength:
        return kCommandStrideLengthMode;
    case kCommandModePickTarget:
    case kCommandModePickPath:
        return kStringPickTarget;
    default:
        return 0;
    }
}

void ShowModeStatusText() {
    if (const int id = CommandModePromptId(GetApp().CommandMode.GetMode()))
        ShowPromptStatusText(id);
}
