// The buttons and keys that went with the mouse event a view's window is handling. While it is
// handled the host answers these in place of the devices' state, so that an event handled late
// (a release held back while a slow drag step flushed the moves queued behind it) sees what the
// user held when it happened, not what is held by the time it is handled.
#pragma once

#include <optional>

struct MouseEventKeys {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool primary = false;
    bool secondary = false;
};

// The keys of the mouse event being handled; none outside of one, and none while a modal
// dialog opened from its handler runs.
std::optional<MouseEventKeys> HandledMouseEventKeys();
// How many scopes of the devices' state (modal dialogs, popup menus) have opened so far: a press
// whose handler opened one gave its release to that dialog or menu.
int DeviceKeyScopesOpened();

// For as long as it lives, `keys` are the handled event's (none: the devices' state again, as
// modal dialogs and popup menus ask while they run). Scopes nest: the outer event's keys come
// back when an inner one ends.
class MouseEventKeysScope {
public:
    explicit MouseEventKeysScope(std::optional<MouseEventKeys> keys);
    ~MouseEventKeysScope();
    MouseEventKeysScope(const MouseEventKeysScope&) = delete;
    MouseEventKeysScope& operator=(const MouseEventKeysScope&) = delete;

private:
    std::optional<MouseEventKeys> outer_;
};
