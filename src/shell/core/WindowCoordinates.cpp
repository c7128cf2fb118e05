// Window positions of handles as whole pixels and the handles' size.
#include "shell/core/WindowCoordinates.h"

#include "app/SchemeItems.h"

#include <algorithm>
#include <cmath>

namespace {

// Far outside any window, and far inside the integers.
constexpr float kFarOutside = 1000000.0f;

} // namespace

int ManipulatorHandleSize() {
    return std::max<int>(0, SchemeItemTable()[kSchemeManipulators].size);
}

int WindowCoordinate(float position) {
    if (!(position > -kFarOutside))
        return -int(kFarOutside);
    if (!(position < kFarOutside))
        return int(kFarOutside);
    return int(position);
}
