// The Objects folder, and what every folder of the project shares: its name, its place in the
// tree, its section in the project file.
#include "model/ObjectCacheContainer.h"

#include "foundation/ShellMessages.h"
#include "foundation/VeskStream.h"
#include "model/FigureCache.h"
#include "model/TypeCodes.h"
#include "platform/WaitCursor.h"

namespace {

// "Objects", tree image 12, menu 178, "OBJECTS" ... "ENDOBJECTS".
constexpr int kStringObjects = 21004;
constexpr int kStringModelFilter = 149;
constexpr int kStringOpenModel = 155;
constexpr int kStringModel = 237;
constexpr int kStringBone = 239;

String NumberedName(int stringId, int n) {
    String name = LoadStringCopy(stringId);
    name.Append(String(n));
    return name;
}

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

FigureCache* ObjectCacheContainer::NewModel(bool select) {
    String name;
    for (int n = 1;; ++n) {
        name = NumberedName(kStringModel, n);
        if (!FindChildByTitle(name, kTypeFigureCache))
            break;
    }
    FigureCache* model = FigureCache::FigureCacheInParent(name, this);
    if (!model)
        return nullptr;
    model->AddDefaultSegment(NumberedName(kStringBone, 1));
    model->SetModified();
    model->AddToProjectTree(select);
    return model;
}

FigureCache* ObjectCacheContainer::ImportModel(bool select) {
    FileDialogRequest request;
    request.title = LoadStringCopy(kStringOpenModel).CStr();
    request.filter = LoadStringCopy(kStringModelFilter).CStr();
    request.defaultExtension = "mdl";
    std::string chosen;
    if (!Host().RunFileDialog(request, chosen))
        return nullptr;
    WaitCursor wait;
    String path(chosen.c_str());
    return FindOrLoadModelFile(path, this, select);
}
