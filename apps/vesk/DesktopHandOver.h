// Starting the desktop program, which lies beside this one, in this process.
#pragma once

// Replaces this process with the desktop program, given `argv` as it is (so that it runs as
// "vesk"). Returns only when the program cannot be started, with 1, having said why on standard
// error.
int HandOverToDesktop(char** argv);

// The file name of the desktop program, in the folder of the running one.
inline constexpr const char* kDesktopProgramName = "vesk-desktop";
