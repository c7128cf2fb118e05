// Where the benchmark scenes of this checkout lie.
#pragma once

#include <string>

// The path of a file under bench/scenes/.
std::string BenchScenePath(const std::string& name);
