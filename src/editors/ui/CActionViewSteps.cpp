// Stepping through time in the action view, frame by frame and from key to key of the
// manipulated bone, and through the bones of the figure.
#include "editors/ui/CActionView.h"

#include "animation/ActionCache.h"
#include "app/ui/core/CommandIds.h"
#include "editors/ui/CActionDoc.h"
#include "model/Bone.h"
#include "render/RenderInfo.h"

namespace {

constexpr int kCommandNextObject = 32837;
constexpr int kCommandPreviousObject = 32838;

} // namespace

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

    // In skeletal mode the bones of the figure, from the manipulated one.
    OnCommand(kCommandNextObject, [this] {
        if (Bone* bone = GetManipulatedBone(); bone && ViewMode() == kViewModeSkeletal)
            if (Bone* next = bone->GetNextObject())
                next->Select();
    });
    OnCommand(kCommandPreviousObject, [this] {
        if (Bone* bone = GetManipulatedBone(); bone && ViewMode() == kViewModeSkeletal)
            if (Bone* previous = bone->GetPreviousObject())
                previous->Select();
    });
    for (int command : {kCommandNextObject, kCommandPreviousObject})
        OnUpdate(command, [this](CommandUpdate& update) {
            update.Enable(ViewMode() == kViewModeSkeletal && GetManipulatedBone());
        });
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
