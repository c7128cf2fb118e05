// The toolkit's keys as virtual-key codes.
#include "framework/VirtualKeys.h"

#include <Qt>

// Translates Qt keys to virtual-key codes, and for accelerators back again. Key handlers get a
// plain switch that ignores the keypad, so Return and Enter give one code and unlisted keys give
// 0. The two accelerator functions mirror each other: each tests the digit, letter and
// function-key ranges by arithmetic and then searches one shared table, where the first matching
// row wins.
int VirtualKeyFromQt(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // the toolkit numbers them by their character too
    switch (qtKey) {
    case Qt::Key_Tab:
        return kVirtualKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kVirtualKeyReturn;
    case Qt::Key_Shift:
        return kVirtualKeyShift;
    case Qt::Key_Control:
        return kVirtualKeyControl;
    case Qt::Key_Alt:
        return kVirtualKeyAlt;
    case Qt::Key_Escape:
        return kVirtualKeyEscape;
    case Qt::Key_Space:
        return kVirtualKeySpace;
    case Qt::Key_Left:
        return kVirtualKeyLeft;
    case Qt::Key_Up:
        return kVirtualKeyUp;
    case Qt::Key_Right:
        return kVirtualKeyRight;
    case Qt::Key_Down:
        return kVirtualKeyDown;
    case Qt::Key_Delete:
        return kVirtualKeyDelete;
    case Qt::Key_Menu:
        return kVirtualKeyApps;
    default:
        return 0;
    }
}

namespace {

// One row pairs a Qt key and its keypad state with a code. The table is read in both directions,
// so the order of rows that share a code matters.
struct KeyCode {
    int qtKey;
    bool keypad;
    int virtualKey;
};

// Keys besides letters, digits and function keys.
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Backspace, false, 0x08},
    {Qt::Key_Tab, false, 0x09},
    {Qt::Key_Return, false, 0x0D},
    {Qt::Key_Enter, true, 0x0D},
    {Qt::Key_Pause, false, 0x13},
    {Qt::Key_Escape, false, kVirtualKeyEscape},
    {Qt::Key_Space, false, kVirtualKeySpace},
    {Qt::Key_PageUp, false, 0x21},
    {Qt::Key_PageDown, false, 0x22},
    {Qt::Key_End, false, 0x23},
    {Qt::Key_Home, false, 0x24},
    {Qt::Key_Left, false, kVirtualKeyLeft},
    {Qt::Key_Up, false, kVirtualKeyUp},
    {Qt::Key_Right, false, kVirtualKeyRight},
    {Qt::Key_Down, false, kVirtualKeyDown},
    {Qt::Key_Insert, false, 0x2D},
    {Qt::Key_Delete, false, 0x2E},
    {Qt::Key_Menu, false, kVirtualKeyApps},
    {Qt::Key_Asterisk, true, 0x6A},
    {Qt::Key_Plus, true, 0x6B},
    {Qt::Key_Minus, true, 0x6D},
    {Qt::Key_Period, true, 0x6E},
    {Qt::Key_Slash, true, 0x6F},
    {Qt::Key_Semicolon, false, 0xBA},
    {Qt::Key_Equal, false, 0xBB},
    {Qt::Key_Comma, false, 0xBC},
    {Qt::Key_Minus, false, 0xBD},
    {Qt::Key_Period, false, 0xBE},
    {Qt::Key_Slash, false, 0xBF},
    {Qt::Key_QuoteLeft, false, 0xC0},
    {Qt::Key_BracketLeft, false, 0xDB},
    {Qt::Key_Backslash, false, 0xDC},
    {Qt::Key_BracketRight, false, 0xDD},
    {Qt::Key_Apostrophe, false, 0xDE},
};

constexpr int kVirtualKeyNumpad0 = 0x60;
constexpr int kVirtualKeyF1 = 0x70;
// F1 to F24 take the codes 0x70 to 0x87 without a gap.
constexpr int kFunctionKeys = 24;

} // namespace

// The keypad flag matters for digits and table keys but is ignored for letters and function keys.
// Key_5 gives 0x65 on the keypad and 0x35 elsewhere.
int VirtualKeyOfAcceleratorKey(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? kVirtualKeyNumpad0 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys)
        return kVirtualKeyF1 + (qtKey - Qt::Key_F1);
    // Both fields must match, because minus, period and slash each have two rows: minus is 0x6D on
    // the keypad and 0xBD elsewhere.
    for (const KeyCode& code : kKeyCodes)
        if (code.qtKey == qtKey && code.keypad == keypad)
            return code.virtualKey;
    // Return also arrives from the keypad; one code serves both.
    for (const KeyCode& code : kKeyCodes)
        if (code.qtKey == qtKey && code.virtualKey == 0x0D)
            return code.virtualKey;
    return 0;
}

// On false, `qtKey` is left untouched while `keypad` has already been cleared, so callers must
// test the result before using the key.
bool AcceleratorKeyOfVirtualKey(int virtualKey, int& qtKey, bool& keypad) {
    keypad = false;
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        qtKey = virtualKey;
        return true;
    }
    if (virtualKey >= kVirtualKeyNumpad0 && virtualKey <= kVirtualKeyNumpad0 + 9) {
        qtKey = Qt::Key_0 + (virtualKey - kVirtualKeyNumpad0);
        keypad = true;
        return true;
    }
    if (virtualKey >= kVirtualKeyF1 && virtualKey < kVirtualKeyF1 + kFunctionKeys) {
        qtKey = Qt::Key_F1 + (virtualKey - kVirtualKeyF1);
        return true;
    }
    // 0x0D stands in two rows; Return comes before Enter, so the code comes back as Return off the
    // keypad. Swapping the rows would change that.
    for (const KeyCode& code : kKeyCodes)
        if (code.virtualKey == virtualKey) {
            qtKey = code.qtKey;
            keypad = code.keypad;
            return true;
        }
    return false;
}
