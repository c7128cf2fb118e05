// The definition of an action: its skeletal channels (one per animated bone), its frame count,
// the stride that ties it to a distance walked and the settings that scale its translations to
// models of another size. It keeps the list of the actions that use it.
#pragma once

#include "foundation/String.h"
#include "foundation/Vector.h"
#include "foundation/VeskObject.h"
#include "platform/ids/ObjectCommandIds.h"

#include <cstdint>

class Action;
class BoneCache;
class CVeskDoc;
class FigureCache;
class ScriptObject;
class SkeletalChannel;

// Bits of ActionCache::options.
constexpr std::uint32_t kActionCacheScale = 0x1;
// The scale basis is the bone's distance from the origin, not its length.
constexpr std::uint32_t kActionCacheScaleByPosition = 0x2;
constexpr std::uint32_t kActionCacheHasStride = 0x4;

// The common base of action caches and dope-sheet caches: both answer the tree and the panel
// alike (ActionCachePanel.cpp).
class ActionCacheBase : public VeskObject {
public:
    // The name, and the path of every open document that edits the cache (not entered among
    // the recent files). Defined with the action's own file commands.
    void SetName(const String& name) override;

    // "Action Properties", the General (223) and File (208) pages, menu 181.
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 2; }
    int GetContextMenuId() const override;
    // Edit (32903): a double click in the tree opens the cache's window.
    int GetDefaultCommand() const override { return kCommandEdit; }
    // A cache kept in a file of its own is named by that file's path.
    bool CanRename() const override { return IsEmbedded(); }

protected:
    // The File page's radio buttons: where the cache is kept (marked modified) and its format,
    // which only shows (documents are written as text). 0 for any other control.
    int HandleFilePageControl(int id);
    // The File page (208), filled when it is the page shown.
    void FillFilePage();
};

// One record of a cache's user list.
struct ActionUser {
    ActionUser* next = nullptr;
    Action* action = nullptr;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    // Puts a record of `action` first on the list `users`; false when none could be made.
    static bool Push(ActionUser*& users, Action* action);
    // Unlinks and frees the first record of `action` on the list `users`, if any.
    static void Remove(ActionUser*& users, const Action* action);
    // Deletes every action on the list `users` (each takes its record with it), and has each
    // owner bind what it has left.
    static void DeleteActions(ActionUser*& users);
    // Whether the names of `model` (of its bones, paths, poses) that the users' cache holds
    // follow the model's rename of `oldName`. Yes when an object made from the model plays the
    // cache, in a scene or in an action window on the model; no when only objects of other
    // models play it, which go on finding the old name. A cache that nothing plays has its
    // model chosen when its window opens: it follows unless another model of the project has
    // something named `oldName`, for as far as the names tell the cache is the model's.
    static bool FollowModelRename(const ActionUser* users, const VeskObject& model,
                                  const String& oldName);
};

class ActionCache : public ActionCacheBase {
public:
    static constexpr int kTypeId = 16;

    // An unnamed cache with no frames.
    ActionCache() = default;
    // A new cache appended under `parent`; null when memory runs out.
    static ActionCache* ActionCacheWithParent(VeskObject* parent);
    static ActionCache* ActionCacheInParent(const String& name, VeskObject* parent);
    // Closes the documents that depend on it and deletes the actions that use it (their
    // owners bind their remaining actions again), then its channels and other children.
    ~ActionCache() override;

    int GetTypeId() const override { return kTypeId; }
    // Only "ACTIONFILE" starts an action file.
    bool IsFileHeader(const Header& header) const override;
    // 3 embedded, 43 with a file of its own.
    int GetTreeImage() const override;

    // ---- the property panel (ActionCachePanel.cpp)
    // The General page: the frames (recomputed from the keys first), the stride and the
    // scale settings; the File page: where the cache is kept. Filled when `dialogId` is the
    // page shown, or -1.
    void FillPropertyPanel(int dialogId) override;
    // The General page's picture button (1414): the action icon in a sunken frame.
    void DrawPanelItem(int controlId, const OwnerDrawItem* item) override;
    // The menu commands of the cache's tree item (Clear, Save, Save As, Export, Import
    // Rotoscope) and the controls of its pages. An edit's value is taken when the edit is left.
    int HandleCommand(int id, int notificationCode) override;

    // ---- the file sections (ActionFile.cpp)
    // The "ACTION" section: embedded, the whole cache; otherwise a reference to the action
    // file, which is written again when something in the cache is modified. False, with the
    // file on disk and the modified marks kept and the user told, when the action file cannot
    // be written; the parent's section is complete either way.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // Reads a whole action file from `stream` (its "ACTIONFILE" section) into this cache,
    // whose name is the file's path. False when the file is cut short, is damaged or names
    // itself, directly or through another file; the caller then drops the cache.
    bool ReadActionFile(VeskStream& stream);

    // ---- commands of the cache's tree item (ActionCacheCommands.cpp)
    // Save (32904, 32946) greyed with nothing modified or for an embedded cache; Clear
    // (32894) without children.
    void UpdateMenu(ContextMenu& menu) override;
    // Deletes the first child with every later child of its kind (skeletal channels first: a
    // muscle channel folder stays). The users are unbound while it goes and their documents
    // set to frame 1; then they bind again and the documents key their model's pose to clear
    // with. The cache is marked modified.
    void Clear();

    // ---- the action's own file (ActionFileCommands.cpp)
    // Writes the action file through the cache's section and lists the file first among the
    // recent files. False, with nothing written and the modified marks kept, for an action
    // embedded in the project (it is saved with the project) or when the file could not be
    // written.
    bool SaveFile() override;
    // Asks for an action file, again after naming a file whose title another action of the
    // Actions folder has; then the cache takes the path as its name and its own file, and is
    // saved. False on Cancel (the name unchanged) or when the save failed.
    bool SaveFileAs() override;

    // Asks for the name of a motion file ("<name>.mot" proposed); nothing is written. True on
    // OK.
    bool Export() override;

    // ---- selection (ActionCacheCommands.cpp)
    // Every open document holding the cache renders its views again and draws its stride
    // guides over them; the views hear of the selection.
    void Select() override;
    // The views show what was drawn over them, draw the stride guides and let the cache go.
    void Deselect() override;

    // ---- the action editor (ActionEditorOpen.cpp)
    // A new window on the action, shown on the model ChooseModel gives; null without one.
    CVeskDoc* OpenDocument() override;
    // The project's only model; with several, the one the user selects; with none, a model
    // file the user picks, found or loaded into the "Objects" folder (and entered among the
    // recent files). Null on Cancel or when the file is no model.
    static FigureCache* ChooseModel();

    // Renames that reach the cache: its scale bone's new name, when the cache follows that
    // bone's model (FollowsModelRename); one of its channels renamed, which the bones of its users
    // meet by the new name at once (bound again and redrawn).
    void ObjectRenamed(const RenameNews& news) override;
    // Whether an action of the cache is placed on the object.
    bool MovesObject(const ScriptObject& object) const;
    // Whether the cache's names of things of `model` follow the model's rename of `oldName`: a
    // pose kept in the model does; any other cache as ActionUser::FollowModelRename tells.
    bool FollowsModelRename(const VeskObject& model, const String& oldName) const;

    // The first skeletal channel (of any kind) named like the file-name part of `name`,
    // ignoring case; null when none.
    SkeletalChannel* FindSkeletalChannel(const String& name) const;
    // The frame count from the last keys of the skeletal and muscle channels.
    void UpdateFrameCount();
    // The frame count, then the stride's frames, length and frames per unit.
    void UpdateStride();
    // The scale standard measured on the scale bone of the first user's object; with `reset`
    // it is 0 first.
    void MeasureScaleStandard(bool reset);
    // Grows the cache, its users and their scenes to `frame` when it lies past the last frame,
    // and sets the frame bar's scrub range to the new length. `keyed` is the channel whose new
    // key asked for it, or null; each user is handed it. True when it grew.
    bool GrowToFrame(float frame, const SkeletalChannel* keyed = nullptr);

    // ---- the user list; the cache does not own the actions
    bool AddUser(Action* action);
    // Unlinks and frees the first record of `action`, if any.
    void RemoveUser(const Action* action);

    std::int16_t frameCount = 0;
    // Newest first.
    ActionUser* users = nullptr;
    float strideLength = 0;
    float strideFrames = 0;
    float framesPerUnit = 0;
    Vec3 strideStartPosition{0, 0, 0};
    float strideStartFrame = 0;
    Vec3 strideEndPosition{0, 0, 0};
    float strideEndFrame = 0;
    // Half the width of the stride guide's ground grid, taken from the figure's bones the first
    // time the guide is drawn; 0 until then. Not saved.
    float guideHalfWidth = 0;
    String scaleBoneName;
    float scaleStandard = 0;
    std::uint32_t options = 0;
    // The readers met something no action file holds: the cache is not to be kept.
    bool loadDamaged = false;
    // While this cache's own file is read, and once its opening header has been read.
    bool readingOwnFile = false;
    bool fileHeaderRead = false;
};

// The cache of the action file `name` in `container` (names compared ignoring case), or the
// cache loaded from the file and appended to `container`, with a tree item; null when the user
// declined to locate the file before, when the file is not an action file ("Invalid action
// file: %1") or when it cannot be read whole. `name` may change when the file is located.
ActionCache* FindOrLoadActionCache(String& name, VeskObject* container, bool select);

// A window on the action shown on the model: the document that edits the cache, made when none
// is open. Null without a model or when no document or window could be made.
CVeskDoc* OpenActionEditor(ActionCache* cache, FigureCache* model);

// The size of a scale bone: its length, or (byPosition) its pivot's distance from the origin.
float ScaleBoneMeasure(const BoneCache& definition, bool byPosition);
