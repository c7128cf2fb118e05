// The one place that lets every subsystem add the section headers its classes are made from.
// Calls are explicit: the engine is a static library, so self-registering objects in files that
// nothing else references would be dropped by the linker.
#include "foundation/ObjectFactory.h"

#include "animation/Channel.h"
#include "app/Project.h"
#include "model/ModelFile.h"

void RegisterObjectKinds(ObjectRegistry& registry) {
    RegisterProjectFolders(registry);
    RegisterModelKinds(registry);
    RegisterChannelKinds(registry);
}
