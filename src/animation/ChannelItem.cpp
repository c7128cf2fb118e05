// Keying, key removal and evaluation of one animated value.
#include "animation/ChannelItem.h"

#include "foundation/MemoryPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// The largest value the 16-bit result of GetLastKeyFrame can hold; later frames are reported as
// this one.
constexpr std::int16_t kLastFrameLimit = 32767;

// Items are edited on the user-interface thread while a render's worker may read the count.
std::atomic<std::uint32_t> channelEdits{0};

} // namespace

void UpdateTangentsAround(ChannelKey* key) {
    if (ChannelKey* previous = key->previous) {
        previous->UpdateTangents();
        // The segment that starts two keys back ends at `previous`, whose tangents were just
        // updated, so samples taken from the old ones must not be reused.
        if (previous->previous)
            previous->previous->InvalidateSamples();
    }
    key->UpdateTangents();
    if (key->next)
        key->next->UpdateTangents();
}

ChannelItem::ChannelItem() {
    Init("noname", 0, kItemMinimum, kItemMaximum, kItemWhite, SceneObjectAlloc, SceneObjectFree);
}

ChannelItem::~ChannelItem() {
    FreeKeys();
    // Values kept from this item go stale with it. The count needs only to be atomic, so relaxed
    // order is enough: no other data is published through it.
    channelEdits.fetch_add(1, std::memory_order_relaxed);
}

std::uint32_t ChannelEditCount() {
    return channelEdits.load(std::memory_order_relaxed);
}

void ChannelItem::FreeKeys() {
    ChannelKey* key = firstKey;
    while (key) {
        // Read before Destroy, after which the key can no longer be followed.
        ChannelKey* next = key->next;
        key->Destroy();
        key = next;
    }
    // The cursor is cleared too, as searches start from it and would otherwise follow a freed key.
    firstKey = lastKey = cursor = nullptr;
}

void ChannelItem::Init(const String& name, float defaultValue_, float minimum, float maximum,
                       std::uint32_t colour_, ChannelAllocate allocate, ChannelRelease release) {
    // Comes first, while allocate_ and release_ are still the pair in force when the keys were
    // made.
    FreeKeys();
    SetName(name);
    defaultValue = defaultValue_;
    minValue = minimum;
    maxValue = maximum;
    colour = colour_;
    allocate_ = allocate;
    release_ = release;
    itemFlags &= ~ItemFlags::CacheValid;
    itemFlags |=
        ItemFlags::Editable | ItemFlags::Visible | (kSpline << ItemFlags::InterpolationShift);
}

void ChannelItem::SetItemFlag(std::uint32_t bit, bool on) {
    if (on)
        itemFlags |= bit;
    else
        itemFlags &= ~bit;
    InvalidateCache();
}

int ChannelItem::GetDefaultInterpolation() const {
    return static_cast<int>((itemFlags & ItemFlags::InterpolationMask) >>
                            ItemFlags::InterpolationShift);
}

void ChannelItem::SetDefaultInterpolation(int interpolation) {
    // The mask with 3 keeps the value inside its two bits, so a larger number cannot spill into
    // neighbouring flags: 2 is stored as 0x20.
    itemFlags = (itemFlags & ~ItemFlags::InterpolationMask) |
                (static_cast<std::uint32_t>(interpolation & 3) << ItemFlags::InterpolationShift);
    InvalidateCache();
}

void ChannelItem::InvalidateCache() {
    itemFlags &= ~ItemFlags::CacheValid;
    channelEdits.fetch_add(1, std::memory_order_relaxed);
}

int ChannelItem::GetKeyCount() const {
    int count = 0;
    for (ChannelKey* key = firstKey; key; key = key->next)
        ++count;
    return count;
}

// Needs at least one key, since the start key is read unchecked. It walks from the cursor in
// whichever direction the target lies. With keys on 0, 10 and 20 and the cursor on 10, target 15
// goes forward and leaves 10 as predecessor; target 5 goes back and leaves 0.
ChannelKey* ChannelItem::FindRoundedKey(float x, ChannelKey*& predecessor) const {
    const std::int32_t target = RoundFrame(x);
    ChannelKey* start = cursor ? cursor : firstKey;
    predecessor = nullptr;
    if (RoundFrame(start->frame) <= target) {
        for (ChannelKey* key = start; key && RoundFrame(key->frame) <= target; key = key->next) {
            if (RoundFrame(key->frame) == target)
                return key;
            predecessor = key;
        }
        return nullptr;
    }
    for (ChannelKey* key = start->previous; key; key = key->previous) {
        std::int32_t rounded = RoundFrame(key->frame);
        if (rounded == target)
            return key;
        if (rounded < target) {
            predecessor = key;
            return nullptr;
        }
    }
    return nullptr;
}

ChannelKey* ChannelItem::SetKey(float frame, float value) {
    SetModified();
    InvalidateCache();
    // Callers count frames from 1, keys store them from 0.
    const float x = frame - 1;
    ChannelKey* predecessor = nullptr;
    if (firstKey) {
        if (ChannelKey* same = FindRoundedKey(x, predecessor)) {
            // Only the value is replaced; the key keeps the exact frame it was stored with.
            same->value = value;
            UpdateTangentsAround(same);
            cursor = same;
            return same;
        }
    } else if (x != 0) {
        // An item keyed first off frame 1 holds its default there.
        ChannelKey* frameOne = ChannelKey::Create(*this, nullptr, 0, defaultValue);
        if (!frameOne)
            return nullptr;
        lastKey = frameOne;
        frameOne->UpdateTangents();
        // Keys stay in frame order: a frame below 1 goes ahead of the frame-1 key.
        predecessor = x < 0 ? nullptr : frameOne;
    }
    // If this fails on an item that was empty, a frame-1 key made above stays in the list.
    ChannelKey* key = ChannelKey::Create(*this, predecessor, x, value);
    if (!key)
        return nullptr;
    // Nothing follows the new key, so it is the tail.
    if (!key->next)
        lastKey = key;
    UpdateTangentsAround(key);
    cursor = key;
    return key;
}

ChannelKey* ChannelItem::FindKeyAt(float frame) {
    const float x = frame - 1;
    for (ChannelKey* key = firstKey; key; key = key->next) {
        if (key->frame == x) {
            cursor = key;
            return key;
        }
    }
    return nullptr;
}

bool ChannelItem::RemoveKeyAt(float frame) {
    // Leaves the cursor on the key about to be destroyed, which is why it is moved at the end.
    ChannelKey* key = FindKeyAt(frame);
    if (!key)
        return false;
    SetModified();
    ChannelKey* previous = key->previous;
    ChannelKey* next = key->next;
    if (previous)
        previous->next = next;
    else
        firstKey = next;
    if (next)
        next->previous = previous;
    else
        lastKey = previous;
    key->Destroy();
    InvalidateCache();
    // The two neighbours now share a segment, so both need new tangents, as does the curve leading
    // into `previous`.
    if (previous) {
        previous->UpdateTangents();
        if (previous->previous)
            previous->previous->InvalidateSamples();
    }
    if (next)
        next->UpdateTangents();
    // Becomes null when the last key went, which makes later searches start at firstKey.
    cursor = next ? next : previous;
    return firstKey == nullptr;
}

void ChannelItem::UpdateAllTangents() {
    for (ChannelKey* key = firstKey; key; key = key->next)
        key->UpdateTangents();
    InvalidateCache();
}

float ChannelItem::GetValueAt(float time) {
    if (!firstKey)
        return defaultValue;
    float t = time - 1;
    if (IsCached(t))
        return cachedValue;
    if (t == 0)
        return firstKey->value;
    // Inside the cursor's segment t lies before the last key: the common case of sequential
    // times needs no look at the end of the list.
    const bool inCursorSegment =
        cursor && cursor->next && cursor->frame < t && t < cursor->next->frame;
    if (!inCursorSegment && t >= lastKey->frame) {
        const float span = lastKey->frame - firstKey->frame;
        // A zero span, as with a single key, would make fmod return NaN.
        if (!IsRepeat() || span == 0)
            return lastKey->value;
        // With keys on frames 1 and 11 the span is 10: time 26 gives t = 25, which folds to 5, the
        // value of frame 6. The cache stores the folded time, so it is tested again.
        t = std::fmod(t, span);
        if (IsCached(t))
            return cachedValue;
    }
    cachedValue = SegmentValueAt(t);
    cachedTime = t;
    itemFlags |= ItemFlags::CacheValid;
    return cachedValue;
}

// Needs at least one key. Leaves the cursor on the key that starts the segment, so that the next
// nearby time is found in few steps.
float ChannelItem::SegmentValueAt(float t) {
    ChannelKey* key = cursor ? cursor : firstKey;
    if (key->frame > t) {
        // Back to the key that starts the segment holding t; before the first key the value
        // is the first key's.
        do
            key = key->previous;
        while (key && key->frame > t);
        if (!key) {
            cursor = firstKey;
            return firstKey->value;
        }
    }
    for (; key->next; key = key->next) {
        if (key->frame == t)
            break;
        // A time exactly on the next key stops here as well; the check after the loop then returns
        // that key's value.
        if (key->next->frame >= t)
            break;
    }
    cursor = key;
    if (key->frame == t || !key->next)
        return key->value;
    ChannelKey* next = key->next;
    if (next->frame == t)
        return next->value;
    switch (key->GetInterpolation()) {
    case kHold:
        return key->value;
    case kLinear:
        // The key lies strictly before t and the next strictly after it, so the divisor is
        // positive. From value 2 at 0 to 6 at 10, t = 2.5 gives 2 + 4 * 2.5 / 10 = 3.
        return key->value +
               (next->value - key->value) * (t - key->frame) / (next->frame - key->frame);
    case kSpline:
        // Coefficients are computed on first use after an invalidation, not at every key change.
        if (!key->SamplesValid())
            key->ComputeSplineCoefficients();
        return key->SplineValueAt(t);
    default:
        return 0;
    }
}

float ChannelItem::GetValueAtKeyed(float time, bool& hasKeys) {
    // Lets the caller tell a keyed value from the default, which GetValueAt returns alike.
    hasKeys = firstKey != nullptr;
    return GetValueAt(time);
}

float ChannelItem::GetValueOr(float time, float fallback) {
    return firstKey ? GetValueAt(time) : fallback;
}

std::int16_t ChannelItem::GetLastKeyFrame() const {
    if (!lastKey)
        return 0;
    float frame = std::trunc(lastKey->frame) + 1;
    // Written as a negation so that NaN also ends up at the limit instead of reaching the cast.
    if (!(frame < kLastFrameLimit))
        return kLastFrameLimit;
    return static_cast<std::int16_t>(std::max(frame, -32768.0f));
}

float ChannelItem::GetNextKeyFrame(float time) const {
    const float x = time - 1;
    for (ChannelKey* key = firstKey; key; key = key->next) {
        if (key->frame > x)
            return key->frame + 1 >= kNoKeyFrame ? time : key->frame + 1;
    }
    return time;
}

float ChannelItem::GetPrevKeyFrame(float time) const {
    const float x = time - 1;
    float found = 0;
    if (firstKey) {
        // Starts at the second key. With keys on frames 1, 5 and 9, time 9 gives x = 8: the key at
        // 4 is taken, the one at 8 is not before x, and the result is 5.
        for (ChannelKey* key = firstKey->next; key && key->frame < x; key = key->next)
            found = key->frame;
    }
    return found + 1;
}
