/*
 * Spawns pooled labels, fills them in and moves them upwards each frame. The caller gets a copy
 * from Spawn and then sets its text through SetDamage or SetXP, both of which end in SetLabel.
 * Changes made for one use, such as the critical gradient and a shown icon, are undone by
 * ResetFromTemplate when the copy is reused.
 */
#include "game/play/FloatingText.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

FloatingText* FloatingText::Spawn(std::string_view templateId, const engine::Vector3& position) {
    return Spawn(Pool::Current().Resolve(templateId), position);
}

FloatingText* FloatingText::Spawn(Pool::Id templateId, const engine::Vector3& position) {
    engine::GameObject* copy = Pool::Current().Spawn(templateId, position, engine::Math::Identity());
    if (!copy) return nullptr;
    auto* text = copy->GetComponent<FloatingText>();
    if (!text) {
        engine::Log::Error("FloatingText: the template \"" + copy->name() + "\" has no floating text");
        // The copy is already out of the pool, so it is handed back before null is returned.
        Pool::Return(copy);
    }
    return text;
}

// With sign "+", amount "25" and suffix "xp" the label reads "+25xp".
void FloatingText::SetLabel(std::string_view amount, std::string_view suffix) {
    engine::Text* label = damageText.Get();
    if (!label) return;
    // Built in place: the buffers are reused from one spawn to the next.
    labelBuffer.assign(sign);
    labelBuffer.append(amount);
    labelBuffer.append(suffix);
    label->SetText(labelBuffer);
}

void FloatingText::SetDamage(std::string_view amount, bool critic) {
    if (critic) {
        if (engine::Text* label = damageText.Get()) {
            label->enableVertexGradient = true;
            label->colorGradient = critColor;
        }
        // Multiplies the present scale, so 1 becomes 1.5 and a second critical call on the same
        // label would give 2.25.
        transform()->SetLocalScale(transform()->localScale() * criticalScale);
    }
    SetLabel(amount, {});
}

void FloatingText::SetXP(std::string_view amount) { SetLabel(amount, "xp"); }

void FloatingText::SetIcon(std::string_view sprite, bool isMeat) {
    // Neither branch hides the other icon; that is left to ResetFromTemplate.
    if (isMeat) {
        if (engine::Image* icon = iconMeat.Get()) icon->gameObject()->SetActive(true);
        return;
    }
    if (engine::Image* icon = iconOther.Get()) {
        icon->sprite.assign(sprite);
        icon->gameObject()->SetActive(true);
    }
}

void FloatingText::Update() {
    // At 1.5 metres per second a 0.02 second frame lifts it 0.03 metres.
    transform()->SetPosition(transform()->position() + engine::Vector3(0, riseSpeed * engine::Time::deltaTime(), 0));
}

void FloatingText::ResetFromTemplate(const engine::Component& templateComponent) {
    const auto& t = static_cast<const FloatingText&>(templateComponent);
    sign = t.sign;
    riseSpeed = t.riseSpeed;
    const engine::Text* theirLabel = t.damageText.Get();
    if (engine::Text* label = damageText.Get(); label && theirLabel) {
        label->enableVertexGradient = theirLabel->enableVertexGradient;
        label->colorGradient = theirLabel->colorGradient;
    }
    // The icons are hidden until used.
    for (const auto& icon : {iconMeat, iconOther})
        if (engine::Image* i = icon.Get()) i->gameObject()->SetActive(false);
}
