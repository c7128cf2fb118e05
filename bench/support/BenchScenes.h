// Where the benchmark scenes of this checkout lie, and where benchmarks put the files they make.
#pragma once

#include <string>

// The path of a file under bench/scenes/.
std::string BenchScenePath(const std::string& name);

// The path of a file that a benchmark makes for itself, in the build folder of the benchmarks,
// where it is never committed.
std::string BenchOutputPath(const std::string& name);
