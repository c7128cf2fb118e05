// Keeping a bend angle (theta, from +z) and a bend direction (phi, about z), both in degrees,
// inside the ranges of a spherical limit. A negative theta with phi turned half way round names
// the same direction as theta with phi.
#pragma once

// Raises the angle to the minimum, else lowers it to the maximum.
void ClampAngle(float& angle, float minimum, float maximum);
// Moves the angle into the range by the shorter of the steps from it and from it minus 360.
void ClampAngleWrapped(float& angle, float minimum, float maximum);
// How far the angle, or the angle minus 360, lies outside the range; 0 inside.
float AngleRangeDistance(float angle, float minimum, float maximum);
// Moves the direction onto the nearer edge of the quadrilateral of the four limit corners when
// it lies beyond one, in the plane the directions project onto; equal phi limits only fix phi.
void ProjectOntoLimitCorners(float& theta, float& phi, float thetaMinimum, float thetaMaximum,
                             float phiMinimum, float phiMaximum);
void ClampSphericalAngles(float& theta, float& phi, float thetaMinimum, float thetaMaximum,
                          float phiMinimum, float phiMaximum);
