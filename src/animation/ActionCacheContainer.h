// The project's Actions folder, which holds its action and dope-sheet definitions.
#pragma once

#include "model/ObjectCacheContainer.h"

class ActionCacheContainer : public ObjectCacheContainer {
public:
    static constexpr int kTypeId = 37;

    // Named "Actions"; its section is "ACTIONS" ... "ENDACTIONS".
    ActionCacheContainer();
};
