// The Objects folder, and what every folder of the project shares: its name, its place in the
// tree, its section in the project file.
#include "model/ObjectCacheContainer.h"

#include "foundation/ShellMessages.h"
#include "foundation/VeskStream.h"

namespace {

// "Objects", tree image 12, menu 178, "OBJECTS" ... "ENDOBJECTS".
constexpr int kStringObjects = 21004;

} // namespace

ObjectCacheContainer::ObjectCacheContainer()
    : ObjectCacheContainer(FolderKind{kTypeId, kStringObjects, 12, 178, 1400, 1401}) {}

ObjectCacheContainer::ObjectCacheContainer(const FolderKind& kind) : kind_(kind) {
    SetName(LoadStringCopy(kind.nameId));
}

ObjectCacheContainer::~ObjectCacheContainer() {
    DeleteChain(GetFirstChild());
}

bool ObjectCacheContainer::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kind_.header)).WriteLineEnd();
    const bool saved = VeskObject::Save(stream);
    stream.WriteHeader(Header(kind_.endHeader)).WriteLineEnd();
    return saved;
}

int ObjectCacheContainer::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    return id == kind_.endHeader ? kParseEnd : kParseNotTaken;
}
