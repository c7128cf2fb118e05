// What the models of a project hold, one line per model of its Objects folder.
#pragma once

#include <string>

class Project;

// "Model <title>: <n> splines, <n> control points, <n> patches, <n> segments, <n> groups",
// the patches as patch finding gives them; then the line of its image maps, when it has any;
// then "Model <title> point <number> = <x> <y> <z>" for each control point, spline by spline.
std::string ModelReport(const Project& project);
