// Mode changes and the view mode's deselection.
#include "foundation/ModeContainer.h"

#include "foundation/ProjectSeam.h"

void ModeContainer::SetMode(int mode) {
    int oldMode = mode_;
    OnLeave(oldMode, mode);
    mode_ = static_cast<std::uint16_t>(mode);
    OnEnter(mode, oldMode);
}

void ModeContainer::OnEnter(int, int) {}
void ModeContainer::OnLeave(int, int) {}

void ViewModeContainer::OnEnter(int, int oldMode) {
    // A new context taking its first mode leaves no layer: the selection stays.
    if (oldMode == 0)
        return;
    if (ProjectSeam* project = GetProjectSeam())
        project->DeselectCurrentObject(true);
}
