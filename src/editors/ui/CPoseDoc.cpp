// Pose windows: the pose document's Make Keyframe and the pose view, whose frame never moves.
#include "editors/ui/CPoseDoc.h"

#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "editors/ActionFrameSnapshot.h"
#include "editors/ui/CPoseView.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"

namespace {

constexpr float kPoseKeyFrame = 1.0f;

} // namespace

CPoseDoc::CPoseDoc() {
    OnCommand(kCommandMakeKeyframe, [this] { OnMakeKeyframe(); });
}

void CPoseDoc::OnMakeKeyframe() {
    ActionCache* pose = GetActionCache();
    if (!pose)
        return;
    for (ListNode* node = GetCurrentGroupCPs(); node; node = node->next) {
        ControlPoint* point = SelectedStackHead(node->item);
        if (!point)
            continue;
        MuscleChannel* channel = FindOrCreateChannel(pose, *point, action);
        if (!channel)
            continue;
        channel->SetCpid(static_cast<std::int32_t>(point->cpid));
        for (int item = 0; item < kMuscleItemCount; ++item) {
            bool hasKeys = false;
            channel->GetItemValueKeyed(item, kPoseKeyFrame, hasKeys);
            if (!hasKeys)
                channel->SetItemKey(item, kPoseKeyFrame, 0.0f);
        }
    }
}

CPoseView::CPoseView() {
    for (int command : {kCommandFrameNumber, kControlCycleFrame, kControlStrideStart,
                        kControlStrideEnd, kCommandNextFrame, kCommandPreviousFrame,
                        kCommandNextKeyframe, kCommandPreviousKeyframe, kCommandFrameScrubber})
        OnUpdate(command, [](CommandUpdate& update) { update.Enable(false); });
    // The frame bar's controls and the stepping keys do not look at these updates: the view
    // takes them itself, so that the pose is only ever keyed at its one frame.
    for (int command :
         {kCommandNextFrame, kCommandPreviousFrame, kCommandNextKeyframe, kCommandPreviousKeyframe})
        OnCommand(command, [] {});
    OnNotify(kCommandFrameNumber, kNotifyKillFocus, [this] { ShowFrameNumber(); });
}

bool CPoseView::CanDropObject(VeskObject* object) {
    return object && object->GetTypeId() == PoseCache::kTypeId;
}
