// Numbers read from driver lines: the whole text, in range, or no number at all.
#include "app/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {
using pairo::parseFinite;
using pairo::parseWhole;
using pairo::spelledWhole;

// Both bounds belong to the range: with 0 to 10, "10" is accepted and "11" refused. A refusal has
// to show twice, as a false return and as an untouched result.
TEST(NumberText, WholeNumbersAreTheWholeTextWithinTheRange) {
    struct Case {
        std::string text;
        int64_t lo, hi;
        bool good;
        int64_t value;
    };
    // The twenty-digit rows have the widest bounds, so overflow of int64_t itself must be refused,
    // not clamped to the limit. In the last row the length 3 keeps the zero byte and the 9; a
    // parser stopping at the zero byte would see 5, which is in range.
    const Case cases[] = {
        {"0", 0, 10, true, 0},
        {"10", 0, 10, true, 10},
        {"11", 0, 10, false, 0},
        {"-1", 0, 10, false, 0},
        {"2147483647", INT32_MIN, INT32_MAX, true, INT32_MAX},
        {"-2147483648", INT32_MIN, INT32_MAX, true, INT32_MIN},
        {"2147483648", INT32_MIN, INT32_MAX, false, 0},
        {"-2147483649", INT32_MIN, INT32_MAX, false, 0},
        {"3000000000", 64, 8192, false, 0},
        {"99999999999999999999", INT64_MIN, INT64_MAX, false, 0},
        {"-99999999999999999999", INT64_MIN, INT64_MAX, false, 0},
        {"", 0, 10, false, 0},
        {"-", 0, 10, false, 0},
        {"+5", 0, 10, false, 0},
        {" 5", 0, 10, false, 0},
        {"5 ", 0, 10, false, 0},
        {"5x", 0, 10, false, 0},
        {"0x5", 0, 10, false, 0},
        {"5.0", 0, 10, false, 0},
        {std::string("5\0" "9", 3), 0, 100, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        // No accepted row has the value -7, so a write on refusal, even of 0, is noticed.
        int64_t out = -7;
        EXPECT_EQ(parseWhole(c.text, c.lo, c.hi, out), c.good);
        EXPECT_EQ(out, c.good ? c.value : -7) << "a refused text leaves the result alone";
    }
}

// Only the spelling counts here, not the size: 99999999999999999999 is a whole number to
// spelledWhole although parseWhole refuses it.
TEST(NumberText, SpelledWholeSaysWhetherATextIsMeantAsAnIndex) {
    for (const char* yes : {"0", "-3", "99999999999999999999"}) EXPECT_TRUE(spelledWhole(yes)) << yes;
    for (const char* no : {"", "-", "Home", "3a", "+3", "1.5"}) EXPECT_FALSE(spelledWhole(no)) << no;
}

TEST(NumberText, FiniteNumbersRefuseJunkBlanksAndWhatAFloatCannotHold) {
    struct Case {
        std::string text;
        bool good;
        float value;
    };
    // 1e39 fits a double but passes the largest float, about 3.4e38, so it must be refused rather
    // than become infinity. The last literal is split because "\05" would be read as one octal
    // escape.
    const Case cases[] = {
        {"1.5", true, 1.5f},      {"-0.25", true, -0.25f}, {"1e3", true, 1000.0f},  {".5", true, 0.5f},
        {"3", true, 3.0f},        {"", false, 0},          {"nan", false, 0},       {"inf", false, 0},
        {"-inf", false, 0},       {"1e39", false, 0},      {"-1e39", false, 0},     {" 1", false, 0},
        {"1 ", false, 0},         {"+1", false, 0},        {"1.5x", false, 0},      {"1,5", false, 0},
        {std::string("1\0" "5", 3), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        float out = -7;
        EXPECT_EQ(parseFinite(c.text, out), c.good);
        // Exact comparison is sound because the accepted values, such as 1.5 and -0.25, have exact
        // binary forms.
        EXPECT_EQ(out, c.good ? c.value : -7.0f);
    }
}

}  // namespace
