// The build names its programs and folders on this file's command line alone.
#include "BuildOutputs.h"

const char* VeskProgramFile() {
    return VESK_PROGRAM;
}
const char* VeskRenderProgramFile() {
    return VESK_RENDER_PROGRAM;
}
const char* ToolProbeFile() {
    return VESK_TOOL_PROBE;
}
const char* GloveSimFile() {
    return VESK_GLOVE_SIM;
}
const char* TrackerSimFile() {
    return VESK_TRACKER_SIM;
}
const char* TestOutputFolder() {
    return VESK_TEST_OUTPUT_DIR;
}
const char* BenchScenesFolder() {
    return VESK_BENCH_SCENES_DIR;
}
