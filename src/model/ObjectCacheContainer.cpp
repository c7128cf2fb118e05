// The Objects folder: its name, its place in the tree, its section in the project file.
#include "model/ObjectCacheContainer.h"

#include "app/ShellMessages.h"
#include "foundation/VeskStream.h"

namespace {

constexpr int kStringObjects = 21004;
constexpr int kTreeImageObjects = 12;
constexpr int kMenuObjects = 178;
constexpr std::int32_t kHeaderObjects = 1400;
constexpr std::int32_t kHeaderEndObjects = 1401;

} // namespace

ObjectCacheContainer::ObjectCacheContainer() : ObjectCacheContainer(kStringObjects) {}

ObjectCacheContainer::ObjectCacheContainer(int nameId) {
    SetName(LoadStringCopy(nameId));
}

ObjectCacheContainer::~ObjectCacheContainer() {
    DeleteChain(GetFirstChild());
}

int ObjectCacheContainer::GetTreeImage() const {
    return kTreeImageObjects;
}

int ObjectCacheContainer::GetContextMenuId() const {
    return kMenuObjects;
}

bool ObjectCacheContainer::Save(VeskStream& stream) {
    return SaveFolder(stream, kHeaderObjects, kHeaderEndObjects);
}

int ObjectCacheContainer::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    return ParseFolderArg(stream, line, id, kHeaderEndObjects);
}

bool ObjectCacheContainer::SaveFolder(VeskStream& stream, std::int32_t header,
                                      std::int32_t endHeader) {
    stream.WriteHeader(Header(header)).WriteLineEnd();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(endHeader)).WriteLineEnd();
    return true;
}

int ObjectCacheContainer::ParseFolderArg(VeskStream& stream, MemoryStream& line, std::int32_t id,
                                         std::int32_t endHeader) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    return id == endHeader ? kParseEnd : kParseNotTaken;
}
