#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/serialization/Traits.h"

namespace engine {

namespace detail {

// Shortest text that reads back as the same float; non-finite values as "NaN", "Infinity", "-Infinity".
Json WriteFloat(float value);
Json WriteDouble(double value);
// The content id of a live target; null for no target or one made at run time (it has no id).
Json WriteReference(const Object* target);
// Appends without the duplicate search of ordered_json's operator[]: fields arrive in declared order.
Json& AppendMember(Json& object, std::string_view name);

template <class T>
void Write(const T& value, Json& out);

struct FieldCounter {
    std::size_t count = 0;
    template <class M>
    void operator()(std::string_view, M&) {
        ++count;
    }
};

void ReserveMembers(Json& object, std::size_t count);

struct RecordWriter {
    Json& out;
    template <class M>
    void operator()(std::string_view name, M& member) {
        Write(static_cast<const M&>(member), AppendMember(out, name));
    }
};

template <class T>
void Write(const T& value, Json& out) {
    static_assert(Serializable<T>, "not serializable: give the type a Reflect member or a JsonTraits specialisation");
    if constexpr (CustomJson<T>) {
        JsonTraits<T>::Write(value, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        out = value;
    } else if constexpr (IntegerValue<T>) {
        out = value;
    } else if constexpr (std::is_same_v<T, float>) {
        out = WriteFloat(value);
    } else if constexpr (FloatValue<T>) {
        out = WriteDouble(static_cast<double>(value));
    } else if constexpr (EnumValue<T>) {
        out = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = value;
    } else if constexpr (MathValue<T>) {
        out = Json::object();
        for (const auto& [name, member] : MathComponents<T>::members) AppendMember(out, name) = WriteFloat(value.*member);
    } else if constexpr (ReferenceValue<T>) {
        out = WriteReference(value.Get());
    } else if constexpr (ListValue<T> || ArrayValue<T>) {
        out = Json::array();
        auto& elements = out.template get_ref<Json::array_t&>();
        elements.reserve(value.size());
        for (const auto& element : value) {
            using E = typename T::value_type;
            Write(static_cast<const E&>(element), elements.emplace_back());
        }
    } else {
        // Reflect is one non-const member for reading and writing; these visitors only read.
        T& record = const_cast<T&>(value);
        FieldCounter counter;
        record.Reflect(counter);
        out = Json::object();
        ReserveMembers(out, counter.count);
        RecordWriter writer{out};
        record.Reflect(writer);
    }
}

}  // namespace detail

template <Serializable T>
Json ToJsonValue(const T& value) {
    Json out;
    detail::Write(value, out);
    return out;
}

// Text of a JSON value: pretty is a 4-space indent; strings that are not valid UTF-8 get U+FFFD
// in place of the bad bytes rather than failing the whole save. A value nested deeper than kMaxJsonDepth
// throws std::length_error: no reader would take its text back.
std::string DumpJson(const Json& json, bool pretty = true);

template <Serializable T>
std::string ToJson(const T& value, bool pretty = true) {
    return DumpJson(ToJsonValue(value), pretty);
}

}  // namespace engine
