// An action placed on an object: the cursor time at which its channels are read and the
// factor its translations are scaled by.
#pragma once

#include "foundation/VeskObject.h"

class Action : public VeskObject {
public:
    int GetTypeId() const override { return 5; }

    // The time as last set.
    float GetTime() const { return time; }

    float time = 0;
    float scaleFactor = 1;
};
