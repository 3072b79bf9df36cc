#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A fingerprint of the settings that shape a layout, fed field by field (a Reflect visitor), so the
// interface lays out again only when one of them changed.
struct LayoutHash {
    uint64_t value = 14695981039346656037ull;

    void Mix(uint64_t word) { value = (value ^ word) * 1099511628211ull; }
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) Mix(bytes[i]);
    }
    template <class T>
    void operator()(const char*, const T& field) {
        if constexpr (std::is_same_v<T, std::string>) {
            Mix(std::hash<std::string_view>{}(field));
        } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
            uint64_t word = 0;
            std::memcpy(&word, &field, sizeof field);
            Mix(word);
        } else if constexpr (requires(T& t, LayoutHash& h) { t.Reflect(h); }) {
            const_cast<T&>(field).Reflect(*this);
        } else {
            static_assert(std::is_trivially_copyable_v<T>);
            Add(&field, sizeof field);
        }
    }
    template <class T>
    void Fields(const T& widget) {
        const_cast<T&>(widget).Reflect(*this);
    }
};

// Base of every interface component: it tells its RectTransform while it is enabled, so the layout
// pass and the event system find the widgets of an object without searching its components.
// Overrides of OnEnable/OnDisable must call these.
class UiBehaviour : public MonoBehaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    RectTransform* rectTransform() const;

    // Called by the interface system once per frame, after the late callbacks (before drawing).
    virtual void UiLateUpdate(float /*unscaledDt*/) {}
    // Adds the settings of this widget that change where things are placed or what takes hits.
    virtual void HashLayoutInputs(LayoutHash& /*hash*/) const {}

    // Lays this widget's canvas out again (a layout setting of it changed).
    void SetLayoutDirty() const;

protected:
    // Setters of layout settings: a real change marks the canvas.
    template <class T>
    void Assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetLayoutDirty();
    }
};

}  // namespace engine
