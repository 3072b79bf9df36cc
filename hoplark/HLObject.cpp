/*
 * Converts boxed values to text, integers, booleans and JSON, and builds them from JSON. Each
 * conversion visits the variant with a small overload set, so a new alternative in HLObject needs
 * a case in each visitor. The helpers above them hold the shared number and text rules. Integer
 * and boolean conversions throw HLConversionError for input they cannot represent, while text
 * conversion has a result for each alternative.
 */
#include "hoplark/HLObject.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace hoplark {
namespace {

// Works on the value's own type: 0.1f gives "0.1", whereas widening it to double first would
// expose extra digits. NaN and infinities are spelled out before to_chars, which would write them
// as "nan" and "inf".
template <class F>
std::string ShortestReal(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof(buf), v);
    return std::string(buf, r.ptr);
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is tested after
// rounding, so 2147483647.4 passes but 2147483647.5 becomes 2147483648 and throws. NaN must be
// refused first, since it would slip through both comparisons into an undefined cast.
int32_t RealToInt(double v) {
    if (!std::isfinite(v)) throw HLConversionError("Value was either too large or too small for an Int32.");
    const double r = std::nearbyint(v);  // the default rounding mode rounds halves to even
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        throw HLConversionError("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(r);
}

int32_t TextToInt(const std::string& text) {
    std::string t = Trim(text);
    // from_chars does not accept a leading plus sign.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    int64_t v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole trimmed text must be consumed: " 42 " gives 42, but "4.2" stops at the dot and
    // throws.
    if (t.empty() || r.ec == std::errc::invalid_argument || r.ptr != t.data() + t.size())
        throw HLConversionError("Input string '" + text + "' was not in a correct format.");
    // Parsing in 64 bits lets 3000000000 be read and then refused here with the same message as a
    // number too long even for 64 bits.
    if (r.ec == std::errc::result_out_of_range || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max())
        throw HLConversionError("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(v);
}

// Only the first argument is lowered, so b must be given in lower case.
bool IEquals(const std::string& a, const char* b) {
    const std::string_view bv(b);
    if (a.size() != bv.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != bv[i]) return false;
    return true;
}

}  // namespace

std::string ToText(const HLObject& value) {
    struct V {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return ShortestReal(f); }
        std::string operator()(double d) const { return ShortestReal(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(V{}, value);
}

int32_t ToInt32(const HLObject& value) {
    struct V {
        int32_t operator()(std::monostate) const { return 0; }
        int32_t operator()(bool b) const { return b ? 1 : 0; }
        int32_t operator()(int32_t i) const { return i; }
        int32_t operator()(int64_t i) const { return RealToInt(static_cast<double>(i)); }
        int32_t operator()(float f) const { return RealToInt(f); }
        int32_t operator()(double d) const { return RealToInt(d); }
        int32_t operator()(const std::string& s) const { return TextToInt(s); }
    };
    return std::visit(V{}, value);
}

bool ToBoolean(const HLObject& value) {
    struct V {
        bool operator()(std::monostate) const { return false; }
        bool operator()(bool b) const { return b; }
        bool operator()(int32_t i) const { return i != 0; }
        bool operator()(int64_t i) const { return i != 0; }
        bool operator()(float f) const { return f != 0; }
        bool operator()(double d) const { return d != 0; }
        // Numeric text such as "1" throws here; HLRemoteConfig::GetBooleanValue catches that and
        // accepts it.
        bool operator()(const std::string& s) const {
            const std::string t = Trim(s);
            if (IEquals(t, "true")) return true;
            if (IEquals(t, "false")) return false;
            throw HLConversionError("String '" + s + "' was not recognized as a valid Boolean.");
        }
    };
    return std::visit(V{}, value);
}

HLObject FromJson(const nlohmann::json& j) {
    if (j.is_null()) return std::monostate{};
    // Remote services deliver switches as text; keep JSON booleans in the form readers compare with.
    if (j.is_boolean()) return std::string(j.get<bool>() ? "true" : "false");
    // The smallest fitting type is chosen: 5 becomes an int32_t, 3000000000 an int64_t. A number
    // written as 5.0 is not an integer to the parser and stays a double.
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(v);
        return v;
    }
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return j.get<std::string>();
    // Arrays and objects have no alternative of their own, so they are kept as their serialized
    // text.
    return j.dump();
}

nlohmann::json ToJson(const HLObject& value) {
    struct V {
        nlohmann::json operator()(std::monostate) const { return nullptr; }
        nlohmann::json operator()(bool b) const { return b; }
        nlohmann::json operator()(int32_t i) const { return i; }
        nlohmann::json operator()(int64_t i) const { return i; }
        nlohmann::json operator()(float f) const {
            // Through the shortest text, so 0.1f is written 0.1 and not its double expansion.
            return std::isfinite(f) ? nlohmann::json(std::stod(ShortestReal(f))) : nlohmann::json(ShortestReal(f));
        }
        // JSON has no number for NaN or infinity, so these are written as strings.
        nlohmann::json operator()(double d) const {
            return std::isfinite(d) ? nlohmann::json(d) : nlohmann::json(ShortestReal(d));
        }
        nlohmann::json operator()(const std::string& s) const { return s; }
    };
    return std::visit(V{}, value);
}

nlohmann::json ToJson(const HLFields& fields) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [k, v] : fields) out[k] = ToJson(v);
    return out;
}

}  // namespace hoplark
