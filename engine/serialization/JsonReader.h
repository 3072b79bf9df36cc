#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/serialization/Traits.h"

// Reading overwrites in place. Members present in the text overwrite, missing ones keep their values,
// unknown ones are ignored; nested records stay where they are. A read is all or nothing: the whole text
// is checked against the target first, and only a text that passes is applied.
//
// Accepted forms: bool fields take true/false only; integer and enum fields take a whole number in the
// field's range (2 and 2.0 alike, not 2.5 nor "2"); float fields take any number or "NaN", "Infinity",
// "-Infinity"; references take a content id string or null; lists take the text's length; fixed arrays
// read as many elements as both have and keep the rest.

namespace engine {

namespace detail {

enum class Pass { Check, Apply };

bool ReadBool(const Json& in, bool& out, ReadContext& ctx);
bool ReadSigned(const Json& in, int64_t lo, int64_t hi, int64_t& out, ReadContext& ctx);
bool ReadUnsigned(const Json& in, uint64_t hi, uint64_t& out, ReadContext& ctx);
bool ReadFloat(const Json& in, float& out, ReadContext& ctx);
bool ReadDouble(const Json& in, double& out, ReadContext& ctx);
bool ReadString(const Json& in, std::string& out, ReadContext& ctx);
bool ExpectObject(const Json& in, ReadContext& ctx);
bool ExpectArray(const Json& in, ReadContext& ctx);
// Null gives a null target. Otherwise the id must resolve; the caller checks the type.
bool ResolveReference(const Json& in, const std::type_info& wanted, ReadContext& ctx, Object*& out);
bool FailWrongReferenceType(const Json& in, const Object& found, const std::type_info& wanted, ReadContext& ctx);
// The member called `name`, looked up from `cursor` on first since texts usually follow declared order.
const Json* FindMember(const Json::object_t& object, std::string_view name, std::size_t& cursor);
bool ParseJson(std::string_view text, Json& out, ReadContext& ctx);

template <class T>
bool Read(const Json& in, T& value, ReadContext& ctx, Pass pass);

template <class I>
bool ReadInteger(const Json& in, I& out, ReadContext& ctx) {
    if constexpr (std::is_signed_v<I>) {
        int64_t v = 0;
        if (!ReadSigned(in, std::numeric_limits<I>::min(), std::numeric_limits<I>::max(), v, ctx)) return false;
        out = static_cast<I>(v);
    } else {
        uint64_t v = 0;
        if (!ReadUnsigned(in, std::numeric_limits<I>::max(), v, ctx)) return false;
        out = static_cast<I>(v);
    }
    return true;
}

// Values that a read replaces whole.
template <class T>
bool ReadScalar(const Json& in, T& out, ReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        return ReadBool(in, out, ctx);
    } else if constexpr (IntegerValue<T>) {
        return ReadInteger(in, out, ctx);
    } else if constexpr (std::is_same_v<T, float>) {
        return ReadFloat(in, out, ctx);
    } else if constexpr (FloatValue<T>) {
        double v = static_cast<double>(out);
        if (!ReadDouble(in, v, ctx)) return false;
        out = static_cast<T>(v);
        return true;
    } else if constexpr (EnumValue<T>) {
        std::underlying_type_t<T> v{};
        if (!ReadInteger(in, v, ctx)) return false;
        out = static_cast<T>(v);
        return true;
    } else {
        static_assert(std::is_same_v<T, std::string>);
        return ReadString(in, out, ctx);
    }
}

template <class T>
bool ReadMath(const Json& in, T& value, ReadContext& ctx) {
    if (!ExpectObject(in, ctx)) return false;
    const auto& object = in.get_ref<const Json::object_t&>();
    std::size_t cursor = 0;
    T result = value;
    for (const auto& [name, member] : MathComponents<T>::members) {
        const Json* component = FindMember(object, name, cursor);
        if (!component) continue;
        const ReadContext::Scope scope(ctx, name);
        if (!ReadFloat(*component, result.*member, ctx)) return false;
    }
    value = result;
    return true;
}

template <class T>
bool ReadReference(const Json& in, Handle<T>& value, ReadContext& ctx, Pass pass) {
    if (ctx.keepReferences) return true;
    Object* found = nullptr;
    if (!ResolveReference(in, typeid(T), ctx, found)) return false;
    T* const target = found ? dynamic_cast<T*>(found) : nullptr;
    if (found && !target) return FailWrongReferenceType(in, *found, typeid(T), ctx);
    if (pass == Pass::Apply) value = Handle<T>(target);
    return true;
}

template <class E, class A>
bool ReadList(const Json& in, std::vector<E, A>& list, ReadContext& ctx, Pass pass) {
    if (!ExpectArray(in, ctx)) return false;
    if constexpr (ReferenceValue<E>) {
        if (ctx.keepReferences) return true;
    }
    const auto& elements = in.get_ref<const Json::array_t&>();
    const std::size_t count = elements.size();
    if (ctx.maxListLength != 0 && count > ctx.maxListLength)
        return ctx.Fail("a list of " + std::to_string(count) + " entries, past the cap of " +
                        std::to_string(ctx.maxListLength));
    if (pass == Pass::Check) {
        const std::size_t kept = std::min(count, list.size());
        for (std::size_t i = 0; i < count; ++i) {
            const ReadContext::Scope scope(ctx, i);
            if constexpr (std::is_same_v<E, bool>) {
                bool element = false;
                if (!ReadBool(elements[i], element, ctx)) return false;
            } else if (i < kept) {
                if (!Read(elements[i], list[i], ctx, pass)) return false;
            } else {
                // An element the text adds starts from its defaults; checking never writes to it.
                E fresh{};
                if (!Read(elements[i], fresh, ctx, pass)) return false;
            }
        }
        return true;
    }
    while (list.size() > count) list.pop_back();
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ReadContext::Scope scope(ctx, i);
        if (i == list.size()) list.emplace_back();
        if constexpr (std::is_same_v<E, bool>) {
            bool element = false;
            if (!ReadBool(elements[i], element, ctx)) return false;
            list[i] = element;
        } else {
            if (!Read(elements[i], list[i], ctx, pass)) return false;
        }
    }
    return true;
}

template <class E, std::size_t N>
bool ReadArray(const Json& in, std::array<E, N>& array, ReadContext& ctx, Pass pass) {
    if (!ExpectArray(in, ctx)) return false;
    if constexpr (ReferenceValue<E>) {
        if (ctx.keepReferences) return true;
    }
    const auto& elements = in.get_ref<const Json::array_t&>();
    const std::size_t count = std::min(elements.size(), N);
    for (std::size_t i = 0; i < count; ++i) {
        const ReadContext::Scope scope(ctx, i);
        if (!Read(elements[i], array[i], ctx, pass)) return false;
    }
    return true;
}

struct RecordReader {
    const Json::object_t& object;
    ReadContext& ctx;
    Pass pass;
    std::size_t cursor = 0;
    bool ok = true;

    template <class M>
    void operator()(std::string_view name, M& member) {
        if (!ok) return;
        const Json* value = FindMember(object, name, cursor);
        if (!value) return;
        const ReadContext::Scope scope(ctx, name);
        ok = Read(*value, member, ctx, pass);
    }
};

template <class T>
bool Read(const Json& in, T& value, ReadContext& ctx, Pass pass) {
    static_assert(Serializable<T>, "not serializable: give the type a Reflect member or a JsonTraits specialisation");
    if constexpr (CustomJson<T>) {
        if (pass == Pass::Apply) return JsonTraits<T>::Read(in, value, ctx);
        T copy = value;
        return JsonTraits<T>::Read(in, copy, ctx);
    } else if constexpr (std::is_same_v<T, bool> || IntegerValue<T> || FloatValue<T> || EnumValue<T> ||
                         std::is_same_v<T, std::string>) {
        if (pass == Pass::Apply) return ReadScalar(in, value, ctx);
        T scratch{};
        return ReadScalar(in, scratch, ctx);
    } else if constexpr (MathValue<T>) {
        if (pass == Pass::Apply) return ReadMath(in, value, ctx);
        T scratch = value;
        return ReadMath(in, scratch, ctx);
    } else if constexpr (ReferenceValue<T>) {
        return ReadReference(in, value, ctx, pass);
    } else if constexpr (ListValue<T>) {
        return ReadList(in, value, ctx, pass);
    } else if constexpr (ArrayValue<T>) {
        return ReadArray(in, value, ctx, pass);
    } else {
        if (!ExpectObject(in, ctx)) return false;
        RecordReader reader{in.get_ref<const Json::object_t&>(), ctx, pass};
        value.Reflect(reader);
        return reader.ok;
    }
}

}  // namespace detail

// Parses JSON text as every reader of outside text does: nesting beyond kMaxJsonDepth and duplicate
// members are malformed. False with the reason in `error`.
bool ParseJsonText(std::string_view text, Json& out, std::string& error);

// The same, throwing std::runtime_error with the reason; J may be the SDK's plain nlohmann::json.
template <class J = Json>
J ParseJsonOrThrow(std::string_view text) {
    Json parsed;
    std::string error;
    if (!ParseJsonText(text, parsed, error)) throw std::runtime_error(error);
    if constexpr (std::is_same_v<J, Json>)
        return parsed;
    else
        return J(parsed);
}

// Overwrites `target` from a parsed value. On failure ctx.Error() names the path and target is unchanged.
template <class J, Serializable T>
    requires std::is_same_v<J, Json>
bool FromJsonOverwrite(const J& json, T& target, ReadContext& ctx) {
    ctx.Begin();
    // Reads nested in the check (custom types reading a copy) check and apply as always.
    const bool checkOnly = std::exchange(ctx.checkOnly, false);
    const bool ok = detail::Read(json, target, ctx, detail::Pass::Check);
    ctx.checkOnly = checkOnly;
    if (!ok || checkOnly) return ok;
    return detail::Read(json, target, ctx, detail::Pass::Apply);
}

// Overwrites `target` from JSON text; malformed text is an error like any other and changes nothing.
template <Serializable T>
bool FromJsonOverwrite(std::string_view text, T& target, ReadContext& ctx) {
    ctx.Begin();
    Json json;
    if (!detail::ParseJson(text, json, ctx)) return false;
    return FromJsonOverwrite(json, target, ctx);
}

// A fresh value: defaults, then what the text gives.
template <Serializable T>
    requires std::default_initializable<T> && std::move_constructible<T>
std::optional<T> FromJson(std::string_view text, ReadContext& ctx) {
    std::optional<T> value(std::in_place);
    if (!FromJsonOverwrite(text, *value, ctx)) return std::nullopt;
    return value;
}

template <Serializable T, class J>
    requires std::is_same_v<J, Json> && std::default_initializable<T> && std::move_constructible<T>
std::optional<T> FromJson(const J& json, ReadContext& ctx) {
    std::optional<T> value(std::in_place);
    if (!FromJsonOverwrite(json, *value, ctx)) return std::nullopt;
    return value;
}

}  // namespace engine
