// Poses and the action document: keying a pose into the action, and a new pose made from the
// action at the frame bar's time.
#include "editors/ui/CActionDoc.h"

#include "editors/ActionFrameSnapshot.h"

#include "animation/Action.h"
#include "animation/Constraint.h"
#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "foundation/StringMessages.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "platform/HostServices.h"

namespace {

constexpr float kPoseFrame = 1.0f;

Constraint* FirstConstraint(const SkeletalChannel& channel) {
    return dynamic_cast<Constraint*>(channel.firstConstraint);
}

// Each constraint of `source` as a new one appended under `destination`, with a tree item.
void CopyConstraints(const SkeletalChannel& source, SkeletalChannel& destination) {
    for (Constraint* constraint = FirstConstraint(source); constraint;
         constraint = constraint->NextConstraint())
        if (Constraint* copy = constraint->Copy(nullptr, nullptr)) {
            destination.AppendChild(copy);
            copy->AddToProjectTree(false);
        }
}

// Each item of `source` that has keys, read at `from`, keyed into `destination` at `to`.
void KeyKeyedItems(const Channel& source, float from, Channel& destination, float to) {
    for (int item = 0; item < source.GetItemCount(); ++item) {
        bool hasKeys = false;
        const float value = source.GetItemValueKeyed(item, from, hasKeys);
        if (hasKeys)
            destination.SetItemKey(item, to, value);
    }
}

// Items `first` to `first` + 2 of the channel as a triple.
Vec3 ItemTriple(const Channel& channel, int first, float at) {
    return channel.GetItemVec3(first, at);
}

} // namespace

void CActionDoc::KeyChannelsFromObject(VeskObject* source) {
    ActionCache* cache = GetActionCache();
    FigureCache* model = GetModel();
    if (!source || !cache || !figure || !model)
        return;
    const float frameBarTime = Host().Workspace().GetCurrentFrameTime();
    for (VeskObject* child = source->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* posed = dynamic_cast<SkeletalChannel*>(child)) {
            Bone* bone = FindScriptObjectByName(figure, posed->GetName());
            SkeletalChannel* keyed =
                bone ? bone->GetOrCreateChannel(frameBarTime, false, false) : nullptr;
            if (!keyed)
                continue;
            KeyKeyedItems(*posed, kPoseFrame, *keyed, time);
            CopyConstraints(*posed, *keyed);
        } else if (child->GetTypeId() == MuscleChannelContainer::kTypeId) {
            for (VeskObject* each = child->GetFirstChild(); each; each = each->GetNextSibling()) {
                auto* muscle = dynamic_cast<MuscleChannel*>(each);
                ControlPoint* point =
                    muscle
                        ? FindCPByID(model->splines, static_cast<std::uint32_t>(muscle->GetCpid()))
                        : nullptr;
                // A point the model no longer has has nothing to key.
                if (!point)
                    continue;
                point->Invalidate(0);
                ListNode only;
                only.item = point;
                SetMuscleKeysForList(cache, &only, ItemTriple(*muscle, 0, kPoseFrame), time, action,
                                     false);
                SetMuscleKeys(cache, point, ItemTriple(*muscle, 3, kPoseFrame),
                              ItemTriple(*muscle, 6, kPoseFrame), time, action);
            }
        }
    }
    model->BindFigure(figure);
}

void CActionDoc::OnCreatePose() {
    CreatePoseFromAction(FrameScene());
}
