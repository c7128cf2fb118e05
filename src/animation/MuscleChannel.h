// Muscle motion: the channel that animates one control point of a model (offsets of its
// position and of its two tangent-bias triples) and the folder of an action's muscle channels,
// with the operations through which editors key them.
#pragma once

#include "animation/Channel.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <vector>

class Action;
class ControlPoint;
struct ListNode;

// Item indices of a muscle channel.
enum MuscleItem : int {
    kMuscleXTranslate = 0,
    kMuscleInAlpha = 3,
    kMuscleOutAlpha = 6,
};
constexpr int kMuscleItemCount = 9;

// The nine item names, loaded from the string table on the first call.
const String* LoadMuscleChannelItemNames();

class MuscleChannel : public Channel {
public:
    static constexpr int kTypeId = 29;

    // The object factory's form: unnamed, nine items, CP id 0.
    MuscleChannel();
    // Named "CP #" and the identifier.
    explicit MuscleChannel(std::int32_t cpid);
    // The placed objects whose modifiers may play it drop their modifiers.
    ~MuscleChannel() override;

    int GetTypeId() const override { return kTypeId; }
    // "MUSCLECHANNEL" ... "ENDMUSCLECHANNEL".
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    std::int32_t GetCpid() const { return cpid_; }
    // Also tells the container, whose look-up by identifier is then made again.
    void SetCpid(std::int32_t cpid);
    // True when any of the three position items has keys.
    bool HasPositionKeys() const;

private:
    std::int32_t cpid_ = 0;
};

class MuscleChannelContainer : public VeskObject {
public:
    static constexpr int kTypeId = 30;

    // Named "Muscle Channels".
    MuscleChannelContainer();
    // Deletes every channel.
    ~MuscleChannelContainer() override;

    int GetTypeId() const override { return kTypeId; }
    bool CanRename() const override { return false; }
    int GetTreeImage() const override;
    // 270: "Properties" alone.
    int GetContextMenuId() const override;
    // "MUSCLECHANNELCONTAINER" ... "ENDMUSCLECHANNELCONTAINER".
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    void ChildLinked(VeskObject* child) override;
    void ChildRemoved(VeskObject* child) override;

    // The first channel, in child order, of the identifier; null when none. Evaluation asks
    // this for every control point at every frame, so the answer comes from an index built on
    // first use and dropped whenever a channel comes, goes or changes its identifier.
    MuscleChannel* FindChannel(std::int32_t cpid) const;
    void DropIndex() { indexed_ = false; }

private:
    struct Entry {
        std::int32_t cpid;
        MuscleChannel* channel;
    };
    mutable std::vector<Entry> index_;
    mutable bool indexed_ = false;
};

// The channel with the point's identifier in any muscle-channel folder among the children of
// `object` (an action cache, a pose or a choreography action); null when none.
MuscleChannel* FindMuscleChannel(const VeskObject* object, const ControlPoint& point);
// The point's channel, made in the last muscle-channel folder of `object` (a folder made first
// when there is none: under the choreography action when `action` is one, else under `object`)
// when there is none. Null when memory runs out.
MuscleChannel* FindOrCreateChannel(VeskObject* object, const ControlPoint& point, Action* action);
// Keys the point's bias triples at `frame` and binds the point's muscle modifier to the channel
// and the action; the first key that fails ends it, keys already set stay.
void SetMuscleKeys(VeskObject* object, ControlPoint* point, const Vec3& inBias, const Vec3& outBias,
                   float frame, Action* action);
// Keys the position offset of each stack of the listed points once, on the stack's head,
// hooks left out; with `toBoneFrame` the offset is turned into the frame of the head's bone and
// added to the values the channel has at the frame. A failure stops the whole list.
void SetMuscleKeysForList(VeskObject* object, ListNode* list, const Vec3& offset, float frame,
                          Action* action, bool toBoneFrame);

// Registers "MUSCLECHANNELCONTAINER" and "MUSCLECHANNEL" with the object factory.
class ObjectRegistry;
void RegisterMuscleKinds(ObjectRegistry& registry);
