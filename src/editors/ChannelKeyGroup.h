// The keys a channel window has selected and the changes made to all of them at once: moving
// them within their neighbours and their items' ranges, their interpolation and tangent bias,
// flipping and snapping. The keys belong to their items; the group only lists them.
#pragma once

#include <vector>

struct ChannelKey;

// Keys in the order they joined, each once; a listed key carries the selected mark. A key that
// was deleted while listed leaves a null entry.
class ChannelKeyList {
public:
    // Appends the key and marks it, unless it carries the mark already.
    void Append(ChannelKey* key);
    // Appends every key of `other` in order without looking at marks, and empties it.
    void Take(ChannelKeyList& other);
    // Unlists the key and clears its mark.
    void Remove(ChannelKey* key);
    // The entry of a deleted key becomes null.
    void Forget(ChannelKey* key);
    // Every entry becomes null, as when all the keys are deleted.
    void ForgetAll();
    void SetMarks(bool marked);
    bool Empty() const { return keys_.empty(); }
    // Entries whose key is still there.
    int LiveCount() const;
    const std::vector<ChannelKey*>& Keys() const { return keys_; }

private:
    std::vector<ChannelKey*> keys_;
};

// One drag of a group's keys: the point it started at (stored frame, value) and the move it has
// applied so far.
struct ChannelKeyDrag {
    float startFrame = 0, startValue = 0;
    float movedFrames = 0, movedValues = 0;
};

// The tangent bias fields of a key: out gamma and magnitude, in gamma and magnitude.
enum class KeyBias { OutGamma = 0, OutMagnitude = 1, InGamma = 2, InMagnitude = 3 };

class ChannelKeyGroup {
public:
    // Bounds over the members' frames and values, widened by 4 pixels at the scales on every side.
    void ComputeBounds(float pixelsPerFrame, float pixelsPerValue);
    // Moves every member by the offset, reduced in place to what may be applied: a group with a
    // key on the first frame does not move in time, a key stops 0.01 frame short of a neighbour
    // outside the group, and values stay inside every member item's range.
    void Translate(float& frames, float& values);
    // A drag step to the point (stored frame, value): the members go back by what the drag moved
    // them, then by the offset from the drag's start, within the limits of Translate; what was
    // applied is kept in the drag. `lockAxis` (Shift) keeps only the offset's axis that spans
    // more pixels at the scales (the value axis on a tie): what the person sees decides, however
    // wide the value range is against the frame range.
    void DragTo(ChannelKeyDrag& drag, float frame, float value, float pixelsPerFrame,
                float pixelsPerValue, bool lockAxis);
    // Marks the members' items modified; keys stay where they are.
    void Scale(float frameFactor, float valueFactor);
    // The tangents of every member and of its neighbours outside the group.
    void UpdateMemberTangents();
    // Each member's own interpolation (0 the item's default).
    void SetMemberInterpolation(int kind);
    // One bias field of every member; magnitudes as stored (not in percent).
    void SetBias(KeyBias field, float value);
    // Negates the members' in and out gammas.
    void FlipGammas();
    // Members to whole frames and values, truncated toward zero, each kept 0.01 frame from its
    // neighbours and inside its item's range.
    void SnapMembersToWholeFramesAndValues();

    ChannelKeyList members;
    ChannelKey* singleKey = nullptr;
    float pivot[2] = {0, 0};
    float minFrame = 0, minValue = 0, maxFrame = 0, maxValue = 0;
};
