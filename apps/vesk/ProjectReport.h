// The text `vesk --print` writes of an open project: its tree, what its models and actions hold
// and, with a frame or a point, the state at that frame and what the materials give there.
#pragma once

#include "PrintOptions.h"

#include <string>

class Project;

std::string ProjectReport(const Project& project, const PrintOptions& options);
