/*
 * Declares the world exchanger's menu and its offer rows. The menu owns the list of offers and
 * pushes each one into a row's fields; the row draws them, trades on a press and reports back
 * through its handle to the menu. Both sides refer to each other by engine::Handle and check it
 * before use.
 */
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/ResourceType.h"
#include "game/ui/ExchangerResource.h"

// Declared ahead because the row holds a handle to the menu while the menu holds handles to rows.
class ExchangerManager;

// One offer row of the world exchanger.
class ExchangerPropertyPanel : public engine::MonoBehaviour {
public:
    // These four values are overwritten from the offer list at each menu refresh, so a change made
    // only here does not last.
    ResourceType ressourceToExchange = ResourceType::money, ressourceToRecieve = ResourceType::gems;
    int _ressourceToExchange = 0, _ressourceToReceive = 0;
    // May be empty: the trade still runs, but nothing redraws the stocks and the rows afterwards.
    engine::Handle<ExchangerManager> exchangerManager;
    engine::Handle<engine::Button> exchangeButton;
    engine::Handle<engine::Image> ressourceToExchangeImage, ressourceToRecieveImage;
    engine::Handle<engine::Text> ressourceToExchangeText, ressourceToRecieveText;
    engine::Handle<engine::ParticleSystem> FX;

    // Hands the fields to a visitor by name; a new field stays unknown to visitors until it is
    // added here.
    template <class V>
    void Reflect(V& v) {
        v("ressourceToExchange", ressourceToExchange);
        v("ressourceToRecieve", ressourceToRecieve);
        v("_ressourceToExchange", _ressourceToExchange);
        v("_ressourceToReceive", _ressourceToReceive);
        v("exchangerManager", exchangerManager);
        v("exchangeButton", exchangeButton);
        v("ressourceToExchangeImage", ressourceToExchangeImage);
        v("ressourceToRecieveImage", ressourceToRecieveImage);
        v("ressourceToExchangeText", ressourceToExchangeText);
        v("ressourceToRecieveText", ressourceToRecieveText);
        v("FX", FX);
    }

    // A factor on the button's current scale: a button at 1.0 is bounced to 0.9.
    static constexpr float bounceScale = 0.9f;
    static constexpr float bounceTime = 0.05f;

    void Start() override;
    void SetUpData();
    void Exchange();

private:
    // The trade itself: the output only once the input was taken.
    void Trade();
};

// The world exchanger menu: the stocks and one row per offer of the pad that opened it.
class ExchangerManager : public engine::MonoBehaviour {
public:
    // Its size limits how many offers can be shown; offers beyond it are only logged.
    std::vector<engine::Handle<ExchangerPropertyPanel>> property;
    engine::Handle<engine::Text> stockMeat, stockCrystal, stockClaws;
    // Matched to `property` by index; CloseMenu also hands it back to the hub.
    std::vector<ExchangerResource> exchangerToActivate;
    engine::Handle<engine::Button> CloseButton;

    template <class V>
    void Reflect(V& v) {
        v("property", property);
        v("stockMeat", stockMeat);
        v("stockCrystal", stockCrystal);
        v("stockClaws", stockClaws);
        v("exchangerToActivate", exchangerToActivate);
        v("CloseButton", CloseButton);
    }

    void Start() override;
    void UpdateData();
    void CloseMenu();
};
