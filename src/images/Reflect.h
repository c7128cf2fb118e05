// A projection (whole-surface) image map of a model, as far as patch finding reads it.
#pragma once

#include "foundation/VeskObject.h"
#include "model/TypeCodes.h"

#include <cstdint>

class Reflect : public VeskObject {
public:
    int GetTypeId() const override { return kTypeReflect; }

    // What the image does to the surface (Surface.h names the kinds).
    std::uint8_t mapType = 0;
    // The link of the model's list of projection maps; the map never sets it itself.
    Reflect* nextProjectionMap = nullptr;
};
