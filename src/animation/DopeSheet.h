// Dope sheets: a timed list of a model's poses (the cache, read from a ".dps" file or embedded
// in the project), its entries, and its use on a placed object, which moves the control points
// the poses animate from one pose to the next.
#pragma once

#include "animation/Action.h"
#include "animation/ActionCache.h"

#include <cstdint>
#include <vector>

class Bone;
class ControlPoint;
class PoseCache;
class SkeletalChannel;

// Dope-sheet type that holds each pose until the next entry; every other type interpolates.
constexpr std::uint8_t kDopeHold = 2;

// One entry: the pose named like the entry, reached at its Frame.
class DopeFrame : public VeskObject {
public:
    static constexpr int kTypeId = 68;

    int GetTypeId() const override { return kTypeId; }
    bool CanRename() const override { return false; }
    // An entry names its pose: a pose renamed takes the entries that named it along, those of
    // sheets that found that pose already or that follow the renames of the pose's model
    // (ActionUser::FollowModelRename).
    void ObjectRenamed(const RenameNews& news) override;
    int GetTreeImage() const override;
    // An entry answers none of the items of the menu every object has but Properties: Insert and
    // Delete are greyed.
    void UpdateMenu(ContextMenu& menu) override;
    // "DOPEFRAME" ... "ENDDOPEFRAME".
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    std::int16_t frame = 0;
    // The pose found by name on first use; forgotten when the pose or the entries change.
    PoseCache* pose = nullptr;
    // The entries in Frame order; see DopeSheetCache::FirstEntry.
    DopeFrame* next = nullptr;
    DopeFrame* previous = nullptr;
};

class DopeSheetCache : public ActionCacheBase {
public:
    static constexpr int kTypeId = 69;

    DopeSheetCache();
    // Deletes the sheets that use it (their owners bind their remaining actions again), then
    // its entries.
    ~DopeSheetCache() override;

    int GetTypeId() const override { return kTypeId; }
    int GetTreeImage() const override;
    // Save greyed with nothing modified or for an embedded cache; Clear without entries. Save
    // As, Export and Import Rotoscope, which a dope sheet does not answer, are greyed.
    void UpdateMenu(ContextMenu& menu) override;
    // Where the cache is kept (File page) and Clear (32894), which binds each user's sheets
    // again. Other commands are not handled.
    int HandleCommand(int id, int notificationCode) override;
    // The General page shows the frame count, recomputed from the entries; the File page where
    // the cache is kept.
    void FillPropertyPanel(int dialogId) override;
    // Only "DOPESHEETFILE" starts a dope-sheet file.
    bool IsFileHeader(const Header& header) const override;
    void ChildLinked(VeskObject* child) override;
    void ChildRemoved(VeskObject* child) override;

    // ---- the sections (DopeSheetFile.cpp)
    // The "DOPESHEET" section: embedded, the whole cache; otherwise a reference to the ".dps"
    // file, written again when something in the cache (or after it) is modified. False, with
    // the file on disk and the modified marks kept and the user told, when the file cannot be
    // written; the parent's section is complete either way.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // Reads a whole ".dps" file from `stream` into this cache, whose name is the file's path.
    // False when the file is cut short or damaged; the caller then drops the cache.
    bool ReadDopeSheetFile(VeskStream& stream);

    // The first entry in Frame order (entries of one Frame in child order), chaining the
    // entries again when they changed; null when there are none.
    DopeFrame* FirstEntry();
    // The frame count becomes the Frame of the last entry.
    void UpdateFrameCount();
    // The users' cursors, the entry order and every entry's pose are forgotten.
    void ResetEvaluation();
    // An entry that remembers `pose` forgets it.
    void ForgetPose(const PoseCache* pose);

    bool AddUser(Action* sheet);
    void RemoveUser(const Action* sheet);

    std::int16_t frameCount = 0;
    // Newest first; the records name DopeSheet objects.
    ActionUser* users = nullptr;
    bool loadDamaged = false;
    bool readingOwnFile = false;
    bool fileHeaderRead = false;

private:
    void ChainEntries();
    // The entry order and the users' cursors are forgotten; the entries keep their poses.
    void ForgetOrder();

    DopeFrame* firstEntry_ = nullptr;
    bool chained_ = false;
    // Every cache alive, so that a pose that goes away is forgotten by all of them.
    DopeSheetCache* nextCache_ = nullptr;
    DopeSheetCache* previousCache_ = nullptr;
    friend void ForgetPoseInDopeSheets(const PoseCache* pose);
};

// Called when a pose goes away: no dope sheet keeps it.
void ForgetPoseInDopeSheets(const PoseCache* pose);

// A dope sheet placed on an object.
class DopeSheet : public Action {
public:
    static constexpr int kTypeId = 67;

    DopeSheet() = default;
    // A new sheet on `cache`, inserted under `owner` ahead of its choreography action and given
    // a tree item. Null when memory runs out.
    static DopeSheet* DopeSheetWithOwner(ScriptObject* owner, DopeSheetCache* cache);
    // Leaves the cache's users, deletes the bone channels it made, and drops the modifiers of
    // its owner, which may follow it.
    ~DopeSheet() override;

    int GetTypeId() const override { return kTypeId; }
    bool IsOrRefersTo(const VeskObject* other) const override;
    // Its section names the dope-sheet cache: a renamed cache marks the sheet modified and
    // gives it its label under the new name.
    void ObjectRenamed(const RenameNews& news) override;
    int GetTreeImage() const override;
    // The General page's Out Of (the cache's frame count, which its entries give again at the
    // next recount), crop range, start frame and length, and Jump.
    int HandleCommand(int id, int notificationCode) override;
    // The General page, but for its end frame and check boxes.
    void FillPropertyPanel(int dialogId) override;
    // Selects the dope-sheet cache's item in the project tree.
    void JumpToCache() override;
    // "DOPESHEETSHORTCUT" ... "ENDDOPESHEETSHORTCUT" (DopeSheetShortcutFile.cpp).
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // Uses `cache`: named "Shortcut to " and the cache's name, crop end and length the cache's
    // frame count, pushed on the cache's users.
    void TakeCache(DopeSheetCache* cache);
    // Adds to `offset` the items `firstItem` .. `firstItem` + 2 of the point's muscle channels
    // in the poses around `frame`, held or interpolated, and moves the cursor; 0 when the
    // sheet has no entries.
    int AddPoseValues(std::int16_t frame, ControlPoint& point, int firstItem, Vec3& offset);
    // The sheet's channel for the bone named `boneName`, made on first use; binding keys pose
    // values into it. Null when memory runs out.
    SkeletalChannel* BoneChannel(const Bone& bone);
    void ResetCursor() { cursor = nullptr; }

    DopeSheetCache* dopeCache = nullptr;
    // The cache a section's "ShortcutTo" names, taken as `dopeCache` only at the section's end,
    // when the sheet becomes one of its users.
    DopeSheetCache* dopeCacheNamed = nullptr;
    std::int16_t offset = 0;
    float scale = 1.0f;
    std::uint8_t type = 1;
    std::int16_t rememberedFrame = 0;
    DopeFrame* cursor = nullptr;

private:
    std::vector<SkeletalChannel*> boneChannels_;
};

// The dope-sheet cache of the file `name` in `folder` (names compared ignoring case), or the
// cache loaded from the file and appended to `folder` with a tree item; null when the user
// declined to locate the file before, when the file is not a dope-sheet file ("Invalid dope
// sheet file: %1") or when it cannot be read whole. `name` may change when the file is located.
DopeSheetCache* FindOrLoadDopeSheetCache(String& name, VeskObject* folder);

// The headers "DOPESHEET", "DOPEFRAME" and "DOPESHEETSHORTCUT".
class ObjectRegistry;
void RegisterDopeSheetKinds(ObjectRegistry& registry);
