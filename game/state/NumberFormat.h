#pragma once
#include <string>
#include <string_view>

// Culture-invariant number text in the platform's standard numeric formats: "F<n>" fixed, "N<n>"
// fixed with thousands separators, "D" whole, "" or "G" shortest. Unknown formats fall back to "G".
std::string FormatNumber(double value, std::string_view format);
// The shortest text that reads back as the same float ("2", "2.5", "12.1").
std::string FloatText(float value);
