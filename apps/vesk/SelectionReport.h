// What the user has selected, in the words of the state report: the current object and the
// control points of the current group with their positions, which no file or tree shows.
#pragma once

#include <string>

class Project;

// "current = <kind> <path>" (or "current = none"), then "point <id> = x y z" for each point of
// the current group, in the group's order.
std::string SelectionReport(const Project& project);
