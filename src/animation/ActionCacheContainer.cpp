// The Actions folder and the headers that make actions, their channels and poses.
#include "animation/ActionCacheContainer.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/DopeSheet.h"
#include "animation/MuscleChannel.h"
#include "animation/ObjectSkeletalChannels.h"
#include "animation/Pose.h"
#include "choreography/ScriptObject.h"
#include "foundation/FileDialogs.h"
#include "foundation/KeptSections.h"
#include "foundation/KeywordIds.h"
#include "foundation/ObjectFactory.h"
#include "foundation/ProjectSeam.h"
#include "foundation/StringMessages.h"
#include "foundation/VeskStream.h"
#include "platform/WaitCursor.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/ObjectCommandIds.h"

namespace {

// The same pair is given to the folder's FolderKind and written by Save, so both must name the
// same opening and closing headers.
constexpr std::int32_t kHeaderActions = 1450;
constexpr std::int32_t kHeaderEndActions = 1451;

// Written only for a flag that is set: a missing label stands for a flag that is off, and false is
// never written.
void WriteFlagLabel(VeskStream& stream, std::int32_t labelId) {
    stream.WriteLabel(Label(labelId)).WriteBool(true).WriteLineEnd();
}

// A section either says that the cache is embedded or names its file.
VeskObject* MakeActionCache(VeskObject&) {
    // Starts out as a cache with a file of its own, the opposite of what a section has to say
    // explicitly when it holds the whole cache.
    ActionCache* cache = new ActionCache;
    if (cache)
        cache->ClearEmbedded();
    return cache;
}

// Gives every simple kind a function of the one signature AddMaker takes. The reader passed in is
// ignored, so these kinds are made wherever their header is met.
template <class Kind> VeskObject* Make(VeskObject&) {
    return new Kind;
}

// Actions are placed on objects of a scene; anywhere else (a folder, a cache) the section is
// skipped, since a cache deletes its users and would take its own siblings with it.
VeskObject* MakePlacedAction(VeskObject& reader) {
    return dynamic_cast<ScriptObject*>(&reader) ? new Action : nullptr;
}

} // namespace

// "Actions" (string 356), tree image 13, menu 180, "ACTIONS" ... "ENDACTIONS".
ActionCacheContainer::ActionCacheContainer()
    : ObjectCacheContainer(
          FolderKind{kTypeId, kStringActions, 13, 180, kHeaderActions, kHeaderEndActions}) {}

// The closing header is written even when a child could not be saved, so the section stays
// complete in the stream. The folder's modified mark is cleared only when all children were saved,
// which keeps a failed save pending.
bool ActionCacheContainer::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderActions)).WriteLineEnd();
    if (HasFlags(ObjectFlags::Selected))
        WriteFlagLabel(stream, kLabelSelected);
    if (HasFlags(ObjectFlags::Expanded))
        WriteFlagLabel(stream, kLabelExpanded);
    const bool saved = SaveChildrenInPlace(*this, stream);
    if (saved)
        ClearModified();
    stream.WriteHeader(Header(kHeaderEndActions)).WriteLineEnd();
    return saved;
}

ActionCache* ActionCacheContainer::NewActionCache(bool select) {
    String name;
    // Takes the lowest free number, so gaps are filled: with 1 and 3 in use the new action gets 2.
    // Only children of the action type are compared, so a dope sheet of the same title does not
    // block a number.
    for (int n = 1;; ++n) {
        name = LoadStringCopy(kStringAction);
        name.Append(String(n));
        if (!FindChildByTitle(name, ActionCache::kTypeId))
            break;
    }
    ActionCache* cache = ActionCache::ActionCacheInParent(name, this);
    if (!cache)
        return nullptr;
    cache->SetModified();
    cache->AddToProjectTree(select);
    return cache;
}

// The three commands answer 1 even when nothing was made or the user cancelled, because 1 tells
// that the command was handled here. Other ids go to the base folder.
int ActionCacheContainer::HandleCommand(int id, int notificationCode) {
    switch (id) {
    case kCommandNewAction:
        if (ActionCache* cache = NewActionCache(true))
            cache->OpenDocument();
        return 1;
    case kCommandImportAction:
        ImportActionFile(true);
        return 1;
    case kCommandImportDopeSheet:
        ImportDopeSheetFile(true);
        return 1;
    default:
        return ObjectCacheContainer::HandleCommand(id, notificationCode);
    }
}

// A cancelled dialog returns null before the wait cursor appears. A file that is already in this
// folder gives the cache found there, so importing it twice adds no second one.
ActionCache* ActionCacheContainer::ImportActionFile(bool select) {
    String path;
    String extension("act");
    if (!RunFileDialogById(kStringOpenAction, kStringActionOpenFilter, path, extension,
                           String("ACT")))
        return nullptr;
    WaitCursor wait;
    return FindOrLoadActionCache(path, this, select);
}

DopeSheetCache* ActionCacheContainer::ImportDopeSheetFile(bool select) {
    String path;
    String extension("dps");
    if (!RunFileDialogById(kStringOpenDopeSheet, kStringDopeSheetFilter, path, extension,
                           String("DPS")))
        return nullptr;
    WaitCursor wait;
    DopeSheetCache* cache = FindOrLoadDopeSheetCache(path, this);
    // The dope sheet loader takes no `select` argument, unlike the action loader, so the selection
    // is made here, and only when a cache came back.
    if (cache && select)
        cache->SelectTreeItem();
    return cache;
}

// Ties each section header to the function that makes its object while a file is read. A new kind
// of section needs its entry here or in one of the two functions called at the end, otherwise its
// header has no maker from this group.
void RegisterActionKinds(ObjectRegistry& registry) {
    registry.AddMaker(kHeaderAction, MakeActionCache);
    registry.AddMaker(kHeaderActionShortcut, MakePlacedAction);
    registry.AddMaker(kHeaderSkeletalChannel, Make<SkeletalChannel>);
    registry.AddMaker(kHeaderCameraSkeletalChannel, Make<CameraSkeletalChannel>);
    registry.AddMaker(kHeaderLightSkeletalChannel, Make<LightSkeletalChannel>);
    registry.AddMaker(kHeaderPoseContainer, Make<PoseContainer>);
    registry.AddMaker(kHeaderPose, Make<PoseCache>);
    RegisterMuscleKinds(registry);
    RegisterDopeSheetKinds(registry);
}

ActionCacheContainer* GetProjectActionsFolder() {
    // The cast is unchecked: it relies on the project's Actions folder being made as an
    // ActionCacheContainer. A null result stays null through the cast, so callers have to test for
    // it.
    return static_cast<ActionCacheContainer*>(FindProjectFolder(ProjectFolder::Actions));
}
