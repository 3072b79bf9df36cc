#pragma once
#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/serialization/JsonWriter.h"

namespace engine {

namespace detail {

// Mixes every value a snapshot of the record would hold, in written order, without building the text.
struct Digest {
    uint64_t state = 0xcbf29ce484222325ull;

    void Mix(uint64_t word) {
        state ^= word + 0x9e3779b97f4a7c15ull + (state << 6) + (state >> 2);
        state *= 0x100000001b3ull;
    }
    void Mix(std::string_view text) {
        Mix(text.size());
        Mix(std::hash<std::string_view>{}(text));
    }

    template <class T>
    void Add(const T& value);

    template <class M>
    void operator()(std::string_view, M& member) {
        Add(static_cast<const M&>(member));
    }
};

template <class T>
void Digest::Add(const T& value) {
    if constexpr (CustomJson<T>) {
        Json out;
        JsonTraits<T>::Write(value, out);
        Mix(std::string_view(out.dump()));
    } else if constexpr (std::is_same_v<T, bool> || IntegerValue<T> || EnumValue<T>) {
        Mix(static_cast<uint64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        Mix(std::bit_cast<uint32_t>(value));
    } else if constexpr (FloatValue<T>) {
        Mix(std::bit_cast<uint64_t>(static_cast<double>(value)));
    } else if constexpr (std::is_same_v<T, std::string>) {
        Mix(std::string_view(value));
    } else if constexpr (MathValue<T>) {
        for (const auto& [name, member] : MathComponents<T>::members) Mix(std::bit_cast<uint32_t>(value.*member));
    } else if constexpr (ReferenceValue<T>) {
        // As written: the target's content id, nothing for none.
        const auto* target = value.Get();
        Mix(target ? std::string_view(target->ContentId()) : std::string_view());
    } else if constexpr (ListValue<T> || ArrayValue<T>) {
        Mix(value.size());
        for (const auto& element : value) Add(static_cast<const typename T::value_type&>(element));
    } else {
        // Reflect is one non-const member for reading and writing; this visitor only reads.
        const_cast<T&>(value).Reflect(*this);
    }
}

}  // namespace detail

// A 64-bit digest of what ToJson(value) would write: equal records give equal digests, so a caller
// can tell a changed record from an unchanged one at a fraction of the cost of writing it.
template <Serializable T>
uint64_t FieldDigest(const T& value) {
    detail::Digest digest;
    digest.Add(value);
    return digest.state;
}

}  // namespace engine
