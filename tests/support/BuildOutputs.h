// The programs of this build that the tests start, and folders of the checkout and the build
// that the tests read or write: named in one small file only, so that every other test file
// compiles the same in any clone, and can share a batch with the files beside it.
#pragma once

// The desktop program.
const char* VeskProgramFile();
// The command-line renderer.
const char* VeskRenderProgramFile();
// The small program that writes down what a user tool was started with.
const char* ToolProbeFile();
// The data glove's stand-in on a pseudo-terminal.
const char* GloveSimFile();
// The network tracker's stand-in on loopback addresses.
const char* TrackerSimFile();
// The test programs' own build folder, where the screenshot tests leave their pictures.
const char* TestOutputFolder();
// The benchmarks' scenes.
const char* BenchScenesFolder();
