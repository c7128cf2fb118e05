// The capture clock's source: whole milliseconds since the program started, from a monotonic
// clock, so that a changed wall clock never moves a capture's pacing and nothing wraps.
#pragma once

#include <cstdint>

std::int64_t ProgramMilliseconds();
