// A turn drag of a standard view: angle A from the vertical travel, B or C from the horizontal.
#include "app/ViewNavigation.h"

#include <algorithm>

void TurnDrag::Begin(const float angles[3], int x, int y) {
    std::copy(angles, angles + 3, startAngles);
    startY = y;
    startXOfB = x;
    startXOfC = x;
}

void TurnDrag::Step(int x, int y, bool ctrl, float angles[3]) {
    angles[0] = startAngles[0] + static_cast<float>(y - startY);
    if (ctrl) {
        angles[1] = startAngles[1] + static_cast<float>(x - startXOfB);
        startAngles[2] = angles[2];
        startXOfC = x;
    } else {
        angles[2] = startAngles[2] + static_cast<float>(x - startXOfC);
        startAngles[1] = angles[1];
        startXOfB = x;
    }
}
