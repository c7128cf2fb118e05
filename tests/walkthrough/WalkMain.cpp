// The walk-throughs' main: as every test program's, but a run in which a walk-through skipped
// (no virtual display or window manager to drive the program on) answers kSkippedExitCode, which
// ctest reports as skipped, not passed, and scripts/test refuses under CI.
#include "app/EngineSeams.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// ctest's SKIP_RETURN_CODE for every test of the build (tests/ListTestSuites.cmake).
constexpr int kSkippedExitCode = 77;

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    InstallEngineSeams();
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return kSkippedExitCode;
    return status;
}
