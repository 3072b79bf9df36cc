/*
 * Sells levels of a lasting bonus, keeping the level and the summed percentage in the preferences
 * under keys made from the card's type. UpdateData reloads both and redraws the card. Upgrade
 * checks the cap and the price, then starts a bounce; the wallet is charged only in Upgraded, once
 * the bounce ends or at once when there is nothing to bounce. Cards of one type share the saved
 * values, so they are read afresh before a purchase.
 */
#include "game/ui/PowerupCard.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/FarmMarketKit.h"
#include "game/ui/IAPPanelManager.h"
#include "game/ui/PopUpIAP.h"
#include "game/ui/UIManager.h"
#include "library/core/TolvaneTools.h"

using market_kit::SetText;
using market_kit::T;
using TolvaneLibrary::Core::TolvaneTools;

namespace {

constexpr float bounceScale = 1.1f;
constexpr float bounceHalf = 0.1f;

// The type's text is part of the saved key: changing a string in ToString would lose sight of the
// levels already bought.
std::string LevelKey(PowerupCard::PowerUpType type) { return PrefKey("PowerUpLevel", PowerupCard::ToString(type)); }
std::string ValueKey(PowerupCard::PowerUpType type) { return PrefKey("PowerUpValue", PowerupCard::ToString(type)); }

}  // namespace

std::string_view PowerupCard::ToString(PowerUpType type) {
    switch (type) {
        case PowerUpType::xp: return "xp";
        case PowerUpType::damage: return "damage";
        case PowerUpType::ressources: return "ressources";
    }
    // Reached only by a value outside the enum, which then counts as xp.
    return "xp";
}

std::string_view PowerupCard::TitleKey(PowerUpType type) {
    switch (type) {
        case PowerUpType::xp: return "IAP_SHOP_21";
        case PowerUpType::damage: return "IAP_SHOP_22";
        case PowerUpType::ressources: return "IAP_SHOP_23";
    }
    return "IAP_SHOP_21";
}

int PowerupCard::Price() const { return engine::Math::RoundToInt(ressourcesRequiere.amount); }

void PowerupCard::Start() {
    if (engine::Button* button = upgradeButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, &PowerupCard::Upgrade);
    }
    UpdateData();
}

void PowerupCard::UpdateData() {
    level = Prefs().GetInt(LevelKey(type), 0);
    currentValue = Prefs().GetInt(ValueKey(type), 0);
    if (engine::Image* icon = currencyIcon.Get()) icon->sprite = market_kit::IconOf(ressourcesRequiere.ressourceType);
    SetText(LevelText, T("LEVEL") + " " + std::to_string(level) + "/" + std::to_string(maxLevel));
    // With currentValue 15 and valueMultiplier 5 the title ends in 15% (5%), the bracket being
    // what the next level adds; at maxLevel the bracket is left out.
    std::string title = T(TitleKey(type)) + " " + std::to_string(currentValue);
    if (level < maxLevel)
        title += "%<color=#FFB600> (" + std::to_string(valueMultiplier) + "%)</color>";
    else
        title += "%";
    SetText(Title, title);
}

void PowerupCard::Upgrade() {
    if (level >= maxLevel) return;
    if (!market_kit::Available(ressourcesRequiere.ressourceType, Price())) {
        if (UIManager* hub = UIManager::Instance()) hub->ActivatePopUpIAP(true, PopUpIAP::PopUpIAPType::crystals);
        return;
    }
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->buySound);
    engine::Button* button = upgradeButton.Get();
    engine::Transform* bounced = button ? button->transform()->parent() : nullptr;
    if (!bounced) {
        Upgraded();
        return;
    }
    // Blocks a second press during the bounce. Upgraded turns the button back on before anything
    // else, so a failed payment does not leave it dead.
    button->interactable = false;
    // The callback holds a handle instead of the bare pointer: if the card is destroyed during the
    // bounce, Upgraded is skipped and nothing is charged.
    TolvaneTools::Bounce(bounced, bounced->localScale() * bounceScale, bounceHalf, bounceHalf, 0, {},
                         [self = engine::Handle<PowerupCard>(this)] {
                             if (PowerupCard* card = self.Get()) card->Upgraded();
                         });
}

void PowerupCard::Upgraded() {
    if (engine::Button* button = upgradeButton.Get()) button->interactable = true;
    UpdateData();  // another card of the same kind may have bought a level meanwhile
    ResourcesManager* wallet = ResourcesManager::Instance();
    // Spending stands last in the condition, so a card at its cap takes no money.
    if (level >= maxLevel || !wallet || !wallet->SpendRessources({{ressourcesRequiere.ressourceType, Price()}})) {
        engine::Log::Warning("PowerupCard: the price could not be taken, the level stays " + std::to_string(level));
        return;
    }
    level += 1;
    // Adds to the stored sum rather than computing level times multiplier, so a later change of
    // valueMultiplier leaves the percentages already bought as they are.
    currentValue += valueMultiplier;
    Prefs().SetInt(LevelKey(type), level);
    Prefs().SetInt(ValueKey(type), currentValue);
    Prefs().Save();
    UpdateData();
    if (IAPPanelManager* shop = IAPPanelManager::Instance()) shop->UpdateData(IAPPanelManager::IAPPanelType::mainPanel);
    // The new damage counts for the weapon already in hand.
    if (type == PowerUpType::damage) {
        WeaponManager* weapons = WeaponManager::Instance();
        const GameManager* hub = GameManager::Instance();
        if (weapons && hub)
            if (Weapon* equipped = hub->LoadEquipedWeapon()) weapons->ChangeAndSetUpWeapon(equipped);
    }
}
