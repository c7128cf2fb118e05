// The main window's placement as start-up restores it from the application's settings.
#pragma once

class QMainWindow;

// Applies a stored "WindowPos" of "Settings" (its normal rectangle); false, the window
// untouched, when none is stored. `maximized` tells whether the window is to be shown maximized.
bool RestoreWindowPlacement(QMainWindow& frame, bool& maximized);
