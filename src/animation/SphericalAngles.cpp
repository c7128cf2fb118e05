// Clamping of spherical bend angles, turning a bend to the other side when that is the way
// into the allowed range.
#include "animation/SphericalAngles.h"

#include "foundation/Angles.h"
#include "foundation/Matrix.h"

#include <algorithm>
#include <cmath>

namespace {

// How far the angle must move to enter the range: negative above it, positive below it.
float StepIntoRange(float angle, float minimum, float maximum) {
    if (angle > maximum)
        return maximum - angle;
    if (angle < minimum)
        return minimum - angle;
    return 0;
}

float Distance(float angle, float minimum, float maximum) {
    if (angle > maximum)
        return angle - maximum;
    if (angle < minimum)
        return minimum - angle;
    return 0;
}

Vec2 ProjectAngles(float theta, float phi) {
    float sinTheta = std::sin(theta / kDegreesPerRadian);
    float phiRadians = phi / kDegreesPerRadian;
    return {-std::sin(phiRadians) * sinTheta, -std::cos(phiRadians) * sinTheta};
}

float CrossOfPlanar(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// True, with p moved onto the line through a and b, when p and the origin lie on opposite
// sides of that line.
bool ProjectAcrossLine(Vec2& p, Vec2 a, Vec2 b) {
    Vec2 along = b - a;
    if (CrossOfPlanar(a - p, along) * CrossOfPlanar(a, along) >= 0)
        return false;
    p = a + along * (Dot(p - a, along) / Dot(along, along));
    return true;
}

// The flipped form of phi: the same bend direction seen with a negated theta.
float FlippedPhi(float phi) {
    return phi > 180 ? phi - 180 : phi + 180;
}

} // namespace

void ClampAngle(float& angle, float minimum, float maximum) {
    if (angle < minimum)
        angle = minimum;
    else if (angle > maximum)
        angle = maximum;
}

float AngleRangeDistance(float angle, float minimum, float maximum) {
    float direct = Distance(angle, minimum, maximum);
    if (direct == 0)
        return 0;
    return std::min(Distance(angle - 360, minimum, maximum), direct);
}

void ClampAngleWrapped(float& angle, float minimum, float maximum) {
    float direct = StepIntoRange(angle, minimum, maximum);
    if (direct == 0)
        return;
    float wrapped = angle - 360;
    float wrappedStep = StepIntoRange(wrapped, minimum, maximum);
    if (std::fabs(direct) > std::fabs(wrappedStep))
        angle = wrapped + wrappedStep;
    else
        angle += direct;
}

void ProjectOntoLimitCorners(float& theta, float& phi, float thetaMinimum, float thetaMaximum,
                             float phiMinimum, float phiMaximum) {
    if (phiMinimum == phiMaximum) {
        phi = phiMinimum;
        return;
    }
    thetaMinimum = std::max(thetaMinimum, -90.0f);
    thetaMaximum = std::min(thetaMaximum, 90.0f);
    Vec2 p = ProjectAngles(theta, phi);
    Vec2 q1 = ProjectAngles(thetaMaximum, phiMinimum), q2 = ProjectAngles(thetaMinimum, phiMaximum);
    Vec2 q3 = ProjectAngles(thetaMaximum, phiMaximum), q4 = ProjectAngles(thetaMinimum, phiMinimum);
    if (!ProjectAcrossLine(p, q1, q2) && !ProjectAcrossLine(p, q3, q4))
        return;
    float planar = std::sqrt(p.x * p.x + p.y * p.y);
    // Rounding may leave the point a hair outside the unit disc.
    float z = -std::sqrt(std::max(0.0f, 1 - p.x * p.x - p.y * p.y));
    phi = Atan2Degrees(-p.x, -p.y);
    theta = Atan2Degrees(planar, -z);
}

void ClampSphericalAngles(float& theta, float& phi, float thetaMinimum, float thetaMaximum,
                          float phiMinimum, float phiMaximum) {
    if (phiMinimum >= 0 && phi < 0)
        phi += 360;
    float flipped = FlippedPhi(phi);
    auto clampBoth = [&] {
        ClampAngle(theta, thetaMinimum, thetaMaximum);
        ClampAngleWrapped(phi, phiMinimum, phiMaximum);
    };
    auto flip = [&] {
        phi = flipped;
        theta = -theta;
    };
    if (thetaMinimum >= 0) {
        if (phiMaximum - phiMinimum < 90 &&
            AngleRangeDistance(flipped, phiMinimum, phiMaximum) == 0) {
            flip();
            ClampAngle(theta, thetaMinimum, thetaMaximum);
        } else {
            clampBoth();
        }
        return;
    }
    float direct = AngleRangeDistance(phi, phiMinimum, phiMaximum);
    if (direct == 0) {
        ClampAngle(theta, thetaMinimum, thetaMaximum);
        return;
    }
    float flippedDistance = AngleRangeDistance(flipped, phiMinimum, phiMaximum);
    if (flippedDistance == 0) {
        flip();
        ClampAngle(theta, thetaMinimum, thetaMaximum);
        return;
    }
    if (flippedDistance < direct)
        flip();
    if (std::fabs(theta) > 90) {
        clampBoth();
    } else {
        ProjectOntoLimitCorners(theta, phi, thetaMinimum, thetaMaximum, phiMinimum, phiMaximum);
        ClampAngle(theta, thetaMinimum, thetaMaximum);
    }
}
