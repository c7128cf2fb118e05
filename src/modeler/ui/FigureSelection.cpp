// The model document's selection of control points: groups made from lists of points, the
// current point, and the stack at the current point joining or leaving the selection.
#include "modeler/ui/CFigureDoc.h"

#include "app/Project.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/TypeCodes.h"
#include "modeler/ui/CFigureView.h"
#include "render/RenderInfo.h"
#include "shell/core/ViewBroadcasts.h"

#include <unordered_set>

namespace {

constexpr int kSelectedPointPage = 197;
constexpr const char* kTemporaryGroupName = "Untitled";

GroupObject* CurrentGroup() {
    Project* project = GetCurrentProject();
    return project ? project->GetCurrentGroup() : nullptr;
}

// Appends the listed points that the group does not hold yet, marked. A set stands in for the
// membership test of AddCPToList, which would make selecting a whole model quadratic.
void AppendNewMembers(GroupObject& group, ListNode* list) {
    std::unordered_set<ControlPoint*> members;
    // Ends on the null link after the last node, or on the group's own head pointer when the group
    // is empty, so appending needs no special case.
    ListNode** end = &group.controlPoints;
    for (; *end; end = &(*end)->next)
        members.insert((*end)->item);
    for (ListNode* node = list; node; node = node->next) {
        // The insertion fails for points of the group and for repeats within the list alike: a
        // group holding A that is given B, A, B gains B once.
        if (!members.insert(node->item).second)
            continue;
        auto* added = new ListNode;
        if (!added)
            return;
        added->item = node->item;
        node->item->flags |= CP_IN_LIST;
        *end = added;
        end = &added->next;
    }
}

void ReassignGroupAttributes(GroupObject& group) {
    if (!group.surfaceAttributes)
        return;
    if (auto* model = dynamic_cast<FigureCache*>(group.GetParent()))
        model->AssignGroupAttributes();
}

// 1 sets the flag and 0 clears it; other values, such as the -1 many callers pass, leave the
// direction as it was.
void SetAddDirection(FigureCache* model, int direction) {
    if (!model || (direction != 0 && direction != 1))
        return;
    if (direction)
        model->modelFlags |= kModelSplinePicking;
    else
        model->modelFlags &= ~kModelSplinePicking;
}

// The caller owns the group until it passes it to AdoptNewGroup.
GroupObject* NewTemporaryGroup() {
    auto* group = new GroupObject;
    if (!group)
        return nullptr;
    group->SetName(kTemporaryGroupName);
    group->options |= kGroupTemporary;
    return group;
}

} // namespace

// Takes ownership in every case: without a model the group is deleted, otherwise it becomes the
// model's child and is selected.
void CFigureDoc::AdoptNewGroup(GroupObject* group) {
    FigureCache* model = GetModel();
    if (!model) {
        delete group;
        return;
    }
    // The group is the selection: selecting is no edit, so the model is not marked.
    model->AddChildQuiet(group);
    Project* project = GetCurrentProject();
    // In a path figure the group is made current and selected directly; elsewhere that is left to
    // its entry in the project tree.
    if (figure->GetTypeId() == kTypePathFigure && project) {
        project->SetCurrentObject(group);
        group->Select();
    } else {
        group->AddToProjectTree(true);
    }
}

// Extends the current group, or makes a temporary one when there is none. A list that is not empty
// is freed on every path, also when there is no model to take a group, so callers must not use its
// nodes afterwards.
void CFigureDoc::MakeGroupFromCPs(ListNode*& list) {
    if (!list)
        return;
    if (GroupObject* group = CurrentGroup()) {
        // With more than one point coming in, the manipulators are updated and the views release
        // the group before its list grows.
        if (list->next) {
            UpdateAllManipulators(2);
            ReleaseObjectInViews(group);
        }
        AppendNewMembers(*group, list);
        FreeCPList(list);
        ReassignGroupAttributes(*group);
        group->Select();
        return;
    }
    GroupObject* group = GetModel() ? NewTemporaryGroup() : nullptr;
    // Filled before the adoption, because adopting selects the group and its members should be
    // there by then.
    if (group)
        AppendNewMembers(*group, list);
    FreeCPList(list);
    if (group)
        AdoptNewGroup(group);
}

// With a current group only the reference moves; the point is not added to the group. Without one,
// a point gets a temporary group of its own, and null just clears the reference.
void CFigureDoc::SetCurrentControlPoint(ControlPoint* point, int direction) {
    if (GroupObject* current = CurrentGroup()) {
        SetCurrentControlPointReference(point);
        SelectPropertyPage(kSelectedPointPage);
        SetAddDirection(GetModel(), direction);
        // The current point's marker and the spline drawn from it move to the new point.
        RedrawViewsAfterStep(current);
    } else if (point) {
        GroupObject* group = GetModel() ? NewTemporaryGroup() : nullptr;
        if (!group)
            return;
        SetCurrentControlPointReference(point);
        SetAddDirection(GetModel(), direction);
        AddCPToList(group->controlPoints, point, true);
        AdoptNewGroup(group);
        SelectPropertyPage(kSelectedPointPage);
    } else {
        SetCurrentControlPointReference(nullptr);
    }
    // Asked again, since the adoption above may have made a group current.
    if (GroupObject* group = CurrentGroup())
        group->FillPropertyPanel(-1);
}

void CFigureDoc::RemoveFromCurrentGroup(ControlPoint* point) {
    GroupObject* group = CurrentGroup();
    if (!group)
        return;
    UpdateAllManipulators(2);
    RemoveCPFromList(group->controlPoints, point);
    ReassignGroupAttributes(*group);
    group->Select();
}

void CFigureDoc::GroupCurrentSpline(bool flag) {
    ControlPoint* current = GetCurrentControlPoint();
    if (!current)
        return;
    // The flag picks which state leads to grouping. With false this is a toggle: an unselected
    // stack joins and a selected one leaves. With true an already selected stack goes through
    // grouping, and an unselected one takes the removal path and loses the current point.
    if (IsStackSelected(current) == flag) {
        ListNode* stack = nullptr;
        for (ControlPoint* member = current->StackHead(); member; member = member->stackNext)
            AddCPToList(stack, member, false);
        MakeGroupFromCPs(stack);
        return;
    }
    std::vector<ControlPoint*> members;
    for (ControlPoint* member = current->StackHead(); member; member = member->stackNext)
        members.push_back(member);
    for (ControlPoint* member : members)
        RemoveFromCurrentGroup(member);
    SetCurrentControlPoint(nullptr, -1);
}

void CFigureDoc::SelectNextControlPoint() {
    ControlPoint* current = GetCurrentControlPoint();
    FigureCache* model = GetModel();
    if (!current || !model)
        return;
    // The flag says on which side of the current point the add direction lies. The step returns a
    // point with its own direction, and SetCurrentControlPoint writes that back to the flag, so
    // repeated steps carry on from there.
    const StackStep step = NextInStack(current, model->modelFlags & kModelSplinePicking);
    SetCurrentControlPoint(step.point, step.direction);
}

void CFigureDoc::SelectPreviousControlPoint() {
    ControlPoint* current = GetCurrentControlPoint();
    FigureCache* model = GetModel();
    if (!current || !model)
        return;
    const StackStep step = PreviousInStack(current, model->modelFlags & kModelSplinePicking);
    SetCurrentControlPoint(step.point, step.direction);
}

void CFigureDoc::NotifyBonesModeViews(VeskObject* object, int) {
    // The second parameter is not used; views without render info or in another mode are passed
    // over.
    for (CVeskView* view : VeskViewsOf(*this))
        if (view->renderInfo && view->renderInfo->viewMode.IsMode(kViewModeBones))
            view->renderInfo->BoneHook(object);
}
