#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/serialization/ReadContext.h"

namespace engine {

// What a field is, for code that walks records without knowing their types.
enum class FieldKind {
    None,  // an empty FieldRef
    Bool,
    Int,    // any integer type
    Float,  // float or double
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Record,     // a type with a Reflect member
    List,       // std::vector
    Array,      // std::array
    Reference,  // Handle<T>
    Custom,     // a type with a JsonTraits specialisation
};

// Extension point for types this module does not know (an asset reference, say). Specialise it with
//   static void Write(const T& value, Json& out);
//   static bool Read(const Json& in, T& value, ReadContext& ctx);  // ctx.Fail(...) on bad input
// and optionally `static constexpr FieldKind kind`. Read must be deterministic: the reader calls it once
// on a copy to validate a whole text, then again on the real field. T must be copyable.
template <class T>
struct JsonTraits {};

namespace detail {

// Stands in for any visitor when testing whether a type declares its fields.
struct AnyFieldVisitor {
    template <class M>
    void operator()(std::string_view, M&) {}
};

template <class T>
struct IsStdVector : std::false_type {};
template <class E, class A>
struct IsStdVector<std::vector<E, A>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class E, std::size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};

template <class T>
struct MathComponents;  // the float members of a math value, in written order
template <>
struct MathComponents<Vector2> {
    static constexpr FieldKind kind = FieldKind::Vector2;
    static constexpr std::array<std::pair<std::string_view, float Vector2::*>, 2> members{
        {{"x", &Vector2::x}, {"y", &Vector2::y}}};
};
template <>
struct MathComponents<Vector3> {
    static constexpr FieldKind kind = FieldKind::Vector3;
    static constexpr std::array<std::pair<std::string_view, float Vector3::*>, 3> members{
        {{"x", &Vector3::x}, {"y", &Vector3::y}, {"z", &Vector3::z}}};
};
template <>
struct MathComponents<Vector4> {
    static constexpr FieldKind kind = FieldKind::Vector4;
    static constexpr std::array<std::pair<std::string_view, float Vector4::*>, 4> members{
        {{"x", &Vector4::x}, {"y", &Vector4::y}, {"z", &Vector4::z}, {"w", &Vector4::w}}};
};
template <>
struct MathComponents<Quaternion> {
    static constexpr FieldKind kind = FieldKind::Quaternion;
    static constexpr std::array<std::pair<std::string_view, float Quaternion::*>, 4> members{
        {{"x", &Quaternion::x}, {"y", &Quaternion::y}, {"z", &Quaternion::z}, {"w", &Quaternion::w}}};
};
template <>
struct MathComponents<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static constexpr std::array<std::pair<std::string_view, float Color::*>, 4> members{
        {{"r", &Color::r}, {"g", &Color::g}, {"b", &Color::b}, {"a", &Color::a}}};
};

}  // namespace detail

template <class T>
concept CustomJson = requires(const T& c, T& m, Json& out, const Json& in, ReadContext& ctx) {
    JsonTraits<T>::Write(c, out);
    { JsonTraits<T>::Read(in, m, ctx) } -> std::same_as<bool>;
};

// A record declares its fields once: template <class V> void Reflect(V& v) { v("name", name); ... }
template <class T>
concept Reflected = requires(T& t, detail::AnyFieldVisitor& v) { t.Reflect(v); };

template <class T>
concept MathValue = requires { detail::MathComponents<T>::members; };

template <class T>
concept IntegerValue = std::integral<T> && !std::same_as<T, bool>;

template <class T>
concept FloatValue = std::floating_point<T>;

template <class T>
concept EnumValue = std::is_enum_v<T>;

template <class T>
concept ReferenceValue = detail::IsHandle<T>::value;

template <class T>
concept ListValue = detail::IsStdVector<T>::value;

template <class T>
concept ArrayValue = detail::IsStdArray<T>::value;

template <class T>
constexpr FieldKind KindOf() {
    if constexpr (CustomJson<T>) {
        if constexpr (requires { JsonTraits<T>::kind; })
            return JsonTraits<T>::kind;
        else
            return FieldKind::Custom;
    } else if constexpr (std::same_as<T, bool>) {
        return FieldKind::Bool;
    } else if constexpr (IntegerValue<T>) {
        return FieldKind::Int;
    } else if constexpr (FloatValue<T>) {
        return FieldKind::Float;
    } else if constexpr (EnumValue<T>) {
        return FieldKind::Enum;
    } else if constexpr (std::same_as<T, std::string>) {
        return FieldKind::String;
    } else if constexpr (MathValue<T>) {
        return detail::MathComponents<T>::kind;
    } else if constexpr (ReferenceValue<T>) {
        return FieldKind::Reference;
    } else if constexpr (ListValue<T>) {
        return FieldKind::List;
    } else if constexpr (ArrayValue<T>) {
        return FieldKind::Array;
    } else if constexpr (Reflected<T>) {
        return FieldKind::Record;
    } else {
        return FieldKind::None;
    }
}

// Every type the serializer can write, read, enumerate and copy.
template <class T>
concept Serializable = (KindOf<T>() != FieldKind::None);

}  // namespace engine
