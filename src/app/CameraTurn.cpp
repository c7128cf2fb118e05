// The turns of a view that looks through a camera: dolly, focal length, look-around and orbit,
// each from the camera's state at the drag's start.
#include "app/ViewNavigation.h"

#include "foundation/Angles.h"

#include <algorithm>
#include <cmath>

namespace {

// The unit vector from a target toward an eye at the heading and pitch (degrees).
Vec3 EyeDirection(float heading, float pitch) {
    const float h = heading / kDegreesPerRadian;
    const float p = pitch / kDegreesPerRadian;
    return {std::cos(p) * std::cos(h), std::sin(p), -std::cos(p) * std::sin(h)};
}

// Whole degrees of the direction, 0 when both differences are 0.
float WholeDegrees(float y, float x) {
    return std::trunc(Atan2Degrees(y, x));
}

} // namespace

void CameraTurn::Begin(const Vec3& position, const Vec3& viewAxis, float focalLength,
                       float targetDistance, int x, int y) {
    startPosition = position;
    startFocalLength = focalLength;
    startTargetDistance = targetDistance;
    target = position + viewAxis * targetDistance;
    const Vec3 away = position - target;
    heading = WholeDegrees(-away.z, away.x);
    pitch = WholeDegrees(away.y, std::sqrt(away.x * away.x + away.z * away.z));
    startX = x;
    startY = y;
}

std::optional<CameraTurn::Dolly> CameraTurn::DollyAt(int y) const {
    if (startY == 0 || startTargetDistance == 0)
        return std::nullopt;
    const float distance =
        static_cast<float>(std::max(y, 1)) * startTargetDistance / static_cast<float>(startY);
    const Vec3 position = target + (startPosition - target) * (distance / startTargetDistance);
    if (!std::isfinite(distance) || !std::isfinite(position.x) || !std::isfinite(position.y) ||
        !std::isfinite(position.z))
        return std::nullopt;
    return Dolly{position, distance};
}

std::optional<float> CameraTurn::FocalLengthAt(int x) const {
    if (startX == 0)
        return std::nullopt;
    const float focal =
        static_cast<float>(std::max(x, 1)) * startFocalLength / static_cast<float>(startX);
    if (!std::isfinite(focal))
        return std::nullopt;
    return focal;
}

Vec3 CameraTurn::LookAroundAt(int x, int y) const {
    const Vec3 u = EyeDirection(heading - static_cast<float>(x - startX) * 0.25f,
                                pitch - static_cast<float>(startY - y) * 0.25f);
    return u * -100.0f;
}

CameraTurn::Orbit CameraTurn::OrbitAt(int x, int y, float targetDistance) const {
    const Vec3 u = EyeDirection(heading + static_cast<float>(x - startX) * 0.25f,
                                pitch + static_cast<float>(startY - y) * 0.25f);
    return {target + u * targetDistance, u * -100.0f};
}
