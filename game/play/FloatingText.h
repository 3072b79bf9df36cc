#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "game/play/Pool.h"

// The small number that floats up from a hit, a heal, experience or a reward: a pooled world-space
// label that rises and goes back to its pool when its lifetime ends.
class FloatingText : public engine::MonoBehaviour, public PoolReset {
public:
    engine::Handle<engine::Text> damageText;
    std::string sign;  // put before the number, per template ("-", "+")
    engine::VertexGradient critColor;
    engine::Handle<engine::Image> iconMeat;
    engine::Handle<engine::Image> iconOther;
    float riseSpeed = 1.5f;  // metres per second

    template <class V>
    void Reflect(V& v) {
        v("damageText", damageText);
        v("sign", sign);
        v("critColor", critColor);
        v("iconMeat", iconMeat);
        v("iconOther", iconOther);
        v("riseSpeed", riseSpeed);
    }

    static constexpr float criticalScale = 1.5f;

    // A copy of the template `templateId` at `position`; null (with a log line) when there is no such
    // template. The caller sets its number with one of the three below.
    static FloatingText* Spawn(std::string_view templateId, const engine::Vector3& position);
    static FloatingText* Spawn(Pool::Id templateId, const engine::Vector3& position);

    void SetDamage(std::string_view amount, bool critic);
    // sign + amount + "xp".
    void SetXP(std::string_view amount);
    // Shows the meat icon, or the other icon with `sprite`.
    void SetIcon(std::string_view sprite, bool isMeat);

    void Update() override;
    void ResetFromTemplate(const engine::Component& templateComponent) override;

private:
    void SetLabel(std::string_view amount, std::string_view suffix);

    std::string labelBuffer;  // reused from one spawn to the next
};
