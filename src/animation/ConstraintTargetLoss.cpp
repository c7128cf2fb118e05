// Which constraints of the open project a deletion leaves without their target: those bound on
// the placed bones of its scenes, and those held in its choreography actions and its actions,
// played now, later or not at all.
#include "animation/ConstraintTargetLoss.h"

#include "animation/ActionCache.h"
#include "animation/Constraint.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/ScriptObject.h"
#include "foundation/ProjectSeam.h"
#include "foundation/StringMessages.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/TypeCodes.h"
#include "platform/ids/AnimationStringIds.h"

#include <set>
#include <string>

namespace {

bool IsWithin(const VeskObject* object, const VeskObject& doomed) {
    for (; object; object = object->GetParent())
        if (object == &doomed)
            return true;
    return false;
}

// A placed bone goes with its placed object, and with its definition in the model.
bool GoesWith(const Bone* bone, const VeskObject& doomed) {
    return bone && (IsWithin(bone, doomed) || IsWithin(bone->definition, doomed));
}

const BoneCache* FindDefinition(const VeskObject* first, const String& name) {
    for (const VeskObject* object = first; object; object = object->GetNextSibling()) {
        const auto* definition = dynamic_cast<const BoneCache*>(object);
        if (definition && SameName(object->GetName(), name))
            return definition;
        if (const BoneCache* found = FindDefinition(object->GetFirstChild(), name))
            return found;
    }
    return nullptr;
}

// The bone definition that a name in an action nothing plays stands for: the one in the only
// model of the project with something of that name, the model the action follows in renames
// (ActionUser::FollowModelRename); null when no model or several have one.
const BoneCache* SoleModelDefinition(const String& name) {
    const VeskObject* folder = FindProjectFolder(ProjectFolder::Objects);
    for (const VeskObject* model = folder ? folder->GetFirstChild() : nullptr; model;
         model = model->GetNextSibling()) {
        if (model->GetTypeId() != kTypeFigureCache)
            continue;
        if (const BoneCache* found = FindDefinition(model->GetFirstChild(), name))
            return IsNameInAnotherModel(*model, name) ? nullptr : found;
    }
    return nullptr;
}

// The lines of the constraints that lose a target, each constraint told once.
class TargetLosses {
public:
    explicit TargetLosses(const VeskObject& doomed) : doomed_(doomed) {}

    const std::string& Lines() const { return lines_; }

    // The constraints of `channel` as they act on the placed `bone`.
    void OnPlacedBone(SkeletalChannel& channel, Bone& bone) {
        if (GoesWith(&bone, doomed_))
            return;
        ForEachConstraint(channel, bone.GetName(), [&](ConstraintTarget& target) {
            return GoesWith(ResolveConstraintTarget(target, bone), doomed_);
        });
    }

    // The constraints of a channel of an action that nothing plays, by the names they hold.
    void OnUnplayedChannel(SkeletalChannel& channel) {
        if (IsWithin(SoleModelDefinition(channel.GetName()), doomed_))
            return;
        ForEachConstraint(channel, channel.GetName(), [&](ConstraintTarget& target) {
            if (target.RefersToThisObject())
                return IsWithin(SoleModelDefinition(target.boneName), doomed_);
            ProjectSeam* project = GetProjectSeam();
            ScriptObject* placed = project ? project->FindPlacedObject(target.objectName) : nullptr;
            return GoesWith(placed ? FindScriptObjectByName(placed, target.boneName) : nullptr,
                            doomed_);
        });
    }

private:
    // Lists each constraint of the channel not listed yet that loses a target; the targets
    // lost are counted told, so that the scene's next walk does not tell of them again.
    template <class TargetGoes>
    void ForEachConstraint(SkeletalChannel& channel, const String& boneName, TargetGoes goes) {
        auto loses = [&](ConstraintTarget& target) {
            if (!goes(target))
                return false;
            target.missingReported = true;
            return true;
        };
        for (auto* constraint = dynamic_cast<Constraint*>(channel.firstConstraint); constraint;
             constraint = constraint->NextConstraint()) {
            auto* one = dynamic_cast<OneTargetConstraint*>(constraint);
            if (!one || listed_.count(constraint))
                continue;
            bool lost = loses(one->target);
            if (auto* two = dynamic_cast<TwoTargetConstraint*>(one))
                lost = loses(two->secondTarget) || lost;
            if (!lost)
                continue;
            listed_.insert(constraint);
            lines_ = lines_ + "\n\"" + boneName.CStr() + "\": " + constraint->GetName().CStr();
        }
    }

    const VeskObject& doomed_;
    std::set<const Constraint*> listed_;
    std::string lines_;
};

// The channels of an action cache: on the bones of each object that plays it, or by their
// names when nothing does.
void TakeActionCache(ActionCache& cache, TargetLosses& losses) {
    bool played = false;
    for (ActionUser* user = cache.users; user; user = user->next) {
        ScriptObject* owner = user->action ? user->action->GetOwner() : nullptr;
        if (!owner)
            continue;
        played = true;
        for (VeskObject* child = cache.GetFirstChild(); child; child = child->GetNextSibling())
            if (auto* channel = dynamic_cast<SkeletalChannel*>(child))
                if (Bone* bone = FindBoneByName(owner, channel->GetName()))
                    losses.OnPlacedBone(*channel, *bone);
    }
    if (played)
        return;
    for (VeskObject* child = cache.GetFirstChild(); child; child = child->GetNextSibling())
        if (auto* channel = dynamic_cast<SkeletalChannel*>(child))
            losses.OnUnplayedChannel(*channel);
}

void TakeActionsFrom(VeskObject* first, TargetLosses& losses) {
    for (VeskObject* object = first; object; object = object->GetNextSibling()) {
        if (object->GetTypeId() == ActionCache::kTypeId)
            TakeActionCache(static_cast<ActionCache&>(*object), losses);
        else
            TakeActionsFrom(object->GetFirstChild(), losses);
    }
}

} // namespace

String DescribeConstraintsLosingTarget(VeskObject& doomed) {
    VeskObject* project = OpenProjectObject();
    if (!project)
        return String();
    TargetLosses losses(doomed);
    // What the scenes' bones are bound to now, then their choreography actions at every frame.
    auto visit = [&](Bone* bone) {
        if (bone->HasConstraints())
            losses.OnPlacedBone(*bone->channel, *bone);
    };
    for (VeskObject* child = project->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!dynamic_cast<Chor*>(child))
            continue;
        for (ScriptObject* placed = ScriptObject::FirstChildObject(child); placed;
             placed = ScriptObject::NextSiblingObject(placed)) {
            ForEachBoneOfObject(*placed, visit);
            if (placed->firstChorAction)
                TakeActionCache(placed->firstChorAction->memberDefinition, losses);
        }
    }
    // Then every action of the project, whether a scene plays it now, later or not at all.
    if (VeskObject* actions = FindProjectFolder(ProjectFolder::Actions))
        TakeActionsFrom(actions->GetFirstChild(), losses);
    if (losses.Lines().empty())
        return String();
    String text = FormatString1(LoadStringCopy(kStringConstraintsLoseTarget),
                                doomed.GetName().GetFileTitle());
    text.ReplaceAll("%2", String(losses.Lines().c_str() + 1));
    return text;
}
