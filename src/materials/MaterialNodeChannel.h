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
    // "MATERIALNODECHANNEL", the channel's labels and items, "ENDMATERIALNODECHANNEL".
    bool Save(VeskStream& stream) override;
    // The channel's labels and items; at the closing header the channel becomes its parent
    // node's channel.
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
};
