// The channel of a material node: one item per parameter of the node, with the node's names and
// defaults.
#pragma once

#include "animation/Channel.h"

class MaterialNode;

class MaterialNodeChannel : public Channel {
public:
    static constexpr int kTypeId = 60;

    // Named after the node, "<node> Channel"; items from the general object pool.
    explicit MaterialNodeChannel(MaterialNode& node);

    int GetTypeId() const override { return kTypeId; }
};
