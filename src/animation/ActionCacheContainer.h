// The project's Actions folder, which holds its action and dope-sheet definitions.
#pragma once

#include "model/ObjectCacheContainer.h"

class ActionCacheContainer : public ObjectCacheContainer {
public:
    static constexpr int kTypeId = 37;

    // Named "Actions".
    ActionCacheContainer();

    int GetTypeId() const override { return kTypeId; }
    int GetTreeImage() const override;
    int GetContextMenuId() const override;
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
};
