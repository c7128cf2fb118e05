// The animated values of one object: a fixed number of item slots, each with a name and a
// default value, of which only the items ever keyed or read exist. Every keying in the program
// goes through SetItemKey.
#pragma once

#include "animation/ChannelItem.h"
#include "foundation/VeskObject.h"

#include <cstdint>

class Channel : public VeskObject {
public:
    static constexpr int kTypeId = 4;

    // `itemNames` and `defaultValues` are tables of `itemCount` entries that outlive the channel
    // (the derived class's static tables); `itemNames` may be null for a channel whose items are
    // not known by name.
    Channel(const String& name, int itemCount, const String* itemNames, const float* defaultValues,
            ChannelAllocate allocate, ChannelRelease release);
    // Deletes every item in a slot, then frees the slot array.
    ~Channel() override;

    int GetTypeId() const override { return kTypeId; }
    bool CanRename() const override { return false; }

    // ---- the property panel (ChannelPanel.cpp): page 247, its check list of item slots and
    // the value field that keys the selected slot at the current frame
    static constexpr int kChannelPage = 247;
    static constexpr int kControlItemList = 1271;
    static constexpr int kControlValueSpin = 1272;
    static constexpr int kControlValue = 1273;
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetTreeImage() const override;
    int GetContextMenuId() const override;
    int GetDefaultCommand() const override;
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;
    int HandleCommand(int id, int notificationCode) override;
    // Open channel documents drop the channel; 0 when CanDelete refuses.
    int Delete() override;
    // A new channel window listing the channel and its items; null when none could be made.
    CVeskDoc* OpenDocument() override;
    // An item deleted by anyone leaves its slot empty.
    void ChildRemoved(VeskObject* child) override;

    int GetItemCount() const { return itemCount_; }
    bool IsValidIndex(int index) const { return index >= 0 && index < itemCount_; }
    // The item in the slot, or null; never makes one.
    ChannelItem* FindItem(int index) const;
    // The item in the slot, made on first use (with a tree item when the channel has one); null
    // for an index out of range or when memory runs out.
    ChannelItem* GetItem(int index);

    // ---- keying
    ChannelKey* SetItemKey(int index, float frame, float value);
    // As SetItemKey, but an item keyed first past frame 1 gets `baseValue` at frame 1.
    ChannelKey* SetItemKeyWithBaseKey(int index, float frame, float value, float baseValue);
    // Removes the key at `frame`; an item left without keys is deleted.
    void RemoveItemKey(int index, float frame);
    // Deletes the slot's item, if any, with its keys and tree item.
    void DeleteItem(int index);

    // ---- values; an index out of range reads 0
    float GetItemValue(int index, float time) const;
    float GetItemValueKeyed(int index, float time, bool& hasKeys) const;
    float GetItemValueOr(int index, float time, float fallback) const;
    // The values of the slots `first`, `first` + 1 and `first` + 2 as x, y and z.
    Vec3 GetItemVec3(int first, float time) const;
    const String& GetItemName(int index) const;
    float GetDefaultValue(int index) const;

    // ---- key frames over every item, counted from 1
    float GetNextKeyFrame(float time) const;
    float GetPrevKeyFrame(float time) const;
    std::int16_t GetLastKeyFrame() const;
    // The slot named `name` (ignoring case), or -1.
    int FindItemIndex(const String& name) const;

    // ---- the channel part of a section, written and read between the derived class's headers
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // Puts `item` in the slot of its name, or leaves it a plain child when no slot has it.
    // False when the slot array cannot be allocated.
    bool AdoptItem(ChannelItem* item);

protected:
    ChannelAllocate allocate_;
    ChannelRelease release_;

private:
    // A check change on the slot's row: an item is made, or deleted (asking when it has keys).
    void ToggleItemSlot(int slot);
    int ChangedItemRow();
    void KeyTypedValue();
    bool EnsureSlots(ChannelAllocate allocate);

    int itemCount_;
    ChannelItem** items_ = nullptr;
    const String* itemNames_;
    const float* defaultValues_;
};

// Registers "CHANNELITEM" with the object factory.
class ObjectRegistry;
void RegisterChannelKinds(ObjectRegistry& registry);
