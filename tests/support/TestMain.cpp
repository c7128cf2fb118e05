// The main of every test program: tests run with the headless host, the C locale and the
// engine's start-up answers installed.
#include "app/EngineSeams.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    InstallEngineSeams();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
