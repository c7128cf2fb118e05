// Picking, adding and deleting keys in the channel editor's graph, and the tangent handles' bias.
#include "editors/ChannelKeyEditing.h"

#include "animation/ChannelItem.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/Angles.h"
#include "platform/HostServices.h"

#include <algorithm>
#include <cmath>

namespace {

// A click picks a key closer than this, in squared pixels.
constexpr float kKeyPickDistance = 64;

float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A vector of zero length comes back as it is, because dividing by its length would put NaN into
// the callers' products.
Vec2 UnitOrZero(Vec2 v) {
    const float length = Length(v);
    return length > 0 ? v * (1 / length) : v;
}

// Spreads angles near 0 and 90 degrees so that a small turn of the handle there is a fine one.
float WarpTangentAngle(float angle) {
    // Maps 0 to 0, 45 to 45 and nearly 90 to nearly 90, and bends the angles between: 10 degrees
    // gives about 13.5, 30 about 32.9. The input has to lie within 0 to 90 degrees, since the sum
    // under the fraction reaches zero at 135; BiasFromTangentHandle folds larger angles first.
    return 90 - 90 / (std::tan(angle / kDegreesPerRadian) + 1);
}

// Shared ending of the key changes here. The parents are tested one by one, so an item outside a
// channel, or a channel without an owner, is still invalidated and marked modified.
void MarkItemChanged(ChannelItem& item) {
    item.InvalidateCache();
    item.SetModified();
    // The scene that holds the item is evaluated again at its next draw.
    if (VeskObject* channel = item.GetParent())
        if (VeskObject* owner = channel->GetParent())
            owner->ClearFlags(ObjectFlags::Evaluated);
}

} // namespace

float GraphFrameAt(const ViewProjection& mapping, const ChannelGraphArea& area, float x) {
    // With ox 1, a scale of 10 pixels per frame and a pan of 0, x = 51 gives frame 5. The scale
    // must not be zero.
    return (x - static_cast<float>(area.ox)) / mapping.HorizontalScale() - mapping.panX;
}

float GraphValueAt(const ViewProjection& mapping, const ChannelGraphArea& area, float y) {
    // Window y grows downward while values grow upward, hence the origin minus y.
    return (static_cast<float>(area.oy) - y) / mapping.VerticalScale() - mapping.panY;
}

PickedChannelKey PickChannelKey(const ViewProjection& mapping, const ChannelGraphArea& area,
                                const std::vector<ChannelItem*>& items, float x, float y) {
    PickedChannelKey picked;
    float best = kKeyPickDistance;
    for (int index = 0; index < static_cast<int>(items.size()); ++index) {
        for (ChannelKey* key = items[index]->firstKey; key; key = key->next) {
            const float keyX = GraphWindowX(mapping, area, key->frame);
            const float keyY = GraphWindowY(mapping, area, key->value);
            const float distance = (y - keyY) * (y - keyY) + (x - keyX) * (x - keyX);
            // The strict comparison keeps the first of equally near keys, and leaves out a key
            // exactly 8 pixels away, as 64 is not less than 64.
            if (distance < best) {
                best = distance;
                picked = {key, index, x < keyX};
            }
        }
    }
    return picked;
}

ChannelKey* FindChannelKeyAtOrBefore(const ChannelItem& item, float frame) {
    // Walks back from the last key and stops at the first match, which relies on the item's keys
    // being linked in rising frame order. A key exactly on the frame counts as a match.
    for (ChannelKey* key = item.lastKey; key; key = key->previous)
        if (!(key->frame > frame))
            return key;
    return nullptr;
}

float NearestWholeFrame(float frame) {
    // 2.5 becomes 3 and -2.5 becomes -2; std::round would give -3 for the latter.
    return std::floor(frame + 0.5f);
}

ChannelKey* AddChannelKey(ChannelItem& item, float frame, float value) {
    // Read before the key is created, because afterwards the item is no longer empty.
    const bool empty = item.firstKey == nullptr;
    ChannelKey* before = empty ? nullptr : FindChannelKeyAtOrBefore(item, frame);
    // Without a key before it the new key goes in front of the others.
    ChannelKey* key = ChannelKey::Create(item, before, frame, value);
    if (!key)
        return nullptr;
    if (empty)
        key->frame = 0;
    // Nothing follows the new key, so it is the item's last one; this covers the first key of an
    // empty item too.
    if (!key->next)
        item.lastKey = key;
    // Comes after the frame and the links are settled, since tangents worked out earlier would use
    // the wrong frame or neighbours.
    UpdateTangentsAround(key);
    MarkItemChanged(item);
    return key;
}

void DeleteChannelKey(ChannelKey& key) {
    // The item and both neighbours are copied out first, as the key can't be read once it is
    // destroyed.
    ChannelItem& item = *key.owner;
    ChannelKey* previous = key.previous;
    ChannelKey* next = key.next;
    if (item.firstKey == &key)
        item.firstKey = previous ? previous : next;
    if (item.lastKey == &key)
        item.lastKey = next ? next : previous;
    // Has to follow the update of firstKey above, or the cursor could be set back to the very key
    // being deleted. It becomes null when the last remaining key goes.
    if (item.cursor == &key)
        item.cursor = item.firstKey;
    if (previous)
        previous->next = next;
    if (next)
        next->previous = previous;
    // By now neither the item nor a neighbour points at the key.
    key.Destroy();
    // The neighbours' segments now meet each other.
    if (previous)
        UpdateTangentsAround(previous);
    // Both neighbours are updated only after they are linked to each other, so that their tangents
    // no longer take the deleted key into account.
    if (next)
        UpdateTangentsAround(next);
    MarkItemChanged(item);
}

void NoteChannelKeyChanged(ChannelKey& key) {
    if (key.owner)
        MarkItemChanged(*key.owner);
}

std::vector<VeskObject*> ReevaluateBonesPlayingChannel(const VeskObject& channel) {
    std::vector<VeskObject*> scenes = Host().Workspace().PrivateScenes();
    if (Project* project = GetCurrentProject())
        for (VeskObject* child = project->GetFirstChild(); child; child = child->GetNextSibling())
            if (dynamic_cast<Chor*>(child))
                scenes.push_back(child);
    // Collects the scenes to return, in the order they were gathered: the private scenes first,
    // then the project's choreographies.
    std::vector<VeskObject*> playing;
    for (VeskObject* scene : scenes) {
        bool plays = false;
        for (ScriptObject* object = ScriptObject::FirstChildObject(scene); object;
             object = ScriptObject::NextSiblingObject(object))
            ForEachBoneOfObject(*object, [&](Bone* bone) {
                if (static_cast<const VeskObject*>(bone->channel) != &channel)
                    return;
                // Clearing the flag makes the bone evaluate again even though its scene's time has
                // not changed.
                bone->ClearFlags(ObjectFlags::Evaluated);
                bone->InvalidateFigure();
                plays = true;
            });
        // Tested after all objects of the scene, so a scene with several such bones is added once.
        if (plays)
            playing.push_back(scene);
    }
    return playing;
}

std::vector<ChannelKey*> ChannelKeysInRect(const ViewProjection& mapping,
                                           const ChannelGraphArea& area,
                                           const std::vector<ChannelItem*>& items, int x0, int y0,
                                           int x1, int y1) {
    // Sorting the corners lets the selection rectangle be dragged in any direction.
    const float left = static_cast<float>(std::min(x0, x1));
    const float right = static_cast<float>(std::max(x0, x1));
    const float top = static_cast<float>(std::min(y0, y1));
    const float bottom = static_cast<float>(std::max(y0, y1));
    std::vector<ChannelKey*> inside;
    for (ChannelItem* item : items)
        for (ChannelKey* key = item->firstKey; key; key = key->next) {
            const float x = GraphWindowX(mapping, area, key->frame);
            const float y = GraphWindowY(mapping, area, key->value);
            if (x >= left && x <= right && y >= top && y <= bottom)
                inside.push_back(key);
        }
    return inside;
}

TangentBias BiasFromTangentHandle(const ChannelKey& key, float frame, float value, bool inSide,
                                  float oldMagnitude) {
    Vec2 direction{frame - key.frame, value - key.value};
    // Measured before the direction is normalised, which loses the distance. The factor 3 means
    // that a handle at a third of the default tangent's length gives magnitude 1.
    const float reach = 3 * Length(direction);
    direction = UnitOrZero(direction);
    Vec2 nextSide{0, 0}, previousSide{0, 0};
    key.ComputeTangents(nextSide, previousSide);
    // Both tangents point toward earlier frames; the out handle lies toward the next key.
    Vec2 tangent = inSide ? previousSide : nextSide * -1;
    const float tangentLength = Length(tangent);
    tangent = UnitOrZero(tangent);
    // Rounding can push the product of two unit vectors just past 1, where acos returns NaN. If
    // the handle sits on the key or the tangent is zero, the cosine is 0 and the gamma comes out
    // at about 90.
    const float cosine = std::clamp(tangent.x * direction.x + tangent.y * direction.y, -1.0f, 1.0f);
    float angle = std::acos(cosine) * kDegreesPerRadian;
    float quarter = 0;
    // Folds an obtuse angle into the range that the warp accepts and adds the quarter turn back
    // afterwards: 120 becomes 30, is warped to about 32.9 and ends as about 122.9.
    if (angle > 90) {
        angle -= 90;
        quarter = 90;
    }
    TangentBias bias;
    bias.gamma = WarpTangentAngle(angle) + quarter;
    // acos gives only 0 to 180 degrees, so the sign of the cross product picks the side. A handle
    // turned counterclockwise from the tangent, with values pointing up, gets the rest of the full
    // turn: 32.9 becomes 327.1.
    if (direction.y * tangent.x - tangent.y * direction.x > 0)
        bias.gamma = 360 - bias.gamma;
    bias.magnitude = tangentLength > 0 ? reach / tangentLength : oldMagnitude;
    return bias;
}
