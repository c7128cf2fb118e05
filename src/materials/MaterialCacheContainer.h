// The project's Materials folder, which holds its material definitions.
#pragma once

#include "model/ObjectCacheContainer.h"

class MaterialCacheContainer : public ObjectCacheContainer {
public:
    static constexpr int kTypeId = 38;

    // Named "Materials".
    MaterialCacheContainer();

    int GetTypeId() const override { return kTypeId; }
    int GetTreeImage() const override;
    int GetContextMenuId() const override;
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
};
