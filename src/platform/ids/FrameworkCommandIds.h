// The commands every main window of the framework answers. Each number is named once, here; the
// numbers are those of the menus, the shortcut tables and the saved tool bars: they never change.
#pragma once

constexpr int kCommandWindowCascade = 57650;
constexpr int kCommandWindowTile = 57651;
constexpr int kCommandAppExit = 57665;
constexpr int kCommandViewStatusBar = 59393; // the status bar's own id
