// The Actions folder: its name, its place in the tree, its section in the project file.
#include "animation/ActionCacheContainer.h"

namespace {

constexpr int kStringActions = 356;
constexpr int kTreeImageActions = 13;
constexpr int kMenuActions = 180;
constexpr std::int32_t kHeaderActions = 1450;
constexpr std::int32_t kHeaderEndActions = 1451;

} // namespace

ActionCacheContainer::ActionCacheContainer() : ObjectCacheContainer(kStringActions) {}

int ActionCacheContainer::GetTreeImage() const {
    return kTreeImageActions;
}

int ActionCacheContainer::GetContextMenuId() const {
    return kMenuActions;
}

bool ActionCacheContainer::Save(VeskStream& stream) {
    return SaveFolder(stream, kHeaderActions, kHeaderEndActions);
}

int ActionCacheContainer::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    return ParseFolderArg(stream, line, id, kHeaderEndActions);
}
