// The two action preferences that choose and pace a motion capture, and their loader and saver,
// which also keep the skeletal channel pages' option word. They are read from the profile once
// at start-up and written back once at exit; until then they hold 0 and an empty name.
#pragma once

#include "foundation/String.h"

// Frames per second to capture; 0 leaves the capture unpaced.
extern float CaptureRate;
// The name of the capture reader, compared without regard to case.
extern String CaptureDriver;

// The rate is stored as text and read as a whole number taken as 16 bits ("29.97" is 29,
// "70000" wraps to 4464); a text with no number gives 30. A switch is on only for "ON" in any
// case; a rotate type that is neither "Spherical" nor "Euler" selects Vector. A driver name
// nobody knows is kept as it is.
void LoadCapturePrefs();
void SaveCapturePrefs();
