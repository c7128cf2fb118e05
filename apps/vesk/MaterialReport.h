// What the materials of a project give at a point and a frame: for each material of the
// Materials folder, in tree order, "<material> evaluate = v" (its root's pattern value, facing
// 1, detail 1) and the attributes its root shades there.
#pragma once

#include <string>

class Project;
struct Vec3;

// The lines of every material, animated at `frame` (counted from 1) and evaluated at `point`:
// "<material> evaluate = v", "<material> flags = 0x.." (the set bits) and one line per set
// value, colours as red, green and blue bytes, the other values as "%g".
std::string MaterialReport(const Project& project, float frame, const Vec3& point);

// Reads "X,Y,Z" into `point`; false when the text is not three numbers.
bool ParsePoint(const char* text, Vec3& point);
