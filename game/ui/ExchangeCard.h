#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/ResourceType.h"

// A shop card that trades a price in one resource for an amount of another; gems and experience cards
// follow the player's progress.
class ExchangeCard : public engine::MonoBehaviour {
public:
    ResourceType ressourceToExchange = ResourceType::crystal, ressourceToRecieve = ResourceType::gems;
    int _ressourceToExchange = 0;     // the price
    float _ressourceToReceive = 0;    // recomputed for the scaled kinds
    engine::Handle<engine::Button> exchangeButton;
    engine::Handle<engine::Image> ressourceToExchangeImage;
    engine::Handle<engine::Text> ressourceToExchangeText, ressourceToRecieveText;

    template <class V>
    void Reflect(V& v) {
        v("ressourceToExchange", ressourceToExchange);
        v("ressourceToRecieve", ressourceToRecieve);
        v("_ressourceToExchange", _ressourceToExchange);
        v("_ressourceToReceive", _ressourceToReceive);
        v("exchangeButton", exchangeButton);
        v("ressourceToExchangeImage", ressourceToExchangeImage);
        v("ressourceToExchangeText", ressourceToExchangeText);
        v("ressourceToRecieveText", ressourceToRecieveText);
    }

    void Start() override;
    void OnEnable() override;
    void SetUpData();
    void Exchange();
    void ReceiveRessources();
    bool isFragment() const;

    // What a card of this kind and price gives at player level `level` (0-based), or `design` when
    // neither is scaled.
    static float ScaledAmount(ResourceType kind, int price, float design, int level);

private:
    static void Receive(ResourceType kind, float amount, bool fragment);
};
