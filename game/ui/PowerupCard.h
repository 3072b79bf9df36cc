#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/ResourceType.h"

// A permanent power-up card of the shop: each level bought for a fixed price adds valueMultiplier
// percent to experience, damage or resources from kills, for good.
class PowerupCard : public engine::MonoBehaviour {
public:
    enum class PowerUpType : int32_t { xp = 0, damage = 1, ressources = 2 };

    struct RessourcesRequiere {
        ResourceType ressourceType = ResourceType::crystal;
        float amount = 0;
        template <class V>
        void Reflect(V& v) {
            v("ressourceType", ressourceType);
            v("amount", amount);
        }
    };

    PowerUpType type = PowerUpType::xp;
    RessourcesRequiere ressourcesRequiere;
    int maxLevel = 10;
    int valueMultiplier = 5;
    engine::Handle<engine::Button> upgradeButton;
    engine::Handle<engine::Text> Title;
    engine::Handle<engine::Text> LevelText;
    engine::Handle<engine::Image> currencyIcon;
    int level = 0;
    int currentValue = 0;

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("ressourcesRequiere", ressourcesRequiere);
        v("maxLevel", maxLevel);
        v("valueMultiplier", valueMultiplier);
        v("upgradeButton", upgradeButton);
        v("Title", Title);
        v("LevelText", LevelText);
        v("currencyIcon", currencyIcon);
        v("level", level);
        v("currentValue", currentValue);
    }

    void Start() override;

    void UpdateData();
    void Upgrade();

    static std::string_view ToString(PowerUpType type);
    // The title's localization key of a type.
    static std::string_view TitleKey(PowerUpType type);

private:
    // The bounce is over: the level rises only when the price could still be taken.
    void Upgraded();
    int Price() const;
};
