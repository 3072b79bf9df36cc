/*
 * Builds a table of operations for one reflected record type, so code that holds only a Base
 * reference can write, read, copy or walk the record behind it. MakeRecordType fills the table
 * with lambdas that downcast to T first and then pass the typed record to the reflection
 * functions. On a mismatch the record is left alone: read reports through its ReadContext, the
 * others through ReportWrongRecord.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/serialization/CopyFields.h"
#include "engine/serialization/FieldRef.h"

namespace engine {

namespace detail {
void ReportWrongRecord(std::string_view typeName, const std::type_info& given);
}

// One record type behind a common base, for registries that know a type only by its name (components,
// assets). Every entry checks that the object handed in really is of this type when Base is polymorphic.
template <class Base>
struct RecordType {
    using FieldCallback = std::function<void(std::string_view, FieldRef)>;

    std::string name;
    const std::type_info* type = nullptr;
    std::function<std::unique_ptr<Base>()> make;  // empty for a type that cannot be default-constructed
    std::function<void(const Base&, Json&)> write;
    // Overwrites in place, all or nothing, as FromJsonOverwrite does.
    std::function<bool(Base&, const Json&, ReadContext&)> read;
    std::function<void(const Base&, Base&)> copy;
    std::function<void(Base&, const FieldCallback&)> forEachField;

    // Compares the exact dynamic type, so an object of a class derived from the record type gives
    // false here although Downcast accepts it. `type` must be set before the call.
    bool Is(const Base& object) const {
        if constexpr (std::is_polymorphic_v<Base>)
            return typeid(object) == *type;
        else
            return true;
    }
};

namespace detail {
// Null comes only from the polymorphic branch; the static_cast is unchecked, so there the caller
// must pass a real T. For a const object Base is deduced as const, which is why callers ask for
// const T.
template <class T, class Base>
T* Downcast(Base& object) {
    if constexpr (std::is_same_v<T, Base>)
        return &object;
    else if constexpr (std::is_polymorphic_v<Base>)
        return dynamic_cast<T*>(&object);
    else
        return static_cast<T*>(&object);
}
}  // namespace detail

template <Reflected T, class Base = T>
    requires std::is_base_of_v<Base, T>
RecordType<Base> MakeRecordType(std::string name) {
    RecordType<Base> type;
    type.name = std::move(name);
    type.type = &typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        type.make = []() -> std::unique_ptr<Base> { return std::make_unique<T>(); };
    // Each lambda owns a copy of the name, since a reference into the local `type` would dangle
    // after the return.
    type.write = [typeName = type.name](const Base& object, Json& out) {
        const T* record = detail::Downcast<const T>(object);
        if (!record) {
            detail::ReportWrongRecord(typeName, typeid(object));
            out = nullptr;
            return;
        }
        out = ToJsonValue(*record);
    };
    type.read = [typeName = type.name](Base& object, const Json& in, ReadContext& ctx) {
        T* record = detail::Downcast<T>(object);
        if (!record) {
            // Fail keeps the first error, so an old one from an earlier top-level read must be
            // cleared first.
            ctx.Begin();
            return ctx.Fail("the object is not a " + typeName);
        }
        return FromJsonOverwrite(in, *record, ctx);
    };
    type.copy = [typeName = type.name](const Base& from, Base& to) {
        const T* source = detail::Downcast<const T>(from);
        T* destination = detail::Downcast<T>(to);
        if (!source || !destination) {
            // Names the object that failed its cast; when both did, that is `from`.
            detail::ReportWrongRecord(typeName, typeid(source ? to : from));
            return;
        }
        CopyFields(*source, *destination);
    };
    type.forEachField = [typeName = type.name](Base& object, const typename RecordType<Base>::FieldCallback& f) {
        T* record = detail::Downcast<T>(object);
        if (!record) {
            detail::ReportWrongRecord(typeName, typeid(object));
            return;
        }
        ForEachField(*record, f);
    };
    return type;
}

}  // namespace engine
