// Rendering the chosen scene's frame range to files, with a line per finished frame.
#pragma once

#include "RenderOptions.h"

class Project;

// An exit status: done, a file not written or a failed render, a bad option, or stopped.
int RenderFrames(Project& project, const RenderOptions& options);
