// Pi and the conversions between degrees and radians, declared once for the whole program. Each
// comes in the precision of the calculations that use it, so that switching to these constants
// changes no result.
#pragma once

#include <cmath>
#include <numbers>
#include <type_traits>

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr double kPiDouble = std::numbers::pi;

// Degrees per radian as the program has always divided by (not the exact value of 180/pi): the
// angles it stores and shows were converted with it.
inline constexpr float kDegreesPerRadian = 57.29578f;
inline constexpr double kDegreesPerRadianDouble = 57.29578;

// atan2 in degrees; 0 where both arguments are 0, a point with no direction. The conversion is
// made in `Real`: the limit constraints have always converted their angles in double.
template <class Real = float> Real Atan2Degrees(float y, float x) {
    constexpr Real degreesPerRadian =
        std::is_same_v<Real, double> ? kDegreesPerRadianDouble : kDegreesPerRadian;
    return x == 0 && y == 0 ? Real(0) : std::atan2(y, x) * degreesPerRadian;
}

// The light glyphs' radians per degree, rounded further than 1 / kDegreesPerRadian.
inline constexpr float kRadiansPerDegreeRounded = 0.0174533f;
