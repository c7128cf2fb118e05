// An object of no particular kind for documents and views to hold in the tests.
#pragma once

#include "foundation/VeskObject.h"

class PlainObject : public VeskObject {
public:
    int GetTypeId() const override { return 0; }
};
