#pragma once
#include <string>
#include <string_view>

// The interface hub. For now it holds the number formatter every counter and menu uses.
class UIManager {
public:
    static constexpr int maxDivisions = 19;

    // Below 1000 the value in `firstDecimal`; from 1000 on divided by 1000 (at most 19 times) while it
    // stays at least 1000, in `F`, with the magnitude suffix ("1.23M"). Non-finite values read as such.
    static std::string ConvertValue(float value, std::string_view F = "F2", std::string_view firstDecimal = "F0");
    static std::string_view Suffix(int divisions);
};
