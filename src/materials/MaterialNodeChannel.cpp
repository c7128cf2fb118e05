// The material node's channel.
#include "materials/MaterialNodeChannel.h"

#include "foundation/MemoryPool.h"
#include "foundation/StringMessages.h"
#include "materials/MaterialNode.h"
#include "platform/ids/StringIds.h"

// Builds a node's channel from its class's parameter table, which is read through virtual calls,
// so the node must be fully constructed first.
MaterialNodeChannel::MaterialNodeChannel(MaterialNode& node)
    : Channel(String::Concat(node.GetName(), LoadStringCopy(kStringChannelSuffix)),
              node.GetParameterCount(), node.GetParameterNames(), node.GetParameterDefaults(),
              ObjectAlloc, ObjectFree) {}
