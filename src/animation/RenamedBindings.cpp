// The rename news as the holders of bone and object names read it.
#include "animation/RenamedBindings.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/Constraint.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "foundation/ProjectSeam.h"

// Works out whom a rename concerns, without changing anything. The first two functions sort the
// news into a placed object or a bone of a definition, and NamesRenamedObject decides whether a
// stored object name meant that object. The others walk an action cache's users to tell whether it
// moves a given object or model.
const ScriptObject* RenamedPlacedObject(const RenameNews& news) {
    const auto* placed = dynamic_cast<const ScriptObject*>(&news.object);
    return placed && placed->owner == placed ? placed : nullptr;
}

const ObjectCache* OwnerOfRenamedBone(const RenameNews& news) {
    const auto* bone = dynamic_cast<const BoneCache*>(&news.object);
    // A definition is its own owner, which is how it is told apart from its bones.
    if (!bone || static_cast<const BoneCache*>(bone->owner) == bone)
        return nullptr;
    return bone->owner;
}

bool NamesRenamedObject(const String& objectName, const RenameNews& news, bool foundOnIt) {
    if (!SameName(objectName, news.oldName))
        return false;
    ProjectSeam* project = GetProjectSeam();
    // With two objects called "Box" and one renamed, a target not found on the renamed one keeps
    // "Box", because the lookup still finds the other.
    return foundOnIt || !project || !project->FindPlacedObject(news.oldName);
}

bool CacheMovesObject(const ActionCache& cache, const ScriptObject& object) {
    for (const ActionUser* user = cache.users; user; user = user->next)
        if (user->action && user->action->GetOwner() == &object)
            return true;
    return false;
}

bool AnyUserPlacedOn(const ActionUser* users, const VeskObject& model) {
    for (const ActionUser* user = users; user; user = user->next) {
        const ScriptObject* owner = user->action ? user->action->GetOwner() : nullptr;
        if (owner && static_cast<const VeskObject*>(owner->cache) == &model)
            return true;
    }
    return false;
}

bool CacheMovesModel(const ActionCache& cache, const VeskObject& model) {
    return model.HasDescendant(&cache) || AnyUserPlacedOn(cache.users, model);
}

bool TargetObjectIsOfModel(const String& objectName, const ActionCache* holder,
                           const VeskObject& model) {
    // kThisObject is no placed object's name to look up; it is settled through the holder, and
    // without one the answer is false.
    if (SameName(objectName, kThisObject))
        return holder && CacheMovesModel(*holder, model);
    ProjectSeam* project = GetProjectSeam();
    const ScriptObject* placed = project ? project->FindPlacedObject(objectName) : nullptr;
    return placed && static_cast<const VeskObject*>(placed->cache) == &model;
}
