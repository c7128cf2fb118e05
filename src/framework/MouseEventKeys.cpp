// The handled mouse event's buttons and keys.
#include "framework/MouseEventKeys.h"

namespace {

// Mouse events are handled on the user-interface thread only.
std::optional<MouseEventKeys> handledMouseEventKeys;
int deviceKeyScopesOpened = 0;

} // namespace

std::optional<MouseEventKeys> HandledMouseEventKeys() {
    return handledMouseEventKeys;
}

int DeviceKeyScopesOpened() {
    return deviceKeyScopesOpened;
}

MouseEventKeysScope::MouseEventKeysScope(std::optional<MouseEventKeys> keys)
    : outer_(handledMouseEventKeys) {
    handledMouseEventKeys = keys;
    if (!keys)
        ++deviceKeyScopesOpened;
}

MouseEventKeysScope::~MouseEventKeysScope() {
    handledMouseEventKeys = outer_;
}
