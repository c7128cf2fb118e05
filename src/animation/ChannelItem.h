// One animated value: a list of keys in frame order and the value it gives at any time, with
// hold, linear and spline segments, a repeat mode and a one-entry cache.
//
// Evaluation moves the cursor and fills the cache, so an item is used by one thread at a time.
#pragma once

#include "animation/ChannelKey.h"
#include "foundation/VeskObject.h"

#include <cstdint>

// Bits of ChannelItem::itemFlags.
struct ItemFlags {
    static constexpr std::uint32_t CacheValid = 0x01;
    static constexpr std::uint32_t Editable = 0x02;
    static constexpr std::uint32_t Visible = 0x04;
    static constexpr std::uint32_t Repeat = 0x08;
    static constexpr std::uint32_t InterpolationMask = 0x30;
    static constexpr int InterpolationShift = 4;
};

constexpr float kItemMinimum = -100000000.0f;
constexpr float kItemMaximum = 100000000.0f;
constexpr std::uint32_t kItemWhite = 0xFFFFFF;
// Frames at or past this count as "no key" inside key searches.
constexpr float kNoKeyFrame = 32000.0f;

// How many times the keys or settings of any item changed, or an item went, in this run. Values
// taken from channels for a time and kept for it are stale once the count has moved on: the
// same action is keyed through the figures of other windows.
std::uint32_t ChannelEditCount();

class ChannelItem : public VeskObject {
public:
    static constexpr int kTypeId = 12;

    // The file reader's item: "noname", default 0, the full range, white, the general pool.
    ChannelItem();
    // Frees every key with its samples.
    ~ChannelItem() override;

    int GetTypeId() const override { return kTypeId; }

    // ---- the property panel (ChannelPanel.cpp): page 1552, the default interpolation, the
    // repeat bit and "Hidden", which clears the visible bit
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetTreeImage() const override;
    int GetContextMenuId() const override;
    int GetDefaultCommand() const override;
    void FillPropertyPanel(int dialogId) override;
    int HandleCommand(int id, int notificationCode) override;
    // Asks first when the item has keys (0 on No); the channel's slot is emptied and the open
    // channel documents drop the item.
    int Delete() override;
    // A new channel window listing the item, selected; null when none could be made.
    CVeskDoc* OpenDocument() override;

    // Empties the key list and sets every field; editable, visible, spline by default. Leaves
    // the repeat bit as it is.
    void Init(const String& name, float defaultValue, float minimum, float maximum,
              std::uint32_t colour, ChannelAllocate allocate, ChannelRelease release);

    // ---- keys. Frames are counted from 1.
    // Adds a key or replaces the value of the key on the same whole frame; an empty item keyed
    // off frame 1 first gets a frame-1 key of its default value. Null when memory runs out.
    ChannelKey* SetKey(float frame, float value);
    // The key exactly at `frame` (no rounding), or null; moves the cursor to it.
    ChannelKey* FindKeyAt(float frame);
    // Removes the key exactly at `frame`, if any. True when the item is left without keys: its
    // owner then deletes it (an item never deletes itself while a caller holds it).
    bool RemoveKeyAt(float frame);
    // Recomputes the tangents of every key, as after changing tangent parameters.
    void UpdateAllTangents();
    bool HasKeys() const { return firstKey != nullptr; }
    int GetKeyCount() const;

    // ---- values
    float GetValueAt(float time);
    float GetValueAtKeyed(float time, bool& hasKeys);
    // The value when the item has keys, else `fallback`.
    float GetValueOr(float time, float fallback);

    // ---- key frames, counted from 1
    // The last key's whole frame, at most 32767; 0 without keys.
    std::int16_t GetLastKeyFrame() const;
    // The first key frame after `time`; `time` when there is none.
    float GetNextKeyFrame(float time) const;
    // The last key frame before `time`, not counting the first key; 1 when there is none.
    float GetPrevKeyFrame(float time) const;

    // ---- flags
    int GetDefaultInterpolation() const;
    void SetDefaultInterpolation(int interpolation);
    bool IsRepeat() const { return (itemFlags & ItemFlags::Repeat) != 0; }
    void SetRepeat(bool on) { SetItemFlag(ItemFlags::Repeat, on); }
    bool IsVisible() const { return (itemFlags & ItemFlags::Visible) != 0; }
    void SetVisible(bool on) { SetItemFlag(ItemFlags::Visible, on); }
    bool IsEditable() const { return (itemFlags & ItemFlags::Editable) != 0; }
    void SetEditable(bool on) { SetItemFlag(ItemFlags::Editable, on); }
    // Forgets the cached value and counts an edit; every key change calls it.
    void InvalidateCache();

    // ---- the CHANNELITEM section
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // The SPLINE section of the keys; nothing for an item without keys.
    void WriteSpline(VeskStream& stream);
    // The keys of a SPLINE section whose header was just read, put in frame order. 0; 10004
    // when memory ran out; -1, marking the stream damaged, when the count is negative or is not
    // the number of keys before the next keyword line (text encoding; in the binary one, when
    // it cannot fit the data left). A stream that fails on the count reads no key; one that
    // ends inside the keys, whatever their count says, keeps the whole keys before the end.
    int LoadKeys(VeskStream& stream);

    ChannelAllocate GetAllocate() const { return allocate_; }
    ChannelRelease GetRelease() const { return release_; }

    // What evaluation reads comes first, to share a cache line.
    ChannelKey* firstKey = nullptr;
    // Where the last search ended; searches start here (null: at the first key).
    ChannelKey* cursor = nullptr;
    // Internal time and value of the last evaluation.
    float cachedTime = 0;
    float cachedValue = 0;
    std::uint32_t itemFlags = 0;
    float defaultValue = 0;
    ChannelKey* lastKey = nullptr;
    std::uint32_t colour = kItemWhite;
    float minValue = kItemMinimum;
    float maxValue = kItemMaximum;

private:
    void SetItemFlag(std::uint32_t bit, bool on);
    bool IsCached(float t) const { return (itemFlags & ItemFlags::CacheValid) && cachedTime == t; }
    // The key on the same whole frame as internal frame `x`, or null with `predecessor` set to
    // the key that a new key at `x` follows (null: the head).
    ChannelKey* FindRoundedKey(float x, ChannelKey*& predecessor) const;
    // The value between the keys around internal time `t`, walking from the cursor.
    float SegmentValueAt(float t);
    // Puts keys read from a file in frame order (stable) and fixes the last-key pointer.
    void SortKeys();
    void FreeKeys();
    // Fills the parent channel's slot of the item's name at the end of the section.
    int RegisterInChannel();

    ChannelAllocate allocate_ = nullptr;
    ChannelRelease release_ = nullptr;
};

// Updates the tangents of `key`, of its neighbours, and invalidates the samples of the key two
// before it, whose segment bends toward the changed one.
void UpdateTangentsAround(ChannelKey* key);
