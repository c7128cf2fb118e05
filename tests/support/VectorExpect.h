// Vectors compared within a tolerance, with their values in the failure message; shared by the
// model and rig fixtures so that a test may use both.
#pragma once

#include "foundation/Vector.h"

#include <gtest/gtest.h>

#include <string>

inline std::string Show(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << Show(actual) << " vs " << Show(expected);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << Show(actual) << " vs " << Show(expected);
    EXPECT_NEAR(actual.z, expected.z, tolerance) << Show(actual) << " vs " << Show(expected);
}
