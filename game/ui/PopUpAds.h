/*
 * Holds the widgets of one reusable ad offer and the methods that fill and answer it. SetUpAds
 * chooses between two rows, an amount with an icon or a title with a picture, and binds both
 * buttons. The offer itself lives only in the button handlers, not in a field.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/state/ResourceType.h"
#include "engine/ui/Graphic.h"
#include "game/state/Refs.h"
#include "game/ui/AdsManager.h"

// The ad offer pop-up: what the ad gives, a watch-ad button and a pay-with-a-ticket button.
class PopUpAds : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Button> m_RVButton, ButtonSkipIt;
    engine::Handle<engine::Text> amountSkipIt;
    // This holder, amountText and ressourceIcon form the amount row, used for resource rewards.
    engine::Handle<engine::GameObject> RessourcesHolder;
    engine::Handle<engine::Text> amountText;
    engine::Handle<engine::Image> ressourceIcon;
    // This holder, titleT and iconT form the title row, used for boosts and skips.
    engine::Handle<engine::GameObject> TextHolder;
    engine::Handle<engine::Text> titleT;
    engine::Handle<engine::Image> iconT;
    // Pictures for the title row; resource icons come from the wallet's data instead.
    SpriteRef SkipSprite, BoosterSprite, PowerUpDamageSprite, PowerUpXPSprite, PowerUpRessourcesSprite;

    template <class V>
    void Reflect(V& v) {
        v("m_RVButton", m_RVButton);
        v("ButtonSkipIt", ButtonSkipIt);
        v("amountSkipIt", amountSkipIt);
        v("RessourcesHolder", RessourcesHolder);
        v("amountText", amountText);
        v("ressourceIcon", ressourceIcon);
        v("TextHolder", TextHolder);
        v("titleT", titleT);
        v("iconT", iconT);
        v("SkipSprite", SkipSprite);
        v("BoosterSprite", BoosterSprite);
        v("PowerUpDamageSprite", PowerUpDamageSprite);
        v("PowerUpXPSprite", PowerUpXPSprite);
        v("PowerUpRessourcesSprite", PowerUpRessourcesSprite);
    }

    using AdsType = AdsManager::AdsType;

    void SetUpAds(AdsType type, AdsManager::Completion onCompleted);
    void ShowRv(AdsType type, AdsManager::Completion onCompleted, bool validate);
    void SkipIt(AdsType type, AdsManager::Completion onCompleted, bool validate);
    // Only a true status has an effect: it disables the watch button until the next setup.
    void RecieveReward(bool status);
    void OnDisable() override;

private:
    void RemoveListeners();
    void ShowResource(ResourceType type, const std::string& amount);
    void ShowTitle(const SpriteRef& picture, const char* key);
};
