#include "capture/CaptureClock.h"

#include <chrono>

namespace {

// Taken while the program loads, before anything can ask.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

} // namespace

std::int64_t ProgramMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 programStart)
        .count();
}
