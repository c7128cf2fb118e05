// --dxf: the model's surface written as DXF faces through the model's own Export command.
#pragma once

#include "RenderOptions.h"

class HeadlessHost;
class Project;

// An exit status: done, the file not written, a bad --model, or stopped.
// `host` answers the command's file dialog.
int ExportDxf(Project& project, const RenderOptions& options, HeadlessHost& host);
