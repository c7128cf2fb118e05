// The channel of one bone inside one action: translation, scale, orientation direction and
// roll, the directions of the bone and its parent when the channel was made (from which its
// base matrix comes), and the bones that currently show it.
#pragma once

#include "animation/Channel.h"
#include "foundation/Matrix.h"
#include "foundation/MemoryPool.h"

#include <cstdint>

class ActionCache;
class Constraint;
struct ChannelUserLink;

// Item indices of a skeletal channel.
enum SkeletalItem : int {
    kItemXTranslate = 0,
    kItemYTranslate = 1,
    kItemZTranslate = 2,
    kItemXScale = 3,
    kItemYScale = 4,
    kItemZScale = 5,
    kItemXOrient = 6,
    kItemYOrient = 7,
    kItemZOrient = 8,
    kItemRoll = 9,
};
constexpr int kSkeletalItemCount = 10;

// Bit of SkeletalChannel::channelFlags: an inverse-kinematics chain stops at this bone.
constexpr std::uint16_t kChannelStopChain = 0x1;

// The ten item names, loaded from the string table on the first call.
const String* LoadSkeletalChannelItemNames();
const float* GetSkeletalChannelDefaults();

// The rotation taking `direction` onto +z and `rollDirection` into the half-plane x = 0,
// y > 0; no roll correction when the roll direction lies along the direction.
Mat3 OrientationFromDirections(const Vec3& direction, const Vec3& rollDirection);

class SkeletalChannel : public Channel {
public:
    static constexpr int kTypeId = 28;

    // The object factory's form: unnamed, ten skeletal items, the general pool.
    SkeletalChannel();
    // A new channel named `name` for a bone with the given directions, inserted by name under
    // `owner` (an action cache). Null when memory runs out.
    static SkeletalChannel* SkeletalChannelForBone(const String& name, VeskObject* owner,
                                                   const Vec3& boneDirection,
                                                   const Vec3& boneRollDirection,
                                                   const Vec3& parentDirection,
                                                   const Vec3& parentRollDirection);
    // Bones that use it drop it; its constraints are deleted, then its items.
    ~SkeletalChannel() override;

    int GetTypeId() const override { return kTypeId; }
    bool CanRename() const override { return true; }

    // A constraint dropped on the channel moves under it with its items.
    int AcceptsDrop(VeskObject* dragged, VeskObject* after) override;
    void Drop(VeskObject* dragged, VeskObject* after, int kind) override;
    // Keep the head of the constraints.
    void ChildLinked(VeskObject* child) override;
    void ChildRemoved(VeskObject* child) override;

    // Selecting links the bones that show the channel (in the open documents' scenes and the
    // project's choreographies), tells the views and redraws the first bone (or its chain's
    // top). Deselecting frees the links, releases the channel in the views and, when the
    // channel holds no item and no constraint, deletes it.
    void Select() override;
    void Deselect() override;
    // A channel being deleted is not deleted again by the deselection that deleting runs.
    int Delete() override;
    bool DeselectBeforeDelete() const override { return false; }

    // ---- the property panel (SkeletalChannelPanel.cpp): the item check list, then the bone's
    // Translate, Scale and Rotate pages, which key at the frame bar's frame
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 4; }
    int GetContextMenuId() const override;
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;
    // The pages' controls and the New Constraint commands (33105-33113); other ids go to the
    // channel page.
    int HandleCommand(int id, int notificationCode) override;

    // The key time Next Keyframe goes to from `time`: the greatest of the channel's next key
    // frame and each constraint's next key (each answering `time` when it has none). Previous
    // Keyframe's is the smallest of the previous ones (the channel's is 1 when it has none).
    float GetNextKeyTime(float time) const;
    float GetPreviousKeyTime(float time) const;

    // The action cache the channel belongs to (its parent), or null.
    virtual ActionCache* GetActionCache() const;
    // Bones meet their channels by name: a channel named like a bone that took a new name
    // takes it too, when its cache moves that bone's model (a pose of the model, an action or
    // choreography action used on a placed instance of it).
    void ObjectRenamed(const RenameNews& news) override;

    // Marks the channel modified, stores the directions, recomputes the base matrix and
    // inserts the channel among `owner`'s children in name order.
    void SetBoneDirections(VeskObject* owner, const Vec3& boneDirection,
                           const Vec3& boneRollDirection, const Vec3& parentDirection,
                           const Vec3& parentRollDirection);
    // The rest rotation from the bone's frame into its parent's, as the directions stood.
    void ComputeBaseMatrix();

    // ---- the channel's section (SkeletalChannelFile.cpp)
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // The header that opens the section; the closing one follows it.
    virtual std::int32_t SectionHeader() const;

    Vec3 boneDirection{0, 0, 0};
    Vec3 boneRollDirection{0, 0, 0};
    Vec3 parentDirection{0, 0, 0};
    Vec3 parentRollDirection{0, 0, 0};
    Mat3 baseMatrix{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The head of the channel's constraints; kept by the constraints.
    VeskObject* firstConstraint = nullptr;
    // Newest first; see ChannelUserLink.
    ChannelUserLink* users = nullptr;
    std::uint16_t channelFlags = 0;

protected:
    bool deleting_ = false;

private:
    // Keys what the edit `id` of a bone page holds; false for any other control.
    bool KeyFromPanel(int id);
    // The bones that show the channel take up the keyed pose in every view.
    void ShowKeyedPose();
    // A constraint of the command's kind with its defaults; null when memory runs out.
    static Constraint* MakeConstraint(int command);
    void NewConstraint(int command);

protected:
    // The camera, light and choreography forms: their own item tables and, for the
    // choreography forms, their own pool.
    SkeletalChannel(const String& name, int itemCount, const String* itemNames,
                    const float* defaultValues, ChannelAllocate allocate = GeneralAlloc,
                    ChannelRelease release = GeneralFree);
};
