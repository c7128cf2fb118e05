// The group manipulator's mode switches: every view that edits the group changes kind at once.
#include "model/GroupObject.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/FigureRefresh.h"
#include "modeler/ui/GroupModeManipulators.h"
#include "shell/core/ViewBroadcasts.h"

#include <functional>

namespace {

// The manipulator that runs the switch may be among those replaced: only the group and the views,
// taken before, are used once the first view has its new manipulator.
void SwitchGroupManipulators(GroupObject* group,
                             const std::function<Manipulator*(GroupObject*, CFigureView*)>& make) {
    if (!group)
        return;
    std::vector<CFigureView*> views;
    for (GroupManipulator* shown : GroupManipulatorsOf(group))
        views.push_back(shown->figureView);
    for (CFigureView* shown : views)
        shown->SetManipulator(make(group, shown));
    RedrawGroupViews(group);
}

} // namespace

void GroupManipulator::SetStandardMode() {
    SwitchGroupManipulators(group, [](GroupObject* edited, CFigureView* shown) {
        return new GroupManipulator(edited, shown);
    });
}

void GroupManipulator::SetTranslateMode() {
    SwitchGroupManipulators(group, [](GroupObject* edited, CFigureView* shown) {
        return new TranslateGroupManipulator(edited, shown);
    });
}

void GroupManipulator::SetScaleMode() {
    SwitchGroupManipulators(group, [](GroupObject* edited, CFigureView* shown) {
        return new ScaleGroupManipulator(edited, shown);
    });
}

void GroupManipulator::SetRotateMode() {
    SwitchGroupManipulators(group, [](GroupObject* edited, CFigureView* shown) {
        return new RotateGroupManipulator(edited, shown);
    });
}
