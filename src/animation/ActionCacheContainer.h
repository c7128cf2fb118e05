// The project's Actions folder, which holds its action and dope-sheet definitions.
#pragma once

#include "model/ObjectCacheContainer.h"

class ActionCache;
class DopeSheetCache;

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
    // New Action (its window opens), Import Action and Import Dope Sheet.
    int HandleCommand(int id, int notificationCode) override;
    // An action file chosen in the open dialog ("Open Action"): the folder's cache of that file,
    // else the file loaded into the folder (selected in the tree when asked). Null on Cancel or
    // when the file gives no action (the user has been told).
    ActionCache* ImportActionFile(bool select);
    // The same for a dope-sheet file ("Open Dope Sheet").
    DopeSheetCache* ImportDopeSheetFile(bool select);
};

// The open project's Actions folder; null without a project.
ActionCacheContainer* GetProjectActionsFolder();

// The headers of actions and poses: "ACTION", "ACTIONSHORTCUT", the three skeletal channel
// forms, "POSECONTAINER" and "POSE".
class ObjectRegistry;
void RegisterActionKinds(ObjectRegistry& registry);
