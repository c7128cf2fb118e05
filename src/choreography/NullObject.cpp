// Null-object definitions and placements, and their sections.
#include "choreography/NullObject.h"

#include "choreography/Shortcuts.h"
#include "foundation/KeywordIds.h"
#include "foundation/MemoryPool.h"
#include "foundation/MemoryStream.h"
#include "model/Bone.h"
#include "model/ObjectCacheContainer.h"
#include "platform/ids/ChoreographyStringIds.h"
#include "platform/ids/ObjectCommandIds.h"

namespace {

constexpr int kMenuNullObjectCache = 231;
constexpr int kMenuNullObject = 233;
constexpr std::int32_t kHeaderEndNullObject = 1651;
constexpr std::int32_t kHeaderEndNullObjectShortcut = 1655;

} // namespace

// Recompute is virtual, but called from a constructor it runs this class's version, so the bone is
// complete as soon as the definition exists.
NullObjectCache::NullObjectCache() {
    SetColor(DefaultBoneColor(0));
    // The bone is the same for every null object; files do not carry it.
    Recompute();
}

NullObjectCache* NullObjectCache::NullObjectCacheInParent(const String& name, VeskObject* parent) {
    NullObjectCache* cache = new NullObjectCache;
    if (cache)
        cache->NameAndAppend(name, parent);
    return cache;
}

int NullObjectCache::GetPropertyTitleId() const {
    return kStringNullObjectProperties;
}

int NullObjectCache::GetContextMenuId() const {
    return kMenuNullObjectCache;
}

void NullObjectCache::Recompute() {
    MakeBoxCorners(Vec3(-10, -10, -10), Vec3(10, 10, 10), bounds);
    end = Vec3(0, 0, 10);
    // Derived from the end just set, so the order matters: 0.4 * 10 puts the handle at (0, 4, 0).
    // The base orientation follows once both points hold their new values.
    rollHandle = Vec3(0, 0.4f * end.z, 0);
    Bone::ComputeBaseOrientation(*this);
}

bool NullObjectCache::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderNullObject)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    const bool saved = VeskObject::Save(stream);
    // Written even when saving the children failed, so the section is still closed; the failure
    // reaches the caller through the return value.
    stream.WriteHeader(Header(kHeaderEndNullObject)).WriteNewline();
    return saved;
}

int NullObjectCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    switch (id) {
    case kLabelName: {
        String name("");
        line.ReadLine(name);
        SetName(name);
        return kParseTaken;
    }
    case kHeaderEndNullObject:
        return kParseEnd;
    default:
        // Any base answer other than "taken" becomes "not taken", so only this class's own end
        // header can end the section.
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

// `nullCache` must not be null, since its name goes into the title. Without a parent, as when the
// object becomes a bone of another placed object, it joins no child list and no project tree here;
// the caller has to attach it.
NullObject* NullObject::NullObjectFromCache(NullObjectCache* nullCache, VeskObject* parent,
                                            bool registerIt) {
    NullObject* null = new NullObject;
    // The class's operator new is noexcept, so a failed allocation skips the constructor and gives
    // null here instead of throwing.
    if (!null)
        return nullptr;
    null->cache = nullCache;
    null->definition = nullCache;
    if (parent)
        parent->AddChildQuiet(null);
    if (registerIt)
        null->RegisterWithCache();
    // By now the object is already a child of `parent`, still unnamed, while the unique name is
    // sought. The tree entry is made only after the name is set.
    null->SetName(UniqueShortcutName(nullCache->GetName(), parent, 21));
    if (parent)
        null->AddToProjectTree(false);
    null->UpdateTransforms();
    return null;
}

// Paired with the operator delete below: memory from SceneObjectAlloc has to go back through
// SceneObjectFree.
void* NullObject::operator new(std::size_t size) noexcept {
    return SceneObjectAlloc(size);
}

void NullObject::operator delete(void* address) noexcept {
    SceneObjectFree(address);
}

int NullObject::GetPropertyTitleId() const {
    return kStringNullShortcutProperties;
}

int NullObject::GetContextMenuId() const {
    return kMenuNullObject;
}

int NullObject::GetDefaultCommand() const {
    return kCommandJump;
}

bool NullObject::Save(VeskStream& stream) {
    // A placement without a definition still writes its section, with an empty name as the target.
    WriteShortcutOpening(stream, kHeaderNullObjectShortcut, *this,
                         cache ? cache->GetName() : String(""));
    const bool saved = VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndNullObjectShortcut)).WriteNewline();
    return saved;
}

int NullObject::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    // The opening lines are tried first; the target's name is only stored in shortcutTo_ until the
    // end header arrives.
    if (ParseShortcutOpening(*this, shortcutTo_, line, id))
        return kParseTaken;
    switch (id) {
    case kHeaderEndNullObjectShortcut: {
        // The definition is looked up only now: nothing keeps a pointer into the Objects
        // folder from a section that never ends.
        return TakeShortcutDefinition(
            *this, FindNullObjectCache(shortcutTo_, GetProjectObjectsFolder()), shortcutTo_);
    }
    default:
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

// Only direct children are searched, and among equal names the first in sibling order wins. The
// type test comes before the cast and is what makes the static_cast valid. A null folder gives
// null, like a name that is not found.
NullObjectCache* FindNullObjectCache(const String& name, const VeskObject* folder) {
    if (!folder)
        return nullptr;
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == kTypeNullObjectCache && SameName(child->GetName(), name))
            return static_cast<NullObjectCache*>(child);
    return nullptr;
}
