// Number texts as the files hold them: "%g" with three-digit exponents, lenient parsing, no
// dependence on the process locale.
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::string Formatted(double value) {
    char text[kFloatTextSize];
    FormatFloatG(value, text, sizeof text);
    return text;
}

TEST(NumberText, FloatsAreWrittenAsTheFilesHoldThem) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1"},
        {0.5, "0.5"},
        {-2.0, "-2"},
        {0.0, "0"},
        {1234567.0, "1.23457e+006"},
        {1e6, "1e+006"},
        {123456.0, "123456"},
        {0.0001, "0.0001"},
        {0.00001, "1e-005"},
        {1.23456789e-5, "1.23457e-005"},
        {1e100, "1e+100"},
        {static_cast<double>(std::numeric_limits<float>::max()), "3.40282e+038"},
        {3.14159265, "3.14159"},
        {-1e-30, "-1e-030"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Formatted(c.value), c.text) << c.value;
}

TEST(NumberText, FloatsReadWithEitherExponentWidthAndLeniently) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"1e+006", 1e6f},
        {"1e+06", 1e6f},
        {"1.23457e-005", 1.23457e-5f},
        {"1.23457e-05", 1.23457e-5f},
        {"  -0.5", -0.5f},
        {"+2.5", 2.5f},
        {"3abc", 3.0f},
        {"abc", 0.0f},
        {"", 0.0f},
        {"+-1", 0.0f},
        {".25", 0.25f},
        {"1e", 1.0f},
        {"1e400", std::numeric_limits<float>::infinity()},
        {"1e-400", 0.0f},
        {"-1e39", -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimalFloat(c.text), c.value) << c.text;
}

TEST(NumberText, IntegersWrapLikeTheRuntimeConversion) {
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"42", 42},
        {" \t-17x", -17},
        {"+8", 8},
        {"x1", 0},
        {"", 0},
        {"4294967295", -1},
        {"4294967296", 0},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"--1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimalInteger(c.text), c.value) << c.text;
}

TEST(NumberText, NoLocaleChangesTheDecimalPoint) {
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};
    const char* chosen = nullptr;
    for (const char* name : commaLocales) {
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    }
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(Formatted(0.5), "0.5");
    EXPECT_EQ(ParseDecimalFloat("0.5"), 0.5f);
    std::setlocale(LC_ALL, "C");
}

} // namespace
