// Number texts as the files hold them: "%g" with three-digit exponents, lenient parsing, no
// dependence on the process locale.
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Returns a std::string, so the local buffer does not outlive the call and the tables below are
// compared by characters, not by address.
std::string Formatted(double value) {
    char text[kFloatTextSize];
    FormatFloatG(value, text, sizeof text);
    return text;
}

// The cases sit on the borders of "%g" with six significant digits: 123456 fits and stays plain,
// while 1234567 has seven digits, is rounded to 1.23457 and gets an exponent. On the small side
// 0.0001 is still written plainly and 0.00001 becomes 1e-005.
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

// Reading stops at the first character that does not fit: "3abc" gives 3, "1e" gives 1 because no
// exponent digits follow, and "+-1" gives 0 because only one sign is taken. Values that are too
// large become infinity, whether they exceed double as well (1e400) or only float (-1e39).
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

// The float, and where the number ends, as the general conversion of the standard library
// reads a text without sign.
float GeneralConversion(const std::string& text, std::size_t& length) {
    // from_chars leaves the value untouched when it finds no number, hence the zero. The text is
    // rounded to double first and to float on return, and ParseDecimalFloat must match that
    // result.
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    length = static_cast<std::size_t>(result.ptr - text.data());
    return static_cast<float>(value);
}

TEST(NumberText, DecimalsOfEveryLengthReadAsTheGeneralConversionRoundsThem) {
    // Where plain digits stop being exact, points without digits, exponents and trailing text.
    std::vector<std::string> texts = {
        "0",
        "7",
        "0.1",
        "0.3",
        "2.675",
        "123456789012345",
        "1234567890123456",
        "999999999999999.9",
        "0.000000000000001",
        "0.0000000000000001",
        "9007199254740993",
        "16777217",
        "33554431.5",
        "1.",
        "5.x",
        "12.5e1",
        "1.5E2",
        "0.1x",
        "2.5e-7",
        "00000000000000000001.5",
        "1.5.5",
    };
    // And decimals of 1 to 18 digits with the point anywhere in them.
    std::mt19937 random(20261216);
    for (int i = 0; i < 4000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 18);
        std::string text;
        for (int d = 0; d < digits; ++d)
            text += static_cast<char>('0' + random() % 10);
        // The point falls in 0 to digits, but both ends leave it out, so some texts are plain
        // integers and no random text begins or ends with a point.
        const int point = static_cast<int>(random() % (digits + 1));
        if (point > 0 && point < digits)
            text.insert(static_cast<std::size_t>(point), ".");
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        std::size_t length = 0;
        const float expected = GeneralConversion(text, length);
        EXPECT_EQ(ParseDecimalFloat(text.c_str()), expected) << text;
        EXPECT_EQ(ParseDecimalFloat(("-" + text).c_str()), -expected) << text;
        const char* rest = text.c_str();
        float scanned = 0;
        // The scan moves the pointer past the number, so its distance from the start must equal
        // the length from_chars took: 3 for "1.5.5", 2 for "5.x".
        ASSERT_TRUE(ScanDecimalFloat(rest, scanned)) << text;
        EXPECT_EQ(scanned, expected) << text;
        EXPECT_EQ(static_cast<std::size_t>(rest - text.c_str()), length) << text;
    }
}

// Values are taken modulo 2^32 and read as signed: 4294967295 becomes -1, 4294967296 becomes 0 and
// 2147483648 becomes INT32_MIN.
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
        // setlocale returns null and changes nothing when a locale is not installed, so the first
        // name that succeeds stays in force for the checks.
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    }
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // These are EXPECT, not ASSERT, so a failure still reaches the line that restores the "C"
    // locale, which is shared by the whole process.
    EXPECT_EQ(Formatted(0.5), "0.5");
    EXPECT_EQ(ParseDecimalFloat("0.5"), 0.5f);
    std::setlocale(LC_ALL, "C");
}

} // namespace
