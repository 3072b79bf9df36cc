#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/serialization/JsonReader.h"
#include "engine/serialization/JsonWriter.h"

namespace engine {

struct FieldOps;

namespace detail {
struct RawField {
    void* ptr = nullptr;
    const FieldOps* ops = nullptr;
};
using RawFieldCallback = std::function<void(std::string_view, RawField)>;
}  // namespace detail

// What can be done to a field of one type, without knowing the type. One constant table per type.
struct FieldOps {
    FieldKind kind = FieldKind::None;
    const std::type_info* type = nullptr;
    void (*write)(const void*, Json&) = nullptr;
    bool (*read)(void*, const Json&, ReadContext&) = nullptr;                     // all or nothing
    void (*forEachField)(void*, const detail::RawFieldCallback&) = nullptr;      // records
    std::size_t (*size)(const void*) = nullptr;                                   // lists and arrays
    detail::RawField (*element)(void*, std::size_t) = nullptr;                    // lists and arrays
    bool (*resize)(void*, std::size_t) = nullptr;                                 // lists
    const FieldOps* elementOps = nullptr;                                         // lists and arrays
    Object* (*target)(const void*) = nullptr;                                     // references
    bool (*setTarget)(void*, Object*) = nullptr;                                  // references
    const std::type_info* targetType = nullptr;                                   // references
};

namespace detail {

template <class T>
const FieldOps& OpsOf();

template <class T>
RawField RawOf(T& value) {
    return {static_cast<void*>(&value), &OpsOf<T>()};
}

template <class F>
struct RawFieldVisitor {
    F& f;
    template <class M>
    void operator()(std::string_view name, M& member) {
        f(name, RawOf(member));
    }
};

template <class T>
FieldOps MakeOps() {
    FieldOps ops;
    ops.kind = KindOf<T>();
    ops.type = &typeid(T);
    ops.write = [](const void* p, Json& out) { Write(*static_cast<const T*>(p), out); };
    ops.read = [](void* p, const Json& in, ReadContext& ctx) {
        T& value = *static_cast<T*>(p);
        ctx.Begin();
        return Read(in, value, ctx, Pass::Check) && Read(in, value, ctx, Pass::Apply);
    };
    if constexpr (KindOf<T>() == FieldKind::Record) {
        ops.forEachField = [](void* p, const RawFieldCallback& f) {
            RawFieldVisitor<const RawFieldCallback> visitor{f};
            static_cast<T*>(p)->Reflect(visitor);
        };
    } else if constexpr (ListValue<T> || ArrayValue<T>) {
        using E = typename T::value_type;
        ops.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        ops.elementOps = &OpsOf<E>();
        if constexpr (!std::is_same_v<T, std::vector<bool>>) {
            // vector<bool> packs its bits: its elements have no address to hand out.
            ops.element = [](void* p, std::size_t i) {
                T& list = *static_cast<T*>(p);
                return i < list.size() ? RawOf(list[i]) : RawField{};
            };
        }
        if constexpr (ListValue<T>) {
            ops.resize = [](void* p, std::size_t n) {
                T& list = *static_cast<T*>(p);
                while (list.size() > n) list.pop_back();
                while (list.size() < n) list.emplace_back();
                return true;
            };
        }
    } else if constexpr (ReferenceValue<T>) {
        using Target = std::remove_cvref_t<decltype(*std::declval<T>().Get())>;
        ops.targetType = &typeid(Target);
        ops.target = [](const void* p) -> Object* { return static_cast<const T*>(p)->Get(); };
        ops.setTarget = [](void* p, Object* object) {
            Target* const target = object ? dynamic_cast<Target*>(object) : nullptr;
            if (object && !target) return false;
            *static_cast<T*>(p) = T(target);
            return true;
        };
    }
    return ops;
}

template <class T>
const FieldOps& OpsOf() {
    static const FieldOps ops = MakeOps<T>();
    return ops;
}

}  // namespace detail

// A read-only view of one field of a record. Like a pointer, it is valid while the field is.
class ConstFieldRef {
public:
    ConstFieldRef() = default;

    explicit operator bool() const { return ptr != nullptr; }
    FieldKind Kind() const { return ops ? ops->kind : FieldKind::None; }
    const std::type_info& Type() const { return ops ? *ops->type : typeid(void); }

    // The field as a U when it is exactly a U, else null.
    template <class U>
    const U* As() const {
        return ops && *ops->type == typeid(U) ? static_cast<const U*>(ptr) : nullptr;
    }
    const bool* AsBool() const { return As<bool>(); }
    const int* AsInt() const { return As<int>(); }
    const float* AsFloat() const { return As<float>(); }
    const double* AsDouble() const { return As<double>(); }
    const std::string* AsString() const { return As<std::string>(); }
    const Vector2* AsVector2() const { return As<Vector2>(); }
    const Vector3* AsVector3() const { return As<Vector3>(); }
    const Vector4* AsVector4() const { return As<Vector4>(); }
    const Quaternion* AsQuaternion() const { return As<Quaternion>(); }
    const Color* AsColor() const { return As<Color>(); }

    Json ToJson() const {
        Json out;
        if (ops) ops->write(ptr, out);
        return out;
    }

    // Lists and arrays.
    std::size_t Size() const { return ops && ops->size ? ops->size(ptr) : 0; }
    FieldKind ElementKind() const { return ops && ops->elementOps ? ops->elementOps->kind : FieldKind::None; }
    ConstFieldRef Element(std::size_t i) const { return ops && ops->element ? ConstFieldRef(ops->element(ptr, i)) : ConstFieldRef(); }

    // References: the live target (null when absent) and the type a target must have.
    Object* Target() const { return ops && ops->target ? ops->target(ptr) : nullptr; }
    const std::type_info* TargetType() const { return ops ? ops->targetType : nullptr; }

    // Records: f(name, ConstFieldRef) for each field in declared order.
    template <class F>
    void ForEachField(F&& f) const {
        if (!ops || !ops->forEachField) return;
        ops->forEachField(ptr, [&f](std::string_view name, detail::RawField field) { f(name, ConstFieldRef(field)); });
    }

protected:
    explicit ConstFieldRef(detail::RawField field) : ptr(field.ptr), ops(field.ops) {}
    void* ptr = nullptr;
    const FieldOps* ops = nullptr;

    template <class T>
    friend ConstFieldRef MakeConstFieldRef(const T&);
};

// A view of one field that can change it.
class FieldRef : public ConstFieldRef {
public:
    FieldRef() = default;
    explicit FieldRef(detail::RawField field) : ConstFieldRef(field) {}

    template <class U>
    U* As() const {
        return const_cast<U*>(ConstFieldRef::As<U>());
    }
    bool* AsBool() const { return As<bool>(); }
    int* AsInt() const { return As<int>(); }
    float* AsFloat() const { return As<float>(); }
    double* AsDouble() const { return As<double>(); }
    std::string* AsString() const { return As<std::string>(); }
    Vector2* AsVector2() const { return As<Vector2>(); }
    Vector3* AsVector3() const { return As<Vector3>(); }
    Vector4* AsVector4() const { return As<Vector4>(); }
    Quaternion* AsQuaternion() const { return As<Quaternion>(); }
    Color* AsColor() const { return As<Color>(); }

    // Overwrites the field from a value, with the rules of FromJsonOverwrite.
    bool FromJson(const Json& in, ReadContext& ctx) const {
        if (!ops) return ctx.Fail("no field");
        return ops->read(ptr, in, ctx);
    }

    FieldRef Element(std::size_t i) const { return ops && ops->element ? FieldRef(ops->element(ptr, i)) : FieldRef(); }
    // Lists only; new elements are default-constructed. Element refs taken before are invalid after.
    bool Resize(std::size_t n) const { return ops && ops->resize && ops->resize(ptr, n); }

    // References: false when the object is not of the target type. Null clears.
    bool SetTarget(Object* object) const { return ops && ops->setTarget && ops->setTarget(ptr, object); }

    template <class F>
    void ForEachField(F&& f) const {
        if (!ops || !ops->forEachField) return;
        ops->forEachField(ptr, [&f](std::string_view name, detail::RawField field) { f(name, FieldRef(field)); });
    }
};

template <class T>
FieldRef MakeFieldRef(T& value) {
    return FieldRef(detail::RawOf(value));
}

template <class T>
ConstFieldRef MakeConstFieldRef(const T& value) {
    return ConstFieldRef(detail::RawOf(const_cast<T&>(value)));
}

namespace detail {
template <class F>
struct FieldRefVisitor {
    F& f;
    template <class M>
    void operator()(std::string_view name, M& member) {
        f(name, FieldRef(RawOf(member)));
    }
};
template <class F>
struct ConstFieldRefVisitor {
    F& f;
    template <class M>
    void operator()(std::string_view name, M& member) {
        f(name, MakeConstFieldRef(static_cast<const M&>(member)));
    }
};
}  // namespace detail

// f(name, FieldRef) for each field of a record, in declared order.
template <Reflected T, class F>
void ForEachField(T& record, F&& f) {
    detail::FieldRefVisitor<std::remove_reference_t<F>> visitor{f};
    record.Reflect(visitor);
}

// f(name, ConstFieldRef) for each field of a record, in declared order.
template <Reflected T, class F>
void ForEachField(const T& record, F&& f) {
    detail::ConstFieldRefVisitor<std::remove_reference_t<F>> visitor{f};
    const_cast<T&>(record).Reflect(visitor);
}

}  // namespace engine
