// An action placed on an object: the use of one action cache, with the map from the scene's
// time to the action's time, the action time last set, whether it runs at the scene's time and
// the factor its translations are scaled by on that object.
#pragma once

#include "foundation/VeskObject.h"
#include "platform/ids/ObjectCommandIds.h"

#include <cstdint>

class ActionCache;
class Chor;
class ScriptObject;
class SkeletalChannel;

// Bits of Action::actionFlags.
constexpr std::uint32_t kActionActive = 0x1;
constexpr std::uint32_t kActionOverlapping = 0x4;
constexpr std::uint32_t kActionUseStride = 0x8;

// Frame numbers of actions and caches are 16-bit in files: values outside are held at the
// nearest end, never wrapped.
std::int16_t ClampFrame(double frame);

// The name a shortcut is written with. A shortcut takes its name from its cache's, which holds
// the cache file's path when the cache has a file of its own: that path, which belongs to this
// machine's folders, is written as the file's title. Any other name is written as it is.
String ShortcutNameToWrite(const String& name, const VeskObject& cache);

class Action : public VeskObject {
public:
    static constexpr int kTypeId = 5;

    // Time 1, crop range 1-1, start frame 1, length 1, scale factor 1, no cache.
    Action();
    // A new action on `cache`, inserted under `owner` (when given) ahead of its choreography
    // action and given a tree item. Null when memory runs out.
    static Action* ActionWithOwner(ScriptObject* owner, ActionCache* cache);
    // Leaves the cache's user list; the bones of its owner that it drives lose their channel.
    ~Action() override;

    int GetTypeId() const override { return kTypeId; }
    // The action itself, its cache and everything in the cache.
    bool IsOrRefersTo(const VeskObject* other) const override;
    // Its section names the cache: a renamed cache marks the action modified, and the label
    // names the cache under its new name at once.
    void ObjectRenamed(const RenameNews& news) override;
    // The display name: "<title> [<start>-<end>]".
    String GetTitle() const override;
    // The action editor on the cache, shown on the model of the object it is placed on.
    CVeskDoc* OpenDocument() override;
    // Asks, deletes the action, then binds its owner's remaining active actions again at the
    // frame bar's time. 1 when deleted.
    int Delete() override;

    // ---- the tree and the property panel (ActionPanel.cpp)
    // "Action Properties" and the General page (222), menu 157, picture 16.
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetContextMenuId() const override;
    int GetTreeImage() const override;
    // Jump (32976): a double click in the tree selects the action's cache.
    int GetDefaultCommand() const override { return kCommandJump; }
    // The General page's crop range, timing and the two check boxes, and Jump. An edit's value
    // is taken when the edit is left; frames are held to 16 bits.
    int HandleCommand(int id, int notificationCode) override;
    void FillPropertyPanel(int dialogId) override;
    // Selects the cache's item in the project tree.
    virtual void JumpToCache();

    // ---- the time map and the active test; choreography actions replace them
    // The action time for the scene time.
    virtual void SetSceneTime(float sceneTime);
    // Recomputes the active flag for the scene time; true when it changed.
    virtual bool UpdateActive(float sceneTime);
    virtual float ActionToSceneTime(float actionTime) const;
    virtual float SceneToActionTime(float sceneTime) const;

    // ---- the "ACTIONSHORTCUT" section (ActionShortcutFile.cpp)
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // The opening lines of a shortcut section: `header`, the name, the definition's file
    // (when there is a definition) and the frame sequence.
    void WriteShortcutOpening(VeskStream& stream, std::int32_t header,
                              const VeskObject* definition);

    // The end of a shortcut section: `take` takes the definition `used`; a stretched or cropped
    // action keeps the range its section read, the crop never past the definition's end, and is
    // named as a save writes it: the name a shortcut takes holds a definition's file with its
    // folder, which would show where the project was opened from.
    template <class Definition, class Take>
    void TakeDefinitionKeepingRange(Definition& used, Take take) {
        const std::int16_t readCropEnd = cropEnd;
        const std::int16_t readLength = length;
        take();
        SetName(ShortcutNameToWrite(GetName(), used));
        if (sequenceRead) {
            cropEnd = readCropEnd < used.frameCount ? readCropEnd : used.frameCount;
            length = readLength;
        }
        sequenceRead = false;
    }

    // Uses `cache`: named "Shortcut to " and the cache's name, crop end and length the cache's
    // frame count, pushed on the cache's users.
    void AttachToCache(ActionCache* cache);
    // The label of a shortcut to `definition`: "Shortcut to " and the definition's name.
    void TakeShortcutName(const VeskObject& definition);
    float GetTime() const { return time; }
    void SetActionTime(float actionTime) { time = actionTime; }
    bool IsActive() const { return (actionFlags & kActionActive) != 0; }
    // The next sibling when it is an action of any kind; walks an object's actions.
    Action* NextAction() const;
    // The object the action is placed on, or null.
    ScriptObject* GetOwner() const;
    // The scene that holds the owner, or null.
    Chor* GetChor() const;
    // The display name (the tree item's text without the modified mark).
    String GetDisplayName() const;
    // Follows a cache that grew to `frame`: an action that used the whole cache uses the
    // grown one and the scene grows to its end. Keyed through a chor channel, the channel's
    // last range follows instead when it reached the cache's end. Always true.
    bool GrowToFrame(float frame, const SkeletalChannel* keyed = nullptr);
    // The action time of an action timed by the distance its owner walks along a path: the
    // scene time itself while the owner follows no path.
    float PathActionTime(float sceneTime) const;

    ActionCache* cache = nullptr;
    float time = 1.0f;
    std::uint32_t actionFlags = 0;
    std::int16_t cropStart = 1;
    std::int16_t cropEnd = 1;
    std::int16_t startFrame = 1;
    std::int16_t length = 1;
    float scaleFactor = 1.0f;
    // While the section is read: an "ActionSequence" gave the crop end and length.
    bool sequenceRead = false;
    // The cache the section named, taken only by the closing header: an action whose section
    // never ends stays without one, so no cache that goes later is left named by it.
    ActionCache* cacheNamed = nullptr;
};
