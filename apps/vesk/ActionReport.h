// What the action caches of a project hold, after the tree.
#pragma once

#include <string>

class Project;

// Per cache of the Actions folder: "Action <title>: <n> frames, <stride>, <scale>", then one
// line per channel with its items and their key counts.
std::string ActionReport(const Project& project);
