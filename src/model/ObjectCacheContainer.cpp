// The Objects folder, and what every folder of the project shares: its name, its place in the
// tree, its section in the project file.
#include "model/ObjectCacheContainer.h"

#include "choreography/CameraCache.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"
#include "foundation/FileDialogs.h"
#include "foundation/ProjectSeam.h"
#include "foundation/StringMessages.h"
#include "foundation/VeskStream.h"
#include "model/FigureCache.h"
#include "model/TypeCodes.h"
#include "platform/WaitCursor.h"
#include "platform/ids/AppStringIds.h"
#include "platform/ids/ModelStringIds.h"
#include "platform/ids/StringIds.h"

namespace {

// The number follows the text with no separator, so the text "Bone" and 1 give "Bone1".
String NumberedName(int stringId, int n) {
    String name = LoadStringCopy(stringId);
    name.Append(String(n));
    return name;
}

// The name text and the first number that no child of the kind has as its title.
String FirstFreeName(const VeskObject& folder, int stringId, int typeId) {
    String name;
    // Counting restarts at 1 on each call, so gaps are filled: with models titled "Model1" and
    // "Model3" the answer is "Model2". Only children of the given kind block a number.
    for (int n = 1;; ++n) {
        name = NumberedName(stringId, n);
        if (!folder.FindChildByTitle(name, typeId))
            return name;
    }
}

// A new definition of the kind under the folder, marked modified and shown in the tree.
template <class Kind>
Kind* NewDefinition(ObjectCacheContainer& folder, int stringId, int typeId, bool select,
                    Kind* (*makeInParent)(const String&, VeskObject*)) {
    // The name is settled before the factory runs, so the search cannot meet the new definition
    // itself.
    Kind* definition = makeInParent(FirstFreeName(folder, stringId, typeId), &folder);
    if (!definition)
        return nullptr;
    definition->SetModified();
    definition->AddToProjectTree(select);
    return definition;
}

} // namespace

// "Objects", tree image 12, menu 178, "OBJECTS" ... "ENDOBJECTS".
ObjectCacheContainer::ObjectCacheContainer()
    : ObjectCacheContainer(FolderKind{kTypeId, kStringObjects, 12, 178, 1400, 1401}) {}

ObjectCacheContainer::ObjectCacheContainer(const FolderKind& kind) : kind_(kind) {
    SetName(LoadStringCopy(kind.nameId));
}

ObjectCacheContainer::~ObjectCacheContainer() {
    DeleteChain(GetFirstChild());
}

// The closing header is written even when the VeskObject part fails, because ParseArg recognises
// the end of the section by it. The result reports that part alone.
bool ObjectCacheContainer::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kind_.header)).WriteLineEnd();
    const bool saved = VeskObject::Save(stream);
    stream.WriteHeader(Header(kind_.endHeader)).WriteLineEnd();
    return saved;
}

// The base class has first claim on each header. For the Objects folder, an untaken 1401 ends the
// section and any other untaken header goes back to the caller as not taken.
int ObjectCacheContainer::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    return id == kind_.endHeader ? kParseEnd : kParseNotTaken;
}

// Follows the steps of NewDefinition, but adds the first bone before the model is marked modified
// and enters the tree.
FigureCache* ObjectCacheContainer::NewModel(bool select) {
    FigureCache* model = FigureCache::FigureCacheInParent(
        FirstFreeName(*this, kStringModel, kTypeFigureCache), this);
    if (!model)
        return nullptr;
    model->AddDefaultSegment(NumberedName(kStringBone, 1));
    model->SetModified();
    model->AddToProjectTree(select);
    return model;
}

CameraCache* ObjectCacheContainer::NewCamera(bool select) {
    // Kind is deduced from the factory, while the type id only steers the name search; the two
    // must agree, or the numbers of another kind's titles are skipped.
    return NewDefinition(*this, kStringCamera, kTypeCameraCache, select,
                         &CameraCache::CameraCacheInParent);
}

LightCache* ObjectCacheContainer::NewLight(bool select) {
    return NewDefinition(*this, kStringLight, kTypeLightCache, select,
                         &LightCache::LightCacheInParent);
}

NullObjectCache* ObjectCacheContainer::NewNullObject(bool select) {
    return NewDefinition(*this, kStringNull, kTypeNullObjectCache, select,
                         &NullObjectCache::NullObjectCacheInParent);
}

FigureCache* ObjectCacheContainer::ImportModel(bool select) {
    String path;
    String extension("mdl");
    if (!RunFileDialogById(kStringOpenModel, kStringModelOpenFilter, path, extension,
                           String("MDL")))
        return nullptr;
    // Constructed after the dialog has closed and destroyed on return, so it spans the load only.
    WaitCursor wait;
    return FindOrLoadModelFile(path, this, select);
}

// The cast is unchecked but keeps null as null, so callers must test the result.
ObjectCacheContainer* GetProjectObjectsFolder() {
    return static_cast<ObjectCacheContainer*>(FindProjectFolder(ProjectFolder::Objects));
}
