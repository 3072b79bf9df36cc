/*
 * Pins the text that FormatNumber and FloatText produce, since counters and prices show it
 * directly.
 */
#include <gtest/gtest.h>

#include "game/state/NumberFormat.h"

namespace {

TEST(NumberFormat, StandardFormatsAreCultureInvariant) {
    // Edge cases: -0.001 loses its sign once rounded to zero, "D" cuts 42.9 to 42, and an
    // unreadable precision as in "Fx" falls back to two decimals.
    const std::tuple<double, const char*, const char*> cases[] = {
        {2.0, "F0", "2"},        {2.5, "F1", "2.5"},     {1234.5678, "F2", "1234.57"}, {0.0, "F2", "0.00"},
        {-0.001, "F2", "0.00"},  {1234567.0, "N0", "1,234,567"}, {-9876.5, "N1", "-9,876.5"},
        {42.9, "D", "42"},       {12.1, "", "12.1"},    {3.0, "G", "3"},             {7.25, "F", "7.25"},
        {5.0, "Fx", "5.00"},
    };
    for (const auto& [value, format, expected] : cases) EXPECT_EQ(FormatNumber(value, format), expected) << format;
}

TEST(NumberFormat, FloatTextIsShortestRoundTrip) {
    EXPECT_EQ(FloatText(2.0f), "2");
    EXPECT_EQ(FloatText(2.5f), "2.5");
    EXPECT_EQ(FloatText(12.1f), "12.1");
    EXPECT_EQ(FloatText(0.1f + 0.2f), "0.3");
    EXPECT_EQ(FloatText(-4.75f), "-4.75");
}

}  // namespace
