// Taking several numbers from one line, as a scanf format of "%ld" and "%f" items would.
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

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

using namespace std::string_view_literals;

TEST(NumberScan, CharactersGivenByTheirEndStopThere) {
    // The numbers of a stream's words and lines end where the word or line does, with no zero
    // byte after them: the character past the end must not be read as part of the number.
    struct Case {
        std::string_view text;
        std::size_t length;
        bool isFloat;
        bool taken;
        double value;
        std::size_t rest;
    };
    const Case cases[] = {
        {"12345", 3, false, true, 123, 3}, {"-7 8", 2, false, true, -7, 2},
        {" -", 2, false, false, 0, 0},     {"  9", 2, false, false, 0, 0},
        {"0.55", 3, true, true, 0.5, 3},   {"2.5e3", 3, true, true, 2.5, 3},
        {"1.5e3", 4, true, true, 1.5, 3},  {"1e400", 3, true, true, 1e4, 3},
        {"-.5", 1, true, false, 0, 0},     {"0.5\0.7"sv, 7, true, true, 0.5, 3},
    };
    for (const Case& test : cases) {
        const std::string text(test.text);
        const char* first = text.data();
        const char* last = first + test.length;
        const char* position = first;
        bool taken;
        double value;
        double parsed;
        if (test.isFloat) {
            float f = 99;
            taken = ScanDecimalFloat(position, last, f);
            value = taken ? f : 0;
            parsed = ParseDecimalFloat(first, last);
        } else {
            std::int32_t i = 99;
            taken = ScanDecimalInteger(position, last, i);
            value = taken ? i : 0;
            parsed = ParseDecimalInteger(first, last);
        }
        EXPECT_EQ(taken, test.taken) << test.text;
        EXPECT_FLOAT_EQ(static_cast<float>(parsed), static_cast<float>(test.value)) << test.text;
        if (!taken) {
            EXPECT_EQ(position, first) << test.text;
            continue;
        }
        EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(test.value)) << test.text;
        EXPECT_EQ(static_cast<std::size_t>(position - first), test.rest) << test.text;
    }
}

} // namespace
