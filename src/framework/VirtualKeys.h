// The toolkit's keys as the virtual-key codes that the program's key handlers compare.
#pragma once

constexpr int kVirtualKeyTab = 9;
constexpr int kVirtualKeyReturn = 13;
constexpr int kVirtualKeyShift = 16;
constexpr int kVirtualKeyControl = 17;
constexpr int kVirtualKeyAlt = 18;
constexpr int kVirtualKeyEscape = 27;
constexpr int kVirtualKeySpace = 32;
constexpr int kVirtualKeyLeft = 37;
constexpr int kVirtualKeyUp = 38;
constexpr int kVirtualKeyRight = 39;
constexpr int kVirtualKeyDown = 40;
constexpr int kVirtualKeyDelete = 46;
constexpr int kVirtualKeyApps = 93;

// Letters and digits keep their upper-case character; keys without a code answer 0.
int VirtualKeyFromQt(int qtKey);

// The virtual-key code of an accelerator's key, as the shortcut file keeps it; keypad digits
// and operators take the numeric pad's codes. 0 when the key has none.
int VirtualKeyOfAcceleratorKey(int qtKey, bool keypad);
// The key of a virtual-key code and whether it lies on the keypad; false when the code names
// no key of ours.
bool AcceleratorKeyOfVirtualKey(int virtualKey, int& qtKey, bool& keypad);
