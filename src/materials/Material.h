// A material of the project tree: the object that a model's, a group's or a placed object's
// surfaces take their material from.
#pragma once

#include "foundation/VeskObject.h"

constexpr int kTypeMaterial = 48;

class Material : public VeskObject {
public:
    int GetTypeId() const override { return kTypeMaterial; }
};
