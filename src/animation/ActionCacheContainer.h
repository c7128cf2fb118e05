// The project's Actions folder, which holds its action and dope-sheet definitions.
#pragma once

#include "model/ObjectCacheContainer.h"

class ActionCache;

class ActionCacheContainer : public ObjectCacheContainer {
public:
    static constexpr int kTypeId = 37;

    // Named "Actions"; its section is "ACTIONS" ... "ENDACTIONS".
    ActionCacheContainer();
    // The folder's section; false when an action file of one of its caches could not be
    // written (the section is complete all the same).
    bool Save(VeskStream& stream) override;
    // A new action named "Action" and the first number no action of the folder has as its
    // title, marked modified so that the project asks to keep it, and shown in the tree
    // (selected when asked). Null when memory runs out.
    ActionCache* NewActionCache(bool select);
};

// The headers of actions and poses: "ACTION", "ACTIONSHORTCUT", the three skeletal channel
// forms, "POSECONTAINER" and "POSE".
class ObjectRegistry;
void RegisterActionKinds(ObjectRegistry& registry);
