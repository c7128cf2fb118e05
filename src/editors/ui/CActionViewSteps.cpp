// Stepping through time in the action view, frame by frame and from key to key of the
// manipulated bone, and through the bones of the figure.
#include "editors/ui/CActionView.h"

#include "animation/ActionCache.h"
#include "app/Project.h"
#include "editors/ui/CActionDoc.h"
#include "model/Bone.h"
#include "model/ControlPointSelection.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"

void CActionView::AddStepCommands() {
    OnCommand(kCommandNextFrame, [this] { OnNextFrame(); });
    OnUpdate(kCommandNextFrame, [](CommandUpdate& update) { update.Enable(true); });
    OnCommand(kCommandPreviousFrame, [this] { OnPreviousFrame(); });
    OnCommand(kCommandNextKeyframe, [this] { OnNextKeyframe(); });
    OnUpdate(kCommandNextKeyframe, [this](CommandUpdate& update) {
        const CActionDoc* document = GetActionDocument();
        const ActionCache* cache = document ? document->GetActionCache() : nullptr;
        update.Enable(cache && cache->frameCount > document->time);
    });
    OnCommand(kCommandPreviousKeyframe, [this] { OnPreviousKeyframe(); });
    for (int command : {kCommandPreviousFrame, kCommandPreviousKeyframe})
        OnUpdate(command, [this](CommandUpdate& update) { update.Enable(GetViewTime() > 1.0f); });

    // In skeletal mode the bones of the figure, from the manipulated one; in muscle mode the
    // current control point through its stack, as the model view steps it.
    for (bool forward : {true, false}) {
        OnCommand(forward ? kCommandNextObject : kCommandPreviousObject,
                  [this, forward] { StepObject(forward); });
        OnUpdate(forward ? kCommandNextObject : kCommandPreviousObject,
                 [this](CommandUpdate& update) { update.Enable(CanStepObject()); });
    }
}

bool CActionView::CanStepObject() const {
    if (ViewMode() == kViewModeSkeletal)
        return GetManipulatedBone();
    if (ViewMode() == kViewModeMuscle) {
        const Project* project = GetCurrentProject();
        return project && project->GetCurrentGroup() && GetCurrentControlPoint();
    }
    return false;
}

void CActionView::StepObject(bool forward) {
    if (!CanStepObject())
        return;
    if (ViewMode() == kViewModeMuscle) {
        CActionDoc* document = GetActionDocument();
        forward ? document->SelectNextControlPoint() : document->SelectPreviousControlPoint();
        return;
    }
    Bone* bone = GetManipulatedBone();
    if (Bone* reached = forward ? bone->GetNextObject() : bone->GetPreviousObject())
        reached->Select();
}

// No upper limit: keying past the end grows the action.
void CActionView::OnNextFrame() {
    SetViewTime(GetViewTime() + 1.0f);
    if (CVeskDoc* document = GetVeskDocument())
        document->RedrawViewsInMode(ViewMode());
}

void CActionView::OnPreviousFrame() {
    const float previous = GetViewTime() - 1.0f;
    SetViewTime(previous > 1.0f ? previous : 1.0f);
    if (CVeskDoc* document = GetVeskDocument())
        document->RedrawViewsInMode(ViewMode());
}

void CActionView::OnNextKeyframe() {
    float time = GetViewTime();
    if (const Bone* bone = GetManipulatedBone())
        time = bone->GetNextKeyTime(time);
    SetViewTime(time);
    if (CVeskDoc* document = GetVeskDocument())
        document->RedrawViews();
}

void CActionView::OnPreviousKeyframe() {
    float time = GetViewTime();
    if (const Bone* bone = GetManipulatedBone())
        time = bone->GetPreviousKeyTime(time);
    SetViewTime(time);
    if (CVeskDoc* document = GetVeskDocument())
        document->RedrawViews();
}
