// Second names made in other forms: an enum member, a variable, a second declarator, and values
// written as expressions of numbers or of a name.
#pragma once

enum class ChannelCommand { kNone = 0, kChannelProperties = 32861 };
int gChannelEditCommand = 32903;
constexpr int kChannelFirst = 1, kChannelStatusBar = 59393;
constexpr int kChannelAlsoProperties = 0x8000 + 93;
constexpr int kChannelAlsoEdit = kCommandProperties + 42;
// A variable that starts from a name names nothing: it counts through the ids.
inline void EachCommand() {
    for (int command = kCommandProperties; command <= kCommandEdit; ++command) {
    }
}
