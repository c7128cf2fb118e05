// Channels: the item slots, keying by index, values and key frames over every item, and the
// channel part of a section.
#include "animation/Channel.h"

#include "foundation/MemoryStream.h"
#include "foundation/ObjectFactory.h"

#include "foundation/KeywordIds.h"
#include <algorithm>

namespace {

// Keeps a channel's items in a table of slots addressed by index, while the same items also stand
// as children in the object tree. The table and its items are made on the first write; reads go
// through a lookup that creates nothing and fall back to default values. Deleting an item clears
// its slot through the ChildRemoved callback, so the two structures agree without the callers'
// help. Loaded items find their slot by name.
VeskObject* MakeChannelItem(VeskObject&) {
    return new ChannelItem;
}

const String& EmptyName() {
    static const String empty;
    return empty;
}

} // namespace

void RegisterChannelKinds(ObjectRegistry& registry) {
    registry.AddMaker(kHeaderChannelItem, MakeChannelItem);
}

// The name and default arrays are kept as pointers, so they must outlive the channel. Either may
// be null.
Channel::Channel(const String& name, int itemCount, const String* itemNames,
                 const float* defaultValues, ChannelAllocate allocate, ChannelRelease release)
    : allocate_(allocate), release_(release), itemCount_(itemCount), itemNames_(itemNames),
      defaultValues_(defaultValues) {
    SetName(name);
}

Channel::~Channel() {
    // The table has to exist while the items are deleted, because ChildRemoved writes to it;
    // setting it to null afterwards turns later callbacks into no-ops.
    if (items_) {
        for (int i = 0; i < itemCount_; ++i)
            delete items_[i]; // its ChildRemoved clears the slot
        release_(items_);
        items_ = nullptr;
    }
    // Takes the children that held no slot, such as items with an unknown name.
    DeleteChain(GetFirstChild());
}

void Channel::ChildRemoved(VeskObject* child) {
    if (!items_)
        return;
    for (int i = 0; i < itemCount_; ++i)
        if (items_[i] == child)
            items_[i] = nullptr;
}

bool Channel::EnsureSlots(ChannelAllocate allocate) {
    if (items_)
        return true;
    items_ = static_cast<ChannelItem**>(allocate(sizeof(ChannelItem*) * itemCount_));
    if (!items_)
        return false;
    // Null marks an empty slot, and the lookups rely on it from the start.
    std::fill(items_, items_ + itemCount_, nullptr);
    return true;
}

// Never allocates, so reading a value does not bring an item into being. Null stands for a bad
// index, a missing table or an empty slot alike.
ChannelItem* Channel::FindItem(int index) const {
    return items_ && IsValidIndex(index) ? items_[index] : nullptr;
}

// Returns a reference, which is why the fallback is a static string and not a temporary.
const String& Channel::GetItemName(int index) const {
    return itemNames_ && IsValidIndex(index) ? itemNames_[index] : EmptyName();
}

float Channel::GetDefaultValue(int index) const {
    return defaultValues_ && IsValidIndex(index) ? defaultValues_[index] : 0.0f;
}

ChannelItem* Channel::GetItem(int index) {
    if (!IsValidIndex(index) || !EnsureSlots(allocate_))
        return nullptr;
    if (items_[index])
        return items_[index];
    ChannelItem* item = new ChannelItem;
    if (!item)
        return nullptr;
    item->Init(GetItemName(index), GetDefaultValue(index), kItemMinimum, kItemMaximum, kItemWhite,
               allocate_, release_);
    // Items stand among the children in slot order.
    VeskObject* after = nullptr;
    // Looks downwards for the nearest filled slot: with slots 0 and 3 filled, a new item 5 goes
    // after item 3. `after` stays null when no lower slot is filled.
    for (int i = index - 1; i >= 0 && !after && GetFirstChild(); --i)
        after = items_[i];
    InsertChildAfter(item, after);
    items_[index] = item;
    // Items made while the channel is outside the tree get theirs with the channel's subtree.
    if (GetTreeItem())
        item->AddToProjectTree(false);
    return item;
}

ChannelKey* Channel::SetItemKey(int index, float frame, float value) {
    ChannelItem* item = GetItem(index);
    return item ? item->SetKey(frame, value) : nullptr;
}

ChannelKey* Channel::SetItemKeyWithBaseKey(int index, float frame, float value, float baseValue) {
    ChannelItem* item = GetItem(index);
    if (!item)
        return nullptr;
    // A first key later than frame 1 is preceded by one at frame 1 holding the base value. A first
    // key of 5 at frame 30 with base 0 thus leaves two keys, 0 at frame 1 and 5 at frame 30.
    if (frame > 1 && !item->HasKeys() && !item->SetKey(1, baseValue))
        return nullptr;
    return item->SetKey(frame, value);
}

void Channel::RemoveItemKey(int index, float frame) {
    ChannelItem* item = FindItem(index);
    // A true result from RemoveKeyAt means the item goes as well; its index then reads as the
    // default value again.
    if (item && item->RemoveKeyAt(frame))
        DeleteItem(index);
}

void Channel::DeleteItem(int index) {
    ChannelItem* item = FindItem(index);
    if (!item)
        return;
    SetModified();
    // The slot needs no reset here, since ChildRemoved clears it during the delete.
    delete item;
}

float Channel::GetItemValue(int index, float time) const {
    ChannelItem* item = FindItem(index);
    return item ? item->GetValueAt(time) : GetDefaultValue(index);
}

float Channel::GetItemValueKeyed(int index, float time, bool& hasKeys) const {
    ChannelItem* item = FindItem(index);
    if (!item) {
        hasKeys = false;
        return GetDefaultValue(index);
    }
    return item->GetValueAtKeyed(time, hasKeys);
}

// Unlike GetItemValue, a missing item gives the caller's fallback and not the channel's default.
float Channel::GetItemValueOr(int index, float time, float fallback) const {
    ChannelItem* item = FindItem(index);
    return item ? item->GetValueOr(time, fallback) : fallback;
}

Vec3 Channel::GetItemVec3(int first, float time) const {
    return Vec3(GetItemValue(first, time), GetItemValue(first + 1, time),
                GetItemValue(first + 2, time));
}

float Channel::GetNextKeyFrame(float time) const {
    float next = kNoKeyFrame;
    for (int i = 0; i < itemCount_; ++i) {
        ChannelItem* item = FindItem(i);
        if (!item)
            continue;
        // Relies on keys being in ascending order: the first one past `time` is the item's
        // nearest. With keys at 1, 10, 20 and at 1, 15, time 10 gives 15. When nothing follows,
        // the caller gets `time` back.
        for (ChannelKey* key = item->firstKey; key; key = key->next) {
            if (key->Frame() > time) {
                next = std::min(next, key->Frame());
                break;
            }
        }
    }
    return next >= kNoKeyFrame ? time : next;
}

float Channel::GetPrevKeyFrame(float time) const {
    float previous = 1;
    for (int i = 0; i < itemCount_; ++i) {
        ChannelItem* item = FindItem(i);
        if (!item || !item->firstKey)
            continue;
        // Starts at the second key, with frame 1 as the floor, and excludes `time` itself: keys at
        // 1, 10 and 20 give 10 for time 20, and 1 for time 10.
        for (ChannelKey* key = item->firstKey->next; key && key->Frame() < time; key = key->next)
            previous = std::max(previous, key->Frame());
    }
    return previous;
}

std::int16_t Channel::GetLastKeyFrame() const {
    std::int16_t last = 0;
    // Walks the children and not the slots, so items without a slot count too. The type test must
    // come before the cast.
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() != ChannelItem::kTypeId)
            continue;
        last = std::max(last, static_cast<ChannelItem*>(child)->GetLastKeyFrame());
    }
    return last;
}

int Channel::FindItemIndex(const String& name) const {
    if (!itemNames_)
        return -1;
    for (int i = 0; i < itemCount_; ++i)
        if (SameName(itemNames_[i], name))
            return i;
    return -1;
}

bool Channel::AdoptItem(ChannelItem* item) {
    int index = FindItemIndex(item->GetName());
    // An unknown name is no failure: the item gets no slot, and access by index does not see it.
    // False is kept for a table that could not be allocated.
    if (index < 0)
        return true;
    if (!EnsureSlots(item->GetAllocate()))
        return false;
    items_[index] = item;
    return true;
}

bool Channel::Save(VeskStream& stream) {
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    return VeskObject::Save(stream);
}

int Channel::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    // Folds every result of the base other than kParseTaken into kParseNotTaken.
    return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
}
