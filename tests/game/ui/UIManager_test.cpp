/*
 * Pins down how a float becomes short display text, from plain numbers through the suffixes to
 * infinity and NaN, and how far the suffix table reaches.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "game/ui/UIManager.h"

namespace {

struct Case {
    float value;
    const char* F;
    const char* first;
    const char* text;
};

TEST(ConvertValueTest, FormatsBelowAThousandWithTheFirstFormatAndAboveWithASuffix) {
    // 999999 is divided once, to 999.999, and reaches 1000.00 only in the rounding, so it keeps
    // its K. Negative values are not shortened.
    const Case cases[] = {
        {0, "F2", "F0", "0"},
        {999, "F2", "F0", "999"},
        {999.6f, "F2", "F0", "1000"},  // the format follows the value passed in
        {1000, "F2", "F0", "1.00K"},
        {1234567, "F2", "F0", "1.23M"},
        {1000000, "F2", "F0", "1.00M"},
        {999999, "F2", "F0", "1000.00K"},
        {12.34f, "F2", "F1", "12.3"},
        {2500, "F0", "F0", "2K"},  // rounds half to even
        {-5000, "F2", "F0", "-5000"},
        {-0.4f, "F2", "F0", "0"},  // no negative zero
        {FLT_MAX, "F2", "F0", "340.28ee"},
        {std::numeric_limits<float>::infinity(), "F2", "F0", "Infinity"},
        {-std::numeric_limits<float>::infinity(), "F2", "F0", "-Infinity"},
        {std::nanf(""), "F2", "F0", "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(UIManager::ConvertValue(c.value, c.F, c.first), c.text) << c.value;
}

TEST(ConvertValueTest, EverySuffixStartsAtItsPowerOfAThousand) {
    const char* suffixes[] = {"K", "M", "B", "T", "Q", "Qn", "S", "aa", "bb", "cc", "dd", "ee"};
    // For n = 2 this is 1000: 1,500,000 must read "1.50M" and 999,000 still "999.00K".
    float power = 1;  // 1000^(n - 1)
    for (int n = 1; n <= 12; ++n) {
        const float at = 1.5f * power * 1000.0f;
        const float below = 999.0f * power;
        EXPECT_EQ(UIManager::ConvertValue(at), std::string("1.50") + suffixes[n - 1]) << n;
        // For n = 1 the lower value is 999, which has no suffix to look up.
        if (n > 1) {
            EXPECT_EQ(UIManager::ConvertValue(below), std::string("999.00") + suffixes[n - 2]) << n;
        }
        power *= 1000.0f;
    }
}

// Finite floats end at 12 divisions; the table goes on to 19 and stays on its last suffix past it.
TEST(ConvertValueTest, TheSuffixTableEndsAtNineteenDivisions) {
    EXPECT_EQ(UIManager::Suffix(0), "");
    EXPECT_EQ(UIManager::Suffix(13), "ff");
    EXPECT_EQ(UIManager::Suffix(UIManager::maxDivisions), "ll");
    EXPECT_EQ(UIManager::Suffix(25), "ll");
    EXPECT_EQ(UIManager::Suffix(-1), "");
}

}  // namespace
