// What the main window keeps between runs: the project it closed with, the layout of its bars,
// its placement and the workbook mode, all in the application's settings.
#pragma once

class QMainWindow;

// The first step of closing the main window: with no project open an empty "Last Project" is
// recorded; otherwise the project closes (Project::Close records it). False when the user kept
// the project open: the window stays.
bool CloseProjectForExit();

// The bars' layout under our key of "General"; a stored layout that does not restore (another
// version's, or damaged) leaves the bars where creation put them and answers false.
void SaveBarLayout(const QMainWindow& frame);
bool RestoreBarLayout(QMainWindow& frame);

// The window's placement as "WindowPos" of "Settings": the flags (2: restore maximized), the show
// state and the normal rectangle.
void SaveWindowPlacement(const QMainWindow& frame);
// Applies a stored placement; false, the window untouched, when none is stored. `maximized`
// tells whether the window is to be shown maximized.
bool RestoreWindowPlacement(QMainWindow& frame, bool& maximized);
