#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace hoplark {

// A boxed value as the SDK passes it around: remote-configuration values and event fields.
using HLObject = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;
using HLFields = std::map<std::string, HLObject>;

// Raised when a value cannot become the asked type (the caller decides what that means).
class HLConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Culture-invariant text form: integers as digits, reals in their shortest round-trip form,
// booleans as "True"/"False", null as "".
std::string ToText(const HLObject& value);
// Whole number: integers as they are, reals rounded half to even, text parsed as a signed
// decimal integer (surrounding blanks allowed), booleans 1/0, null 0. Throws when out of range.
int32_t ToInt32(const HLObject& value);
// Booleans as they are, numbers true when not 0, text "true"/"false" in any case (blanks
// trimmed), null false. Throws for any other text.
bool ToBoolean(const HLObject& value);

HLObject FromJson(const nlohmann::json& j);
nlohmann::json ToJson(const HLObject& value);
nlohmann::json ToJson(const HLFields& fields);

}  // namespace hoplark
