// The pool, section, channels and evaluation of placed cameras and lights.
#include "choreography/ListedShortcut.h"

#include "animation/Action.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/ObjectCache.h"
#include "choreography/Shortcuts.h"
#include "foundation/KeywordIds.h"
#include "foundation/MemoryPool.h"
#include "foundation/MemoryStream.h"
#include "model/ObjectCacheContainer.h"
#include "platform/ids/ObjectCommandIds.h"

// Gives placed cameras and lights their shared memory, placement, saving, reading and evaluation.
// What differs between them comes from GetKind(), which holds the headers, definition lookup,
// channel makers and item range, and from overrides such as JoinList and DeriveValues. A shortcut
// gets its definition from Place or, when read from a file, at the end of its section;
// CreateChannel makes nothing before that. This operator is noexcept, so when it returns null the
// new expression yields null without running the constructor.
void* ListedShortcut::operator new(std::size_t size) noexcept {
    return SceneObjectAlloc(size);
}

void ListedShortcut::operator delete(void* address) noexcept {
    SceneObjectFree(address);
}

// `definitionCache` must not be null, since its name is read below; `parent` may be.
void ListedShortcut::Place(ObjectCache* definitionCache, VeskObject* parent, bool select,
                           bool registerIt) {
    cache = definitionCache;
    definition = definitionCache;
    if (parent)
        parent->AddChildQuiet(this);
    if (registerIt)
        RegisterWithCache();
    // Only a scene has a list to join; with another parent, or none, the cast gives null and the
    // shortcut joins no list.
    if (Chor* scene = dynamic_cast<Chor*>(parent))
        JoinList(*scene);
    SetName(UniqueShortcutName(definitionCache->GetName(), parent, GetTypeId()));
    if (parent)
        AddToProjectTree(select);
    UpdateTransforms();
}

int ListedShortcut::GetDefaultCommand() const {
    return kCommandJump;
}

bool ListedShortcut::Save(VeskStream& stream) {
    // A shortcut among another object's bones is made again from that object's definition.
    if (owner != this)
        return true;
    WriteShortcutOpening(stream, GetKind().header, *this, cache ? cache->GetName() : String(""));
    stream.WriteLabel(Label(kLabelShaded)).WriteBool(scriptFlags & kScriptShaded).WriteNewline();
    SaveOwnLines(stream);
    // The base class writes its part inside the section, so it comes before the end header, and
    // its result is what Save returns.
    const bool saved = VeskObject::Save(stream);
    stream.WriteHeader(Header(GetKind().endHeader)).WriteNewline();
    return saved;
}

int ListedShortcut::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    // The definition's name is held in shortcutTo_ from here until the end header, where it is
    // looked up.
    if (ParseShortcutOpening(*this, shortcutTo_, line, id))
        return kParseTaken;
    VeskStream& values = line;
    if (id == kLabelShaded) {
        ReadBit(values, scriptFlags, kScriptShaded);
        return kParseTaken;
    }
    if (ParseOwnLine(values, id))
        return kParseTaken;
    if (id == GetKind().endHeader) {
        // The definition is looked up only now: nothing keeps a pointer into the Objects
        // folder from a section that never ends.
        ObjectCache* found = GetKind().findDefinition(shortcutTo_, GetProjectObjectsFolder());
        return TakeShortcutDefinition(*this, found, shortcutTo_);
    }
    return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
}

SkeletalChannel* ListedShortcut::CreateChannel(bool inChoreography) {
    if (!currentAction || !currentAction->cache || !definition)
        return nullptr;
    if (inChoreography) {
        // The action must be a ChorAction for a choreography channel, which is made on the action
        // itself; the skeletal channel further down is made on the action's cache.
        if (currentAction->GetTypeId() != ChorAction::kTypeId)
            return nullptr;
        return GetKind().makeChorChannel(GetName(), currentAction, definition->GetDirection(),
                                         definition->GetRollDirection(), GetParentDirection(),
                                         GetParentRollDirection());
    }
    return GetKind().makeSkeletalChannel(GetName(), currentAction->cache,
                                         definition->GetDirection(), definition->GetRollDirection(),
                                         GetParentDirection(), GetParentRollDirection());
}

void ListedShortcut::EvaluateChannels() {
    const bool keyed = channel && currentAction;
    const float t = keyed ? currentAction->GetTime() : 0;
    // Only a keyed shortcut can skip the work when it already holds this time; an unkeyed one is
    // evaluated again on each call.
    if (keyed && HoldsEvaluationAt(t))
        return;
    Bone::EvaluateChannels();
    // Lays the definition's values down first; the keyed items then go over them, so the reverse
    // order would wipe out the keys.
    TakeDefinitionValues();
    if (keyed) {
        for (int item = GetKind().firstItem; item <= GetKind().lastItem; ++item) {
            bool hasKeys = false;
            // An item without keys leaves `hasKeys` false, and the definition's value stands.
            const float value = channel->GetItemValueKeyed(item, t, hasKeys);
            if (hasKeys)
                TakeKeyedValue(item, value);
        }
    }
    // Comes last because the derived terms have to be worked out from the merged values.
    DeriveValues();
}
