// The key editing of the channel editor's graph, without a window: where a window point lies in
// graph units, which key a click picks, where a new key goes in its item, how a key leaves its
// item, and what bias a tangent handle's point gives. Frames are the keys' stored frames (the
// frame number minus 1).
#pragma once

#include "editors/ChannelGraph.h"

#include <vector>

class ChannelItem;
class VeskObject;
struct ChannelKey;

// The stored frame and the value at a window point: GraphWindowX and GraphWindowY turned round.
float GraphFrameAt(const ViewProjection& mapping, const ChannelGraphArea& area, float x);
float GraphValueAt(const ViewProjection& mapping, const ChannelGraphArea& area, float y);

// What a click picks: the nearest key within 8 pixels over the items in order (of equally near
// keys the first), the item's index in `items`, and whether the click lies left of the key.
struct PickedChannelKey {
    ChannelKey* key = nullptr;
    int itemIndex = -1;
    bool leftOfKey = false;
};
PickedChannelKey PickChannelKey(const ViewProjection& mapping, const ChannelGraphArea& area,
                                const std::vector<ChannelItem*>& items, float x, float y);

// The last key of the item whose frame is not past `frame`; null when there is none.
ChannelKey* FindChannelKeyAtOrBefore(const ChannelItem& item, float frame);

// The whole frame nearest to `frame` (halves round up): where Add mode puts a new key.
float NearestWholeFrame(float frame);

// A key of the item at the stored frame and value, linked after the last key not past the frame
// (before every key when there is none, so that it becomes the first). The first key of an item
// without keys sits on the first frame wherever it was asked for. The item is marked modified
// and evaluates afresh. Null, nothing changed, when memory runs out.
ChannelKey* AddChannelKey(ChannelItem& item, float frame, float value);

// Unlinks the key from its item, keeping the item's first, last and cursor keys right, and
// frees it. The item is marked modified and evaluates afresh.
void DeleteChannelKey(ChannelKey& key);

// The key's item evaluates afresh and is marked modified, as is every key change.
void NoteChannelKeyChanged(ChannelKey& key);

// The bones bound to the channel in the project's choreographies and in the open windows' own
// scenes evaluate afresh, at their scenes' times as well: a changed key shows at once where the
// time stays. The scenes holding such a bone, each once.
std::vector<VeskObject*> ReevaluateBonesPlayingChannel(const VeskObject& channel);

// The keys whose window points lie inside the rectangle (corners in any order, borders
// included), item by item, in key order.
std::vector<ChannelKey*> ChannelKeysInRect(const ViewProjection& mapping,
                                           const ChannelGraphArea& area,
                                           const std::vector<ChannelItem*>& items, int x0, int y0,
                                           int x1, int y1);

// The gamma (degrees) and magnitude that a tangent handle dragged to (frame, value) gives the
// key: the angle between the key's default tangent on that side and the direction to the point,
// warped, and three times the distance over the default tangent's length. `inSide`: the handle
// toward the previous key, else the one toward the next key. Over a zero default tangent the
// magnitude stays `oldMagnitude`.
struct TangentBias {
    float gamma = 0;
    float magnitude = 1;
};
TangentBias BiasFromTangentHandle(const ChannelKey& key, float frame, float value, bool inSide,
                                  float oldMagnitude);
