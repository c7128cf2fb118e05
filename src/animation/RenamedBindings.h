// What a rename means to the names that channels, constraints and poses find their bones and
// objects by: which placed object or which model's bone took a new name, and whether an action
// moves that object or that model.
#pragma once

class ActionCache;
struct ActionUser;
class ObjectCache;
class ScriptObject;
class String;
class VeskObject;
struct RenameNews;

// The placed object the news is of, or null.
const ScriptObject* RenamedPlacedObject(const RenameNews& news);
// The definition whose bone the news is of (a bone of a model, a camera ...), or null; null for
// the news of a definition itself.
const ObjectCache* OwnerOfRenamedBone(const RenameNews& news);

// Whether a target's object name names the placed object of the news: it held the old name and
// the target was found on that object (`foundOnIt`) or no other placed object still answers to
// the old name.
bool NamesRenamedObject(const String& objectName, const RenameNews& news, bool foundOnIt);

// Whether an action of the user list is placed on an object made from `model`.
bool AnyUserPlacedOn(const ActionUser* users, const VeskObject& model);
// Whether `cache` (an action's, a pose's or a choreography action's definition) is used on the
// placed object.
bool CacheMovesObject(const ActionCache& cache, const ScriptObject& object);
// Whether `cache` moves the bones of `model`: a pose kept in the model, or a definition used on
// a placed instance of it.
bool CacheMovesModel(const ActionCache& cache, const VeskObject& model);
// Whether a target's object name (kThisObject or a placed object's name) names an object made
// from `model`: for kThisObject, when `holder` (the cache of the constraint's channel) moves it.
bool TargetObjectIsOfModel(const String& objectName, const ActionCache* holder,
                           const VeskObject& model);
