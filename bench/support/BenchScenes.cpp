// The folder is named here alone, so that the benchmarks compile alike in every clone.
#include "BenchScenes.h"

std::string BenchScenePath(const std::string& name) {
    return std::string(VESK_BENCH_SCENES) + "/" + name;
}

std::string BenchOutputPath(const std::string& name) {
    return std::string(VESK_BENCH_OUTPUT) + "/" + name;
}
