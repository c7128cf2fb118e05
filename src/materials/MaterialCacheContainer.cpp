// The Materials folder: its name, its place in the tree, its section in the project file.
#include "materials/MaterialCacheContainer.h"

namespace {

constexpr int kStringMaterials = 357;
constexpr int kTreeImageMaterials = 14;
constexpr int kMenuMaterials = 182;
constexpr std::int32_t kHeaderMaterials = 1500;
constexpr std::int32_t kHeaderEndMaterials = 1501;

} // namespace

MaterialCacheContainer::MaterialCacheContainer() : ObjectCacheContainer(kStringMaterials) {}

int MaterialCacheContainer::GetTreeImage() const {
    return kTreeImageMaterials;
}

int MaterialCacheContainer::GetContextMenuId() const {
    return kMenuMaterials;
}

bool MaterialCacheContainer::Save(VeskStream& stream) {
    return SaveFolder(stream, kHeaderMaterials, kHeaderEndMaterials);
}

int MaterialCacheContainer::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    return ParseFolderArg(stream, line, id, kHeaderEndMaterials);
}
