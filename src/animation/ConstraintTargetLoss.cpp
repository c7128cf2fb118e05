// Which constraints of the open project's scenes a deletion leaves without their target.
#include "animation/ConstraintTargetLoss.h"

#include "animation/Constraint.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/ProjectSeam.h"
#include "foundation/StringMessages.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "platform/ids/AnimationStringIds.h"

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

// True when the target is found and goes with `doomed`; it is then counted told.
bool Loses(ConstraintTarget& target, Bone& bone, const VeskObject& doomed) {
    if (!GoesWith(ResolveConstraintTarget(target, bone), doomed))
        return false;
    target.missingReported = true;
    return true;
}

bool LosesATarget(Constraint& constraint, Bone& bone, const VeskObject& doomed) {
    auto* one = dynamic_cast<OneTargetConstraint*>(&constraint);
    if (!one)
        return false;
    bool loses = Loses(one->target, bone, doomed);
    if (auto* two = dynamic_cast<TwoTargetConstraint*>(one))
        loses = Loses(two->secondTarget, bone, doomed) || loses;
    return loses;
}

} // namespace

String DescribeConstraintsLosingTarget(VeskObject& doomed) {
    VeskObject* project = OpenProjectObject();
    if (!project)
        return String();
    std::string lines;
    auto visit = [&](Bone* bone) {
        if (!bone->HasConstraints() || GoesWith(bone, doomed))
            return;
        for (auto* constraint = dynamic_cast<Constraint*>(bone->channel->firstConstraint);
             constraint; constraint = constraint->NextConstraint())
            if (LosesATarget(*constraint, *bone, doomed))
                lines =
                    lines + "\n\"" + bone->GetName().CStr() + "\": " + constraint->GetName().CStr();
    };
    for (VeskObject* child = project->GetFirstChild(); child; child = child->GetNextSibling())
        if (dynamic_cast<Chor*>(child))
            for (ScriptObject* placed = ScriptObject::FirstChildObject(child); placed;
                 placed = ScriptObject::NextSiblingObject(placed))
                ForEachBoneOfObject(*placed, visit);
    if (lines.empty())
        return String();
    String text = FormatString1(LoadStringCopy(kStringConstraintsLoseTarget),
                                doomed.GetName().GetFileTitle());
    text.ReplaceAll("%2", String(lines.c_str() + 1));
    return text;
}
