// The toolkit's keys as virtual-key codes.
#include "framework/VirtualKeys.h"

#include <Qt>

int VirtualKeyFromQt(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // the toolkit numbers them by their character too
    switch (qtKey) {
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
    case Qt::Key_Menu:
        return kVirtualKeyApps;
    default:
        return 0;
    }
}
