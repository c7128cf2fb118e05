// A second name for Properties, written in hex; a name in a comment is no definition.
#include "shell/CommandIds.h"

// constexpr int kCommandOldProperties = 32861;
/* constexpr int kCommandOlderProperties = 32861; */
static constexpr unsigned kModelProperties = 0x805D;
constexpr std::size_t kPoolChunkSize = 32768; // a size, not an id
