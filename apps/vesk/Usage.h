// What `vesk --help` prints: every form of the command line and every option.
#pragma once

#include <cstdio>

// Writes the usage text to `out`, naming the program `program`.
void PrintUsage(std::FILE* out, const char* program);

// True when the arguments after the program's name ask for the usage text.
bool AsksForHelp(int argc, const char* const* argv);
