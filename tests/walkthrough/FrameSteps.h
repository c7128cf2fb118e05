// The Frame bar's ways of reaching a frame, as walks step through frames by them.
#pragma once

#include "Walk.h"

#include <functional>
#include <string>

// One way of reaching a frame from the Frame bar and the frame it must reach.
struct FrameStep {
    const char* what;
    std::function<bool(Walk&)> act;
    const char* frame;
};

// A click on the button of command `command`, on the Frame bar or another bar.
inline bool ClickButton(Walk& walk, int command) {
    return walk.Click("button", std::to_string(command));
}
