// What a placed model takes when an object of the project tree is dropped on its item: an
// action placed on it, or a pose keyed into its choreography action.
#include "model/Figure.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/Constraint.h"
#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "model/BoneTreeMark.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "platform/HostServices.h"

namespace {

constexpr int kFigureDropRefused = 0;
constexpr int kFigureDropMove = 1;
constexpr int kFigureDropShortcut = 3;
constexpr int kPoseMuscleMode = 3;
// A pose holds its values at its one frame.
constexpr float kPoseValueFrame = 1.0f;

// Each item of `source` that has keys, read at the pose's frame, keyed into `destination`.
void KeyPosedItems(const Channel& source, Channel& destination, float time) {
    for (int item = 0; item < source.GetItemCount(); ++item) {
        bool hasKeys = false;
        const float value = source.GetItemValueKeyed(item, kPoseValueFrame, hasKeys);
        if (hasKeys)
            destination.SetItemKey(item, time, value);
    }
}

void CopyPoseConstraints(const SkeletalChannel& source, SkeletalChannel& destination) {
    for (VeskObject* child = source.firstConstraint; child; child = child->GetNextSibling()) {
        auto* constraint = dynamic_cast<Constraint*>(child);
        Constraint* copy = constraint ? constraint->Copy(nullptr, nullptr) : nullptr;
        if (!copy)
            continue;
        destination.AppendChild(copy);
        copy->AddToProjectTree(false);
    }
}

void KeyPoseMuscles(const VeskObject& folder, FigureCache& model, ChorAction& action, float time) {
    for (VeskObject* each = folder.GetFirstChild(); each; each = each->GetNextSibling()) {
        auto* muscle = dynamic_cast<MuscleChannel*>(each);
        ControlPoint* point =
            muscle ? FindCPByID(model.splines, static_cast<std::uint32_t>(muscle->GetCpid()))
                   : nullptr;
        // A point the model no longer has has nothing to key.
        if (!point)
            continue;
        point->Invalidate(0);
        ListNode only;
        only.item = point;
        SetMuscleKeysForList(&action.memberDefinition, &only,
                             muscle->GetItemVec3(0, kPoseValueFrame), time, &action, false);
        SetMuscleKeys(&action.memberDefinition, point, muscle->GetItemVec3(3, kPoseValueFrame),
                      muscle->GetItemVec3(6, kPoseValueFrame), time, &action);
    }
}

// The scene evaluates again from scratch and the figure's windows draw its new state.
void ReevaluateDroppedFigure(Figure& figure) {
    Chor* scene = figure.GetChor();
    if (scene)
        scene->lastEvaluatedTime = 0;
    figure.InvalidateFigure();
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(scene ? static_cast<VeskObject&>(*scene)
                                                           : static_cast<VeskObject&>(figure)));
}

} // namespace

int Figure::AcceptsDrop(VeskObject* dragged, VeskObject*) {
    if (!dragged)
        return kFigureDropRefused;
    switch (dragged->GetTypeId()) {
    case ActionCache::kTypeId:
        return kFigureDropShortcut;
    case PoseCache::kTypeId:
        return kFigureDropMove;
    default:
        return kFigureDropRefused;
    }
}

void Figure::Drop(VeskObject* dragged, VeskObject*, int) {
    if (!dragged)
        return;
    Chor* scene = GetChor();
    if (dragged->GetTypeId() == ActionCache::kTypeId) {
        auto* cache = static_cast<ActionCache*>(dragged);
        Action* action = Action::ActionWithOwner(this, cache);
        if (!action)
            return;
        action->SelectTreeItem();
        UnbindActions();
        UpdateTransforms();
        action->GrowToFrame(cache->frameCount);
        if (scene)
            scene->ExtendFrames(action->ActionToSceneTime(cache->frameCount));
        ReevaluateDroppedFigure(*this);
        return;
    }
    if (dragged->GetTypeId() != PoseCache::kTypeId)
        return;
    SetBoneTreeMark(FirstChildBone(), kPoseMuscleMode);
    ApplyPose(dragged);
    if (scene && firstChorAction)
        scene->ExtendFrames(
            firstChorAction->ActionToSceneTime(firstChorAction->memberDefinition.frameCount));
    ReevaluateDroppedFigure(*this);
}

void Figure::ApplyPose(VeskObject* pose) {
    if (!pose)
        return;
    const float time = Host().Workspace().GetCurrentFrameTime();
    ChorAction* action = firstChorAction;
    if (!action) {
        action = ChorAction::ChorActionWithOwner(this);
        if (!action)
            return;
        // A new one spans the scene, as the first key of a placed object makes it.
        const Chor* scene = GetChor();
        action->memberDefinition.frameCount = ClampFrame(scene ? scene->frameCount : 1);
    }
    boundAction = action;
    currentAction = action;
    FigureCache* model = GetModel();
    for (VeskObject* child = pose->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* posed = dynamic_cast<SkeletalChannel*>(child)) {
            Bone* bone = FindScriptObjectByName(this, posed->GetName());
            // A choreography action keys through the bone's chor channel.
            SkeletalChannel* keyed = bone ? bone->GetOrCreateChannel(time, true, false) : nullptr;
            if (!keyed)
                continue;
            KeyPosedItems(*posed, *keyed, time);
            CopyPoseConstraints(*posed, *keyed);
        } else if (child->GetTypeId() == MuscleChannelContainer::kTypeId && model) {
            KeyPoseMuscles(*child, *model, *action, time);
        }
    }
}
