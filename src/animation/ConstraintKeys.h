// Copying the keys of a constraint channel into another constraint.
#pragma once

#include <functional>

class Action;
class ChannelItem;

// Keys one key per key of `sourceItem` from the start of the range (frame 1, or the crop start
// of `timeMap`) while before its end (the last key, or the crop end), then one at the end, each
// with `valueAt` the source frame and mapped to the scene through `timeMap` when given.
// Nothing without a source item.
void CopyItemKeys(ChannelItem* sourceItem, const Action* timeMap,
                  const std::function<float(float)>& valueAt,
                  const std::function<void(float, float)>& setKey);
