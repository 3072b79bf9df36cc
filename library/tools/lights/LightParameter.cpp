/*
 * Cycles a light's colour, intensity and range through lists of values, with one template doing
 * the work for all three. Start finds the light and prepares the first pair and the clock of each
 * enabled quantity, and Update then advances each by one frame. A Cycle is a short-lived view
 * built for each call, and its progress lives in the LightParameter. A quantity that cannot be
 * cycled has its switch cleared, which makes Update pass it by.
 */
#include "library/tools/lights/LightParameter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "library/core/SceneBindings.h"

namespace TolvaneLibrary::Tools::Lights {

namespace {

using TolvaneLibrary::Core::ComponentProperty;

// One cycled quantity of the light: its switch, list, step time, clock, current pair and position.
template <class V>
struct Cycle {
    // These are references, so what Begin and Step change outlives the temporary. The member order
    // has to match the braces in the three builder functions below.
    bool& modify;
    std::vector<V>& list;
    float stepTime;
    float& clock;
    V& a;
    V& b;
    int& index;
    const ComponentProperty<V>& property;
    const char* oneMessage;
    const char* noneMessage;

    // Leaves index on B, so the next pair starts where this one ended: three entries give (0, 1),
    // (1, 2), (2, 0). The list must not be empty, since its size is the divisor.
    void TakePair() {
        const int n = static_cast<int>(list.size());
        if (index < 0 || index >= n) index = 0;  // a stale position from the scene data
        a = list[static_cast<size_t>(index)];
        index = (index + 1) % n;
        b = list[static_cast<size_t>(index)];
    }

    // A blend needs two values: one listed plus the light's own, or two listed. With fewer, an
    // error is logged and the switch is cleared.
    void Begin(engine::Component& light, bool selectedIsFirst, const std::string& lampName) {
        clock = stepTime;
        const size_t n = list.size();
        const char* error = nullptr;
        if (selectedIsFirst) {
            if (n >= 1) {
                // The light's own value becomes part of the list, so the cycle returns to it on
                // every round.
                list.insert(list.begin(), property.get(light));
                TakePair();
            } else {
                error = oneMessage;
            }
        } else if (n > 1) {
            property.set(light, list.front());
            TakePair();
        } else {
            error = n == 1 ? oneMessage : noneMessage;
        }
        if (error) {
            engine::Log::Error("Lampe (" + lampName + ") : " + error);
            modify = false;
        }
    }

    // Blends from A to B as the clock runs down; a step lasts its time plus one frame.
    void Step(engine::Component& light, float dt) {
        // The factor is 1 at the start of a step and 0 at its end: with a stepTime of 2 and 0.5
        // left it is 0.25, three quarters of the way to B. A stepTime of zero or less skips the
        // division and shows B at once.
        const float f = stepTime > 0 ? engine::Math::Clamp01(clock / stepTime) : 0.0f;
        property.set(light, Blend(f));
        // The clock may drop below zero here; the next frame then clamps the factor to 0 and shows
        // exactly B before the pair moves on.
        if (clock > 0) {
            clock -= dt;
        } else {
            TakePair();
            clock = stepTime;
        }
    }

    // The blend runs from b to a because the factor counts down: a = 2, b = 6 and f = 0.25 give 5.
    V Blend(float f) const {
        if constexpr (std::is_same_v<V, engine::Color>)
            return engine::Color::LerpUnclamped(b, a, f);
        else
            return b + (a - b) * f;
    }
};

}  // namespace

namespace {

Cycle<engine::Color> ColorCycle(LightParameter& p, const Core::LightBinding& binding) {
    return {p.modifyColor, p.colors, p.timeColor, p.countTimeColor, p.colorA, p.colorB, p.colorIndex, binding.color,
            "Une seule couleur est sélectionnée", "Aucune couleur sélectionnée"};
}

Cycle<float> IntensityCycle(LightParameter& p, const Core::LightBinding& binding) {
    return {p.modifyIntensity, p.intensities, p.timeIntensity, p.countTimeIntensity, p.intensityA, p.intensityB,
            p.intensityIndex, binding.intensity, "Une seule intensité est sélectionnée",
            "Aucune intensité sélectionnée"};
}

Cycle<float> RangeCycle(LightParameter& p, const Core::LightBinding& binding) {
    return {p.modifyRange, p.ranges, p.timeRange, p.countTimeRange, p.rangeA, p.rangeB, p.rangeIndex, binding.range,
            "Une seule range est sélectionnée", "Aucune range sélectionnée"};
}

}  // namespace

void LightParameter::Start() {
    const Core::LightBinding& binding = Core::Bindings().light;
    engine::Component* light = Core::Find(binding.find, gameObject());
    lightComponent = engine::Handle<engine::Component>(light);
    // All three properties must be bound even if just one is cycled. The error is logged only when
    // some cycle was asked for.
    if (!light || !binding.color.Bound() || !binding.intensity.Bound() || !binding.range.Bound()) {
        if (modifyColor || modifyIntensity || modifyRange)
            engine::Log::Error("Lampe (" + name() + ") : aucune lumière sur l'objet");
        modifyColor = modifyIntensity = modifyRange = false;
        return;
    }
    // Colour first, then intensity, then range; only the colour's position restarts.
    if (modifyColor) {
        colorIndex = 0;
        ColorCycle(*this, binding).Begin(*light, selectedIsFirst, name());
    }
    // These two positions are among the reflected fields, so a cycle can begin partway through its
    // list.
    if (modifyIntensity) IntensityCycle(*this, binding).Begin(*light, selectedIsFirst, name());
    if (modifyRange) RangeCycle(*this, binding).Begin(*light, selectedIsFirst, name());
}

void LightParameter::Update() {
    engine::Component* light = lightComponent.Get();
    if (!light) return;
    const Core::LightBinding& binding = Core::Bindings().light;
    const float dt = engine::Time::deltaTime();
    if (modifyColor) ColorCycle(*this, binding).Step(*light, dt);
    if (modifyIntensity) IntensityCycle(*this, binding).Step(*light, dt);
    if (modifyRange) RangeCycle(*this, binding).Step(*light, dt);
}

}  // namespace TolvaneLibrary::Tools::Lights
