// The report of `vesk --print`, made without a window or the toolkit's platform.
#pragma once

// Answers the exit code: 0 when the file opened, 1 when it did not, 2 for a bad command line.
int RunPrintReport(int argc, char** argv);
