// The desktop program's run: the application's start-up, its window until it closes, and its
// shut-down; or, for a screenshot, one picture of the window before it closes.
#pragma once

#include "DesktopOptions.h"

int RunDesktop(const DesktopOptions& options, int argc, char** argv);
