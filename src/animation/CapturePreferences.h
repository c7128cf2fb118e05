// The two action preferences that choose and pace a motion capture. They live with the other
// action preferences, which read them from the profile at start-up; until then they hold 0 and
// an empty name.
#pragma once

#include "foundation/String.h"

// Frames per second to capture; 0 leaves the capture unpaced.
extern float CaptureRate;
// The name of the capture reader, compared without regard to case.
extern String CaptureDriver;
