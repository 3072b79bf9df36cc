/*
 * Converts single values between C++ and JSON: the write functions turn floats, doubles and
 * references into nodes, and the read functions check a node's kind and range before storing it.
 * The read templates in JsonReader.h call these for the leaves of a record and pass along one
 * ReadContext, where Fail records the reason while false travels back up. Non-finite numbers go
 * through strings, since JSON numbers cannot express them, and both directions share the same
 * spellings. DumpJson is the last step of writing, turning a finished tree into text once its
 * depth has been checked.
 */
#include <cxxabi.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/serialization/CopyFields.h"
#include "engine/serialization/JsonReader.h"
#include "engine/serialization/JsonWriter.h"
#include "engine/serialization/RecordType.h"

namespace engine {
namespace {

constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kInfinity = "Infinity";
constexpr std::string_view kNegativeInfinity = "-Infinity";

// Doubles at or beyond this round to infinity as floats: FLT_MAX plus half its last place.
constexpr double kFloatOverflow = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
// Powers of two are exact as doubles, while the largest int64_t and uint64_t are not and would
// round up to these values. Range tests therefore use >= against them.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// Call only with a NaN or an infinity: a finite value would come out as one of the infinities. The
// sign of a NaN is dropped.
Json NonFinite(double value) {
    if (std::isnan(value)) return std::string(kNaN);
    return std::string(value > 0 ? kInfinity : kNegativeInfinity);
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must be released with free,
    // not delete.
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                            std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

bool FailExpected(std::string_view what, const Json& in, ReadContext& ctx) {
    return ctx.Fail("expected " + std::string(what) + ", got " + in.type_name());
}

// The non-finite spellings; false for any other text.
bool ReadNonFinite(const Json& in, double& out) {
    const auto& text = in.get_ref<const std::string&>();
    if (text == kNaN) {
        out = std::numeric_limits<double>::quiet_NaN();
    } else if (text == kInfinity) {
        out = std::numeric_limits<double>::infinity();
    } else if (text == kNegativeInfinity) {
        out = -std::numeric_limits<double>::infinity();
    } else {
        return false;
    }
    return true;
}

bool FailOutOfRange(const Json& in, const std::string& lo, const std::string& hi, ReadContext& ctx) {
    return ctx.Fail(in.dump() + " is out of range (" + lo + " to " + hi + ")");
}

// A float-typed JSON number that must hold a whole value.
bool WholeDouble(const Json& in, double& out, ReadContext& ctx) {
    out = in.get<double>();
    // NaN fails here because it differs from itself. An infinity equals its own truncation and
    // passes, so callers must still check the range before casting.
    if (std::trunc(out) != out) return ctx.Fail("expected a whole number, got " + in.dump());
    return true;
}

}  // namespace

namespace detail {

Json WriteFloat(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    // The shortest decimal for the float, held as the double that decimal names, so the text stays short.
    char buffer[32];
    // Without a precision argument to_chars gives the fewest digits that identify the float: 0.1f
    // becomes 0.1, where a plain widening to double would print as 0.10000000149011612.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0;
    const auto parsed = std::from_chars(buffer, written.ptr, shortest);
    // Comparing bits rather than values also tells -0 from 0. Any mismatch falls through to the
    // exact widening.
    if (written.ec == std::errc() && parsed.ec == std::errc() &&
        std::bit_cast<uint32_t>(static_cast<float>(shortest)) == std::bit_cast<uint32_t>(value))
        return shortest;
    return static_cast<double>(value);  // exact, and always reads back as the same float
}

Json WriteDouble(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    return value;
}

Json WriteReference(const Object* target) {
    // A target without a content id has nothing to be resolved by later, so it is written as null
    // and reads back as a null reference.
    if (!target || target->ContentId().empty()) return nullptr;
    return target->ContentId();
}

void ReserveMembers(Json& object, std::size_t count) {
    static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>()).reserve(count);
}

// Appends straight to the underlying vector, skipping the search for an equal key that the map's
// own insertion does. The caller must not repeat a name. The returned reference lasts only until a
// later append makes the vector grow, unless ReserveMembers made enough room.
Json& AppendMember(Json& object, std::string_view name) {
    auto& members = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
    return members.emplace_back(std::string(name), nullptr).second;
}

bool ReadBool(const Json& in, bool& out, ReadContext& ctx) {
    if (!in.is_boolean()) return FailExpected("a boolean", in, ctx);
    out = in.get<bool>();
    return true;
}

bool ReadSigned(const Json& in, int64_t lo, int64_t hi, int64_t& out, ReadContext& ctx) {
    if (!in.is_number()) return FailExpected("a number", in, ctx);
    // Tested first because is_number_integer is also true for unsigned values. Such a value cannot
    // be below zero, so only hi is compared; this relies on lo <= 0 <= hi, as the limits passed by
    // ReadInteger are.
    if (in.is_number_unsigned()) {
        const uint64_t v = in.get<uint64_t>();
        if (v > static_cast<uint64_t>(hi)) return FailOutOfRange(in, std::to_string(lo), std::to_string(hi), ctx);
        out = static_cast<int64_t>(v);
        return true;
    }
    if (in.is_number_integer()) {
        const int64_t v = in.get<int64_t>();
        if (v < lo || v > hi) return FailOutOfRange(in, std::to_string(lo), std::to_string(hi), ctx);
        out = v;
        return true;
    }
    double v = 0;
    if (!WholeDouble(in, v, ctx)) return false;
    // The first two tests must precede the casts, since converting a double outside int64_t is
    // undefined. -2^63 itself fits, 2^63 does not. For an int8_t field, 200.0 passes both, then
    // fails as 200 > 127.
    if (v < -kTwoTo63 || v >= kTwoTo63 || static_cast<int64_t>(v) < lo || static_cast<int64_t>(v) > hi)
        return FailOutOfRange(in, std::to_string(lo), std::to_string(hi), ctx);
    out = static_cast<int64_t>(v);
    return true;
}

bool ReadUnsigned(const Json& in, uint64_t hi, uint64_t& out, ReadContext& ctx) {
    if (!in.is_number()) return FailExpected("a number", in, ctx);
    if (in.is_number_unsigned()) {
        const uint64_t v = in.get<uint64_t>();
        if (v > hi) return FailOutOfRange(in, "0", std::to_string(hi), ctx);
        out = v;
        return true;
    }
    if (in.is_number_integer()) return FailOutOfRange(in, "0", std::to_string(hi), ctx);  // negative
    double v = 0;
    if (!WholeDouble(in, v, ctx)) return false;
    // -0.0 is not below zero and reads as 0. As above, the bound check guards the cast that
    // follows it.
    if (v < 0 || v >= kTwoTo64 || static_cast<uint64_t>(v) > hi) return FailOutOfRange(in, "0", std::to_string(hi), ctx);
    out = static_cast<uint64_t>(v);
    return true;
}

bool ReadDouble(const Json& in, double& out, ReadContext& ctx) {
    double v = 0;
    if (in.is_number()) {
        v = in.get<double>();
    } else if (!in.is_string() || !ReadNonFinite(in, v)) {
        return FailExpected("a number", in, ctx);
    }
    // Keeping the old value counts as success: out is left untouched and the context is told.
    if (ctx.keepNonFinite && !std::isfinite(v)) {
        ctx.NoteKeptNonFinite();
        return true;
    }
    out = v;
    return true;
}

bool ReadFloat(const Json& in, float& out, ReadContext& ctx) {
    double v = static_cast<double>(out);  // stays when a non-finite number is kept out
    if (!ReadDouble(in, v, ctx)) return false;
    // The limit lies above FLT_MAX because the shortest text of FLT_MAX, 3.4028235e38, is slightly
    // larger than it as a double. That rounds back to FLT_MAX, while 3.4028236e38 is refused.
    if (std::isfinite(v) && std::abs(v) >= kFloatOverflow) {
        // As a float it would be infinite.
        if (!ctx.keepNonFinite) return ctx.Fail(in.dump() + " is out of range for a float");
        ctx.NoteKeptNonFinite();
        return true;
    }
    // If ReadDouble kept the old value, v still holds out widened, and narrowing it restores the
    // same number.
    out = static_cast<float>(v);
    return true;
}

bool ReadString(const Json& in, std::string& out, ReadContext& ctx) {
    if (!in.is_string()) return FailExpected("a string", in, ctx);
    out = in.get_ref<const std::string&>();
    return true;
}

bool ExpectObject(const Json& in, ReadContext& ctx) { return in.is_object() || FailExpected("an object", in, ctx); }

bool ExpectArray(const Json& in, ReadContext& ctx) { return in.is_array() || FailExpected("an array", in, ctx); }

bool ResolveReference(const Json& in, const std::type_info& wanted, ReadContext& ctx, Object*& out) {
    // Cleared first, so a null reference and the failures below both leave a null target.
    out = nullptr;
    if (in.is_null()) return true;
    if (!in.is_string()) return FailExpected("a reference id (string or null)", in, ctx);
    const auto& id = in.get_ref<const std::string&>();
    // Checked only after null has been handled, so text whose references are all null reads
    // without a resolver.
    if (!ctx.resolver) return ctx.Fail("cannot resolve reference \"" + id + "\": no resolver");
    out = ctx.resolver->Resolve(id, wanted);
    if (!out) return ctx.Fail("unknown reference \"" + id + "\" (wanted " + TypeName(wanted) + ")");
    return true;
}

bool FailWrongReferenceType(const Json& in, const Object& found, const std::type_info& wanted, ReadContext& ctx) {
    // The id can be taken as a string because ResolveReference yields an object only for string
    // input. typeid on the reference names the object's dynamic type.
    return ctx.Fail("reference \"" + in.get_ref<const std::string&>() + "\" is a " + TypeName(typeid(found)) +
                    ", not a " + TypeName(wanted));
}

const Json* FindMember(const Json::object_t& object, std::string_view name, std::size_t& cursor) {
    const auto& members = static_cast<const Json::object_t::Container&>(object);
    if (cursor < members.size() && members[cursor].first == name) return &members[cursor++].second;
    // Restarts from the beginning to catch members that lie before the cursor. With a, b, c in the
    // text, reading a then c moves the cursor to 1, misses on b, finds c at index 2 and leaves the
    // cursor at 3. A name that is absent leaves the cursor alone, so the next field can still
    // match directly.
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].first == name) {
            cursor = i + 1;
            return &members[i].second;
        }
    }
    return nullptr;
}

void ReportReflectMismatch(const std::type_info& record) {
    Log::Error("CopyFields: " + TypeName(record) + "::Reflect lists different fields on two objects; copy stopped");
}

void ReportWrongRecord(std::string_view typeName, const std::type_info& given) {
    Log::Error("record type " + std::string(typeName) + " was handed a " + TypeName(given));
}

}  // namespace detail

// Depth is measured with an explicit stack, so the check itself cannot exhaust the call stack. The
// root counts as level 1.
std::string DumpJson(const Json& json, bool pretty) {
    // The dump recurses per level; a tree deeper than any reader accepts is refused before it starts.
    std::vector<std::pair<const Json*, std::size_t>> open{{&json, 1}};
    while (!open.empty()) {
        const auto [value, depth] = open.back();
        open.pop_back();
        // Scalars are skipped before the depth test, so a number inside an array at the deepest
        // permitted level is still accepted.
        if (!value->is_structured()) continue;
        if (depth > kMaxJsonDepth)
            throw std::length_error("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        for (const Json& element : *value) open.emplace_back(&element, depth + 1);
    }
    // An indent of -1 puts everything on one line. The replace handler substitutes U+FFFD for
    // invalid UTF-8, where the default handler would throw.
    return json.dump(pretty ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
