#pragma once
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/serialization/Traits.h"

namespace engine {

namespace detail {

// Gathers the addresses of a record's fields, in declared order, to walk a second record in step.
struct FieldAddressCollector {
    std::vector<std::pair<const void*, const std::type_info*>>& fields;
    template <class M>
    void operator()(std::string_view, M& member) {
        fields.emplace_back(&member, &typeid(M));
    }
};

void ReportReflectMismatch(const std::type_info& record);

template <class T>
void Copy(const T& from, T& to);

template <class T>
struct FieldCopier {
    const std::vector<std::pair<const void*, const std::type_info*>>& source;
    std::size_t next = 0;
    bool ok = true;
    template <class M>
    void operator()(std::string_view, M& member) {
        if (!ok) return;
        if (next >= source.size() || *source[next].second != typeid(M)) {
            ok = false;
            ReportReflectMismatch(typeid(T));
            return;
        }
        Copy(*static_cast<const M*>(source[next++].first), member);
    }
};

template <class T>
void Copy(const T& from, T& to) {
    if constexpr (ListValue<T> && !std::is_same_v<T, std::vector<bool>>) {
        // Elements that exist on both sides are copied in place, like a read would.
        while (to.size() > from.size()) to.pop_back();
        to.reserve(from.size());
        while (to.size() < from.size()) to.emplace_back();
        for (std::size_t i = 0; i < from.size(); ++i) Copy(from[i], to[i]);
    } else if constexpr (ArrayValue<T>) {
        for (std::size_t i = 0; i < from.size(); ++i) Copy(from[i], to[i]);
    } else if constexpr (Reflected<T> && !CustomJson<T>) {
        std::vector<std::pair<const void*, const std::type_info*>> fields;
        FieldAddressCollector collector{fields};
        const_cast<T&>(from).Reflect(collector);
        FieldCopier<T> copier{fields};
        to.Reflect(copier);
    } else {
        to = from;
    }
}

}  // namespace detail

// Copies every declared field of `from` into `to`, in place: nested records and list elements keep
// their addresses (a list still grows or shrinks to the source's length). Undeclared state is untouched.
template <Reflected T>
void CopyFields(const T& from, T& to) {
    if (&from == &to) return;
    detail::Copy(from, to);
}

}  // namespace engine
