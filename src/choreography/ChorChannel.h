// The channel of one bone inside a placed object's choreography action: a skeletal channel
// that applies only during its frame ranges, in chor frames.
#pragma once

#include "animation/SkeletalChannel.h"

#include <cstddef>
#include <cstdint>

class ChorAction;

// One span of chor frames during which a chor channel applies.
struct FrameRange {
    // Links the range into `list` ahead of the first range that ends earlier; ranges with the
    // same end stay ahead of it, so a list runs from the latest end to the earliest.
    FrameRange(FrameRange** list, float startFrame, float endFrame);

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    float start = 0;
    float end = 0;
    FrameRange* next = nullptr;
};

// Bit of ChorChannel::chorFlags: the channel applies at the frame last tested.
constexpr std::uint32_t kChorChannelActive = 0x1;

class ChorChannel : public SkeletalChannel {
public:
    static constexpr int kTypeId = 47;

    // The object factory's form: unnamed, ten skeletal items, the object pool.
    ChorChannel();
    // A new channel named `name` for a bone with the given directions, inserted by name under
    // `owner` (the bone's choreography action). Null when memory runs out.
    static ChorChannel* ChorChannelForBone(const String& name, VeskObject* owner,
                                           const Vec3& boneDirection, const Vec3& boneRollDirection,
                                           const Vec3& parentDirection,
                                           const Vec3& parentRollDirection);
    // The bones of its object that show it drop it; its ranges are freed.
    ~ChorChannel() override;

    int GetTypeId() const override { return kTypeId; }
    bool CanRename() const override { return false; }
    // The definition inside the choreography action that holds the channel, or null.
    ActionCache* GetActionCache() const override;
    // A bone's channel follows its bone's new name; the channel of the object itself (named
    // like the object) follows the object's.
    void ObjectRenamed(const RenameNews& news) override;

    // ---- the "CHORCHANNEL" section (ChorActionFile.cpp)
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    std::int32_t SectionHeader() const override;

    // A new range in the list; null when memory runs out.
    FrameRange* AddFrameRange(float start, float end);
    // The range at the end of the list (the one that ends earliest), or null.
    FrameRange* GetLastFrameRange() const;
    // Whether the channel applies at the chor frame: inside a range, or anywhere when a range
    // ends exactly at the chor's frame count. Never with no range.
    bool IsActiveAt(float frame) const;
    // Stores IsActiveAt in the active bit; true when the bit changed.
    bool UpdateActiveFlag(float frame);
    bool IsActive() const { return (chorFlags & kChorChannelActive) != 0; }
    // The choreography action holding the channel, or null.
    ChorAction* GetChorAction() const;

    FrameRange* firstRange = nullptr;
    std::uint32_t chorFlags = 0;

protected:
    // The camera and light forms: their own item tables.
    ChorChannel(const String& name, int itemCount, const String* itemNames,
                const float* defaultValues);
};
