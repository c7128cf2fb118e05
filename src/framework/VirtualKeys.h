// The toolkit's keys as the virtual-key codes that the program's key handlers compare.
#pragma once

constexpr int kVirtualKeyShift = 16;
constexpr int kVirtualKeyControl = 17;
constexpr int kVirtualKeyAlt = 18;
constexpr int kVirtualKeyEscape = 27;
constexpr int kVirtualKeySpace = 32;
constexpr int kVirtualKeyLeft = 37;
constexpr int kVirtualKeyUp = 38;
constexpr int kVirtualKeyRight = 39;
constexpr int kVirtualKeyDown = 40;
constexpr int kVirtualKeyApps = 93;

// Letters and digits keep their upper-case character; keys without a code answer 0.
int VirtualKeyFromQt(int qtKey);
