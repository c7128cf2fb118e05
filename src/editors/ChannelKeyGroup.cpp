// The key group's list and its changes of all members at once.
#include "editors/ChannelKeyGroup.h"

#include "animation/ChannelItem.h"
#include "editors/ChannelCurveDrawing.h"
#include "editors/ChannelKeyEditing.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// Keys never come closer than this, in frames.
constexpr float kKeySpacing = 0.01f;

// Tests the mark on the key, not a particular list, so a key marked through another list counts
// too. Null, as at either end of an item, counts as unmarked.
bool IsGroupMarked(const ChannelKey* key) {
    return key && (key->flags & kChannelKeySelected);
}

} // namespace

void ChannelKeyList::Append(ChannelKey* key) {
    // The mark stands in for a search of the list, which keeps appending cheap and the entries
    // unique as long as marks and list agree.
    if (!key || IsGroupMarked(key))
        return;
    key->flags |= kChannelKeySelected;
    keys_.push_back(key);
}

void ChannelKeyList::Take(ChannelKeyList& other) {
    // The marks stay as they are, because the keys are still listed, only elsewhere. Nothing here
    // filters out a key that both lists hold.
    keys_.insert(keys_.end(), other.keys_.begin(), other.keys_.end());
    other.keys_.clear();
}

void ChannelKeyList::Remove(ChannelKey* key) {
    const auto found = std::find(keys_.begin(), keys_.end(), key);
    // A key that isn't listed keeps its mark, which may belong to another list.
    if (found == keys_.end())
        return;
    key->flags &= ~kChannelKeySelected;
    keys_.erase(found);
}

void ChannelKeyList::Forget(ChannelKey* key) {
    // Compares the pointer without reading the key. The entry stays as null, so the positions of
    // the others hold, Empty() remains false, and loops over Keys() must skip nulls.
    std::replace(keys_.begin(), keys_.end(), key, static_cast<ChannelKey*>(nullptr));
}

void ChannelKeyList::ForgetAll() {
    std::fill(keys_.begin(), keys_.end(), nullptr);
}

// Changes the marks but not the list. While they are off, the group's methods treat its own
// members as outside neighbours, and Append would list a key a second time.
void ChannelKeyList::SetMarks(bool marked) {
    for (ChannelKey* key : keys_)
        if (key)
            key->flags =
                marked ? key->flags | kChannelKeySelected : key->flags & ~kChannelKeySelected;
}

int ChannelKeyList::LiveCount() const {
    return static_cast<int>(keys_.size()) -
           static_cast<int>(std::count(keys_.begin(), keys_.end(), nullptr));
}

void ChannelKeyGroup::ComputeBounds(float pixelsPerFrame, float pixelsPerValue) {
    // Starts inverted, so the first live key sets all four bounds. Without a live key the minimum
    // stays above the maximum.
    minFrame = minValue = 1e8f;
    maxFrame = maxValue = -1e8f;
    for (const ChannelKey* key : members.Keys()) {
        if (!key)
            continue;
        minFrame = std::min(minFrame, key->frame);
        maxFrame = std::max(maxFrame, key->frame);
        minValue = std::min(minValue, key->value);
        maxValue = std::max(maxValue, key->value);
    }
    // Pixels turned into graph units: at 20 pixels per frame the margin is 0.2 frames. Neither
    // scale may be zero.
    const float frameMargin = 4 / pixelsPerFrame;
    const float valueMargin = 4 / pixelsPerValue;
    minFrame -= frameMargin;
    maxFrame += frameMargin;
    minValue -= valueMargin;
    maxValue += valueMargin;
}

void ChannelKeyGroup::Translate(float& frames, float& values) {
    // First pass: only reduces the offset and moves nothing. Each member is tested against the
    // offset its predecessors have already cut.
    for (const ChannelKey* key : members.Keys()) {
        if (!key)
            continue;
        if (key->frame == 0) {
            frames = 0;
        } else {
            const float moved = key->frame + frames;
            const ChannelKey* next = key->next;
            const ChannelKey* previous = key->previous;
            // Only unmarked neighbours limit the move, since marked ones travel along. A key at 10
            // with an outside neighbour at 12, asked to move by 5, gets 12 - 10 - 0.01 = 1.99 and
            // lands at 11.99.
            if (next && !IsGroupMarked(next) && !(next->frame > moved))
                frames = next->frame - key->frame - kKeySpacing;
            else if (previous && !IsGroupMarked(previous) && !(moved > previous->frame))
                frames = previous->frame - key->frame + kKeySpacing;
        }
        const float value = key->value + values;
        const ChannelItem* item = key->owner;
        // With a maximum of 90, a key at 80 cuts an offset of 20 to 10, for the whole group.
        if (value < item->minValue)
            values = item->minValue - key->value;
        else if (value > item->maxValue)
            values = item->maxValue - key->value;
    }
    // Second pass: every member moves by the same final offset, which keeps the group's shape.
    for (ChannelKey* key : members.Keys()) {
        if (!key)
            continue;
        key->frame += frames;
        key->value += values;
        NoteChannelKeyChanged(*key);
    }
    UpdateMemberTangents();
}

void ChannelKeyGroup::DragTo(ChannelKeyDrag& drag, float frame, float value, float pixelsPerFrame,
                             float pixelsPerValue, bool lockAxis) {
    // Translate writes into its arguments, so the way back needs variables of its own.
    float backFrames = -drag.movedFrames, backValues = -drag.movedValues;
    Translate(backFrames, backValues);
    // Measured from the drag's start rather than the last step, so that a move cut short at a
    // limit catches up with the mouse later.
    float frames = frame - drag.startFrame, values = value - drag.startValue;
    if (lockAxis) {
        // Compared in pixels: 2 frames at 100 pixels each (200) outweigh 300 values at half a
        // pixel each (150), so the values are dropped.
        if (std::fabs(pixelsPerFrame * frames) > std::fabs(pixelsPerValue * values))
            values = 0;
        else
            frames = 0;
    }
    Translate(frames, values);
    // Stores the offset as Translate reduced it, not as requested; otherwise the next step would
    // take back more than was applied.
    drag.movedFrames = frames;
    drag.movedValues = values;
}

void ChannelKeyGroup::Scale(float, float) {
    for (ChannelKey* key : members.Keys())
        if (key)
            NoteChannelKeyChanged(*key);
}

void ChannelKeyGroup::UpdateMemberTangents() {
    for (ChannelKey* key : members.Keys()) {
        if (!key)
            continue;
        // Marked neighbours are skipped because they get their own turn in the loop.
        if (ChannelKey* previous = key->previous; previous && !IsGroupMarked(previous)) {
            previous->UpdateTangents();
            if (previous->previous)
                previous->previous->InvalidateSamples();
        }
        key->UpdateTangents();
        if (ChannelKey* next = key->next; next && !IsGroupMarked(next))
            next->UpdateTangents();
    }
}

void ChannelKeyGroup::SetMemberInterpolation(int kind) {
    for (ChannelKey* key : members.Keys()) {
        if (!key)
            continue;
        // Tangents are not updated here, unlike in SetBias; each member only drops its samples.
        key->SetOwnInterpolation(kind);
        key->InvalidateSamples();
        NoteChannelKeyChanged(*key);
    }
}

void ChannelKeyGroup::SetBias(KeyBias field, float value) {
    for (ChannelKey* key : members.Keys()) {
        if (!key)
            continue;
        // The enumerator's number is the index into the array, so the order of KeyBias must match
        // it.
        key->tangentParameters[static_cast<int>(field)] = value;
        NoteChannelKeyChanged(*key);
    }
    UpdateMemberTangents();
}

void ChannelKeyGroup::FlipGammas() {
    for (ChannelKey* key : members.Keys()) {
        if (!key)
            continue;
        // Only the gammas change sign, the magnitudes stay; flipping twice restores the key.
        key->tangentParameters[static_cast<int>(KeyBias::InGamma)] *= -1;
        key->tangentParameters[static_cast<int>(KeyBias::OutGamma)] *= -1;
        NoteChannelKeyChanged(*key);
    }
    UpdateMemberTangents();
}

void ChannelKeyGroup::SnapMembersToWholeFramesAndValues() {
    // Item by item in key order, so that each key is held by its already snapped predecessor.
    std::unordered_set<ChannelItem*> items;
    // Gathers each item once, so that its whole chain can be walked in key order whatever order
    // the members joined in.
    for (ChannelKey* key : members.Keys())
        if (key)
            items.insert(key->owner);
    for (ChannelItem* item : items) {
        for (ChannelKey* key = item->firstKey; key; key = key->next) {
            if (!IsGroupMarked(key))
                continue;
            float frame = std::trunc(key->frame);
            // Members at 7.2 and 7.8 both truncate to 7; the second is pushed to 7.01.
            if (key->previous)
                frame = std::max(frame, key->previous->frame + kKeySpacing);
            // A marked next key sets no limit, as its own turn follows and it is then held behind
            // this one.
            if (key->next && !IsGroupMarked(key->next) && frame > key->next->frame - kKeySpacing)
                frame = key->next->frame - kKeySpacing;
            // No room between the neighbours: the key stays.
            if (key->previous && frame < key->previous->frame + kKeySpacing)
                frame = key->frame;
            key->frame = frame;
            // Clamped after truncating, so a limit that isn't whole wins: 0.8 with a minimum of
            // 0.5 becomes 0, then 0.5.
            key->value = std::max(std::min(std::trunc(key->value), item->maxValue), item->minValue);
            NoteChannelKeyChanged(*key);
        }
    }
    UpdateMemberTangents();
}
