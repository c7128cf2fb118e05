// Taking several numbers from one line, as a scanf format of "%ld" and "%f" items would.
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(NumberScan, IntegersAndFloatsTakeOneNumberAndMovePastIt) {
    struct Case {
        const char* text;
        bool isFloat;
        bool taken;
        double value;
        const char* rest;
    };
    const Case cases[] = {
        {"  -12 7", false, true, -12, " 7"},
        {"+5x", false, true, 5, "x"},
        {"4294967295", false, true, -1, ""}, // wraps modulo 2^32, as unsigned fields need
        {"- 5", false, false, 0, nullptr},
        {"x5", false, false, 0, nullptr},
        {"", false, false, 0, nullptr},
        {" 1e+006 2", true, true, 1e6, " 2"},
        {".5", true, true, 0.5, ""},
        {"-2.25e-1z", true, true, -0.225, "z"},
        {"+-1", true, false, 0, nullptr},
        {"abc", true, false, 0, nullptr},
        // Past the float range, and past the double range, where another conversion decides.
        {"-1e39 3", true, true, -kInfinity, " 3"},
        {"1e400", true, true, kInfinity, ""},
        {"-1e-400,", true, true, 0, ","},
    };
    for (const Case& test : cases) {
        const char* text = test.text;
        bool taken;
        double value;
        if (test.isFloat) {
            float f = 99;
            taken = ScanDecimalFloat(text, f);
            value = taken ? f : 0;
        } else {
            std::int32_t i = 99;
            taken = ScanDecimalInteger(text, i);
            value = taken ? i : 0;
        }
        EXPECT_EQ(taken, test.taken) << test.text;
        if (!taken) {
            EXPECT_EQ(text, test.text) << test.text;
            continue;
        }
        EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(test.value)) << test.text;
        EXPECT_STREQ(text, test.rest) << test.text;
    }
}

} // namespace
