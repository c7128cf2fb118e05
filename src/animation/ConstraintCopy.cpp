// Constraint names built from their targets, the targets following a renamed object or bone,
// and copies of constraints with their keys.
#include "animation/Action.h"
#include "animation/ChannelItem.h"
#include "animation/ConstraintKeys.h"
#include "animation/PathConstraint.h"
#include "choreography/ScriptObject.h"
#include "foundation/StringMessages.h"
#include "model/Path.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/StringIds.h"

#include <string>

namespace {

// The braced list lets callers mix String values with plain literals such as the quote marks
// around a path name; an empty part adds nothing.
String Join(std::initializer_list<String> parts) {
    std::string text;
    for (const String& part : parts)
        text += part.CStr();
    return String(text.c_str());
}

// The constraint of `source`'s class and name in `list`, else a new one named as the factory
// names it; null when memory runs out.
template <class Leaf> Leaf* CopyDestination(const Leaf& source, Constraint* list) {
    // A null list is a channel without constraints. Only the first object of that name is looked
    // at, so if it has another type a new constraint is made.
    VeskObject* same = list ? source.FindSameNamed(list) : nullptr;
    if (same && same->GetTypeId() == source.GetTypeId())
        return static_cast<Leaf*>(same);
    Leaf* made = new Leaf;
    if (made)
        made->UpdateName();
    return made;
}

// `Leaf` is the concrete class, which `new Leaf` needs. `copyInto` still dispatches virtually, so
// a two-target leaf copies both of its targets.
template <class Leaf>
Constraint* CopyOneTarget(Leaf& source, Constraint* list, const Action* timeMap,
                          void (Leaf::*copyInto)(OneTargetConstraint&, const Action*)) {
    Leaf* destination = CopyDestination(source, list);
    if (!destination)
        return nullptr;
    // The name comes from the source here, which is why it isn't rebuilt after the targets are
    // copied.
    destination->CopyObjectData(source);
    (source.*copyInto)(*destination, timeMap);
    return destination;
}

} // namespace

// Walks the source's keys and sets each through `setKey`, at the mapped frame but with the value
// read at the unmapped one. Without a map, keys at 1, 10 and 30 are copied as they are. With a
// crop from 5 to 20, values are set for frames 5, 10 and 20, the crop's ends being sampled even
// where no key lies. Nothing here clears keys the destination already has.
void CopyItemKeys(ChannelItem* sourceItem, const Action* timeMap,
                  const std::function<float(float)>& valueAt,
                  const std::function<void(float, float)>& setKey) {
    if (!sourceItem)
        return;
    float last = sourceItem->GetLastKeyFrame();
    float end = timeMap ? timeMap->cropEnd : last;
    auto map = [&](float frame) { return timeMap ? timeMap->ActionToSceneTime(frame) : frame; };
    float frame = timeMap ? timeMap->cropStart : 1;
    while (frame < end && frame < last) {
        setKey(map(frame), valueAt(frame));
        float following = sourceItem->GetNextKeyFrame(frame);
        // A key frame search that makes no progress would never end.
        if (following <= frame)
            break;
        frame = following;
    }
    // The loop stops short of the end, so the closing key is set here, once, and also when the
    // loop never ran.
    setKey(map(end), valueAt(end));
}

// ---- names

void OneTargetConstraint::UpdateName() {
    SetName(Join({LoadStringCopy(PrefixId()), target.Describe()}));
}

// A rename that touches none of the targets returns early, so it does not mark the constraint
// modified.
void OneTargetConstraint::ObjectRenamed(const RenameNews& news) {
    if (!FollowTargetRenames(news))
        return;
    UpdateName();
    SetModified();
}

bool OneTargetConstraint::FollowTargetRenames(const RenameNews& news) {
    return target.FollowRename(news, GetHolderCache());
}

bool TwoTargetConstraint::FollowTargetRenames(const RenameNews& news) {
    // The first target is followed before the `||`, and the second stands on its left, so both are
    // updated even when both named the renamed object. Swapping the operands would skip the second
    // after a change in the first.
    const bool first = OneTargetConstraint::FollowTargetRenames(news);
    return secondTarget.FollowRename(news, GetHolderCache()) || first;
}

void TwoTargetConstraint::UpdateName() {
    SetName(Join({LoadStringCopy(PrefixId()), target.Describe(), LoadStringCopy(kStringAnd),
                  secondTarget.Describe()}));
}

void PathConstraint::ObjectRenamed(const RenameNews& news) {
    // A placed object's rename can only change `objectName`, a path's only `pathName`. kThisObject
    // stands for the bone's own object whatever its name, so it is never rewritten.
    if (RenamedPlacedObject(news)) {
        if (SameName(objectName, kThisObject) || !NamesRenamedObject(objectName, news, false))
            return;
        objectName = news.newName;
    } else if (dynamic_cast<const Path*>(&news.object) && news.document &&
               SameName(pathName, news.oldName) &&
               TargetObjectIsOfModel(objectName, GetHolderCache(), *news.document, news.oldName)) {
        pathName = news.newName;
    } else {
        return;
    }
    // Drops the cached path, since it was found under the old names.
    path = nullptr;
    UpdateName();
    SetModified();
}

void PathConstraint::UpdateName() {
    // A path Walk on the object Box gives the prefix, then "Walk" (Box); on the constrained bone's
    // own object the parentheses are left out.
    String name = Join({LoadStringCopy(kStringPathPrefix), "\"", pathName, "\""});
    if (!SameName(objectName, kThisObject))
        name = Join({name, " (", objectName.GetTitle(), ")"});
    SetName(name);
}

// ---- copies

void OneTargetConstraint::CopyInto(OneTargetConstraint& destination, const Action* timeMap) {
    destination.target.CopyFrom(target);
    CopyEnforcementKeys(destination, timeMap);
}

void TwoTargetConstraint::CopyInto(OneTargetConstraint& destination, const Action* timeMap) {
    // The cast needs a two-target destination. CopyOneTarget ensures it by passing an object of
    // the source's own class.
    static_cast<TwoTargetConstraint&>(destination).secondTarget.CopyFrom(secondTarget);
    OneTargetConstraint::CopyInto(destination, timeMap);
}

void OneTargetConstraint::CopyEnforcementKeys(OneTargetConstraint& destination,
                                              const Action* timeMap) {
    // GetEnforcement answers 100 without an item, but CopyItemKeys then returns at once, so no key
    // of 100 is written.
    CopyItemKeys(
        GetEnforcementItem(), timeMap, [&](float frame) { return GetEnforcement(frame); },
        [&](float frame, float value) { destination.SetEnforcementKey(frame, value); });
}

void PathConstraint::CopyEnforcementKeys(PathConstraint& destination, const Action* timeMap) {
    CopyItemKeys(
        enforcementItem, timeMap, [&](float frame) { return GetEnforcement(frame); },
        [&](float frame, float value) { destination.SetEnforcementKey(frame, value); });
}

void PathConstraint::CopyEaseKeys(PathConstraint& destination, const Action* timeMap) {
    CopyItemKeys(
        easeItem, timeMap, [&](float frame) { return easeItem->GetValueAt(frame); },
        [&](float frame, float value) { destination.SetEaseKey(frame, value); });
}

// CopyInto is protected, so its address is taken inside a member of the class and handed to the
// free template.
#define VESK_COPY_ONE_TARGET(Class)                                                                \
    Constraint* Class::Copy(Constraint* destinationList, const Action* timeMap) {                  \
        return CopyOneTarget<Class>(*this, destinationList, timeMap, &Class::CopyInto);            \
    }
VESK_COPY_ONE_TARGET(AimAtConstraint)
VESK_COPY_ONE_TARGET(AimRollAtConstraint)
VESK_COPY_ONE_TARGET(TranslateToConstraint)
VESK_COPY_ONE_TARGET(OrientLikeConstraint)
VESK_COPY_ONE_TARGET(TargetChainToConstraint)
VESK_COPY_ONE_TARGET(AimLikeTwoConstraint)
VESK_COPY_ONE_TARGET(AimRollLikeTwoConstraint)
#undef VESK_COPY_ONE_TARGET

Constraint* PathConstraint::Copy(Constraint* destinationList, const Action* timeMap) {
    PathConstraint* destination = CopyDestination(*this, destinationList);
    if (!destination)
        return nullptr;
    destination->CopyObjectData(*this);
    // The cached path and its `foundAtDeletion` are copied as a pair, so the stamp still belongs
    // to the pointer.
    destination->path = path;
    destination->foundAtDeletion = foundAtDeletion;
    destination->objectName = objectName;
    destination->pathName = pathName;
    // Only the translate-only bit follows the source, set or cleared; a reused destination keeps
    // its other option bits.
    destination->options =
        (destination->options & ~kPathTranslateOnly) | (options & kPathTranslateOnly);
    CopyEnforcementKeys(*destination, timeMap);
    CopyEaseKeys(*destination, timeMap);
    return destination;
}
