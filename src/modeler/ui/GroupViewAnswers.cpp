// The active view's group manipulator runs the group page's transforms, so that muscle views key
// them, the handles of every view follow and the views redraw; a muscle view keys the bias. A
// typed change is a step of the model's undo list of its own, as a drag is.
#include "modeler/ui/GroupViewAnswers.h"

#include "animation/GroupMuscleKeys.h"
#include "foundation/ModeContainer.h"
#include "model/GroupViewSeam.h"
#include "modeler/GroupSavedPositions.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/GroupManipulator.h"
#include "shell/core/CVeskView.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

GroupManipulator* ActiveManipulatorOf(const GroupObject& group) {
    CVeskView* active = ActiveVeskView();
    auto* handles = active ? dynamic_cast<GroupManipulator*>(active->HeadManipulator()) : nullptr;
    return handles && handles->group == &group ? handles : nullptr;
}

bool MoveThroughActiveView(GroupObject& group, const Vec3& offset) {
    GroupManipulator* handles = ActiveManipulatorOf(group);
    if (!handles)
        return false;
    handles->RecordMoveStep();
    handles->MoveGroup(offset);
    return true;
}

bool ScaleThroughActiveView(GroupObject& group, const Vec3& factors) {
    GroupManipulator* handles = ActiveManipulatorOf(group);
    if (!handles)
        return false;
    handles->BeginScale();
    handles->ScaleGroup(factors);
    // A typed scale is a whole drag: nothing is left to restore from.
    FreeSavedCPPositions();
    return true;
}

bool RotateThroughActiveView(GroupObject& group, const Matrix34& rotation) {
    GroupManipulator* handles = ActiveManipulatorOf(group);
    if (!handles)
        return false;
    handles->RecordMoveStep();
    handles->Rotate(rotation);
    return true;
}

// The active view in muscle mode keys the bias into its document's action (none in a view
// without one: nothing is keyed).
bool KeyBiasInActiveView(GroupObject& group, int component, float value) {
    auto* active = dynamic_cast<CFigureView*>(ActiveVeskView());
    if (!active || !active->IsInViewMode(kViewModeMuscle))
        return false;
    CFigureDoc* document = active->GetFigureDocument();
    KeyGroupMuscleBias(group, component, value,
                       document ? document->GetBiasTargetAction() : nullptr);
    return true;
}

} // namespace

void InstallModelerGroupViewSeam() {
    GroupViewSeam seam = GetGroupViewSeam();
    seam.moveGroup = MoveThroughActiveView;
    seam.scaleGroup = ScaleThroughActiveView;
    seam.rotateGroup = RotateThroughActiveView;
    seam.setMuscleBias = KeyBiasInActiveView;
    InstallGroupViewSeam(seam);
}
