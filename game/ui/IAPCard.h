#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/ResourceType.h"
#include "game/ui/IAPManager.h"

// One product card of the shop: title, contents, the store's price, a buy button and, for a timed
// offer, its time left.
class IAPCard : public engine::MonoBehaviour {
public:
    struct RewardInfo {
        ResourceType ressourcesToReceive = ResourceType::money;
        engine::Handle<engine::Text> ressourcesText;
        engine::Handle<engine::Image> resourceImage;
        template <class V>
        void Reflect(V& v) {
            v("ressourcesToReceive", ressourcesToReceive);
            v("ressourcesText", ressourcesText);
            v("resourceImage", resourceImage);
        }
    };

    engine::Handle<engine::Button> cardButton;
    engine::Handle<engine::Text> Title, Price;
    std::vector<RewardInfo> rewardInfos;
    engine::Handle<engine::Text> timer;
    IAPManager::IAP_Type type = IAPManager::IAP_Type::smallBundle;

    template <class V>
    void Reflect(V& v) {
        v("cardButton", cardButton);
        v("Title", Title);
        v("Price", Price);
        v("rewardInfos", rewardInfos);
        v("timer", timer);
        v("type", type);
    }

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void Buy();
    void OnItemPurchase(IAPManager::IAP_Type purchased);
    // The contents and the price, as the card shows them when it starts and whenever the shop opens.
    void SetUp();
    // A store price as a decimal number in its shortest text, a blank and the currency code.
    static std::string PriceText(double price, const std::string& currency);

private:
    static bool IsXpPerk(IAPManager::IAP_Type t) {
        return t == IAPManager::IAP_Type::doubleXP || t == IAPManager::IAP_Type::keepXP;
    }
    bool listening = false;
};
