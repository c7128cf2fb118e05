// Running a reference program in the display tests.
#pragma once

#include <string>
#include <vector>

// Runs the program with the arguments (no shell) and answers what it wrote to standard
// output; `ok` tells whether it ran and exited with 0.
std::string RunProgram(const std::vector<std::string>& arguments, bool& ok);
