#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/ui/IAPManager.h"
#include "library/core/MonoSingleton.h"

class ExchangeCard;

// The shop menu: its main tab (product cards and exchanges) and its fragment tab (fragment exchanges,
// open once a fragment was found), with the player's stocks on top.
class IAPPanelManager : public TolvaneLibrary::Core::MonoSingleton<IAPPanelManager> {
public:
    enum class IAPPanelType : int32_t { mainPanel = 0, fragmentPanel = 1 };

    std::vector<engine::Handle<ExchangeCard>> exchangeCards;
    std::vector<engine::Handle<ExchangeCard>> exchangeFragmentsCards;
    engine::Handle<engine::Text> stockMeat, stockCrystal, stockClaws, stockGems;
    engine::Handle<engine::GameObject> MainPanel, FragmentPanel, XP_Section;
    engine::Handle<engine::Button> MainPanelButton, FragmentPanelButton;
    engine::Color selectedColor{1, 1, 1, 1};
    engine::Color unselectedColor{0.6f, 0.6f, 0.6f, 1};
    engine::Color lockColor{0.3f, 0.3f, 0.3f, 1};

    template <class V>
    void Reflect(V& v) {
        v("exchangeCards", exchangeCards);
        v("exchangeFragmentsCards", exchangeFragmentsCards);
        v("stockMeat", stockMeat);
        v("stockCrystal", stockCrystal);
        v("stockClaws", stockClaws);
        v("stockGems", stockGems);
        v("MainPanel", MainPanel);
        v("FragmentPanel", FragmentPanel);
        v("XP_Section", XP_Section);
        v("MainPanelButton", MainPanelButton);
        v("FragmentPanelButton", FragmentPanelButton);
        v("selectedColor", selectedColor);
        v("unselectedColor", unselectedColor);
        v("lockColor", lockColor);
    }

    void OnEnable() override;

    // Fills the menu on `panel`: tab, scaled contents, stocks and the XP perks' section.
    void UpdateData(IAPPanelType panel);
    void SwitchPanel(IAPPanelType panel, bool feedback);
    // A fragment of any colour has been found.
    static bool FragmentTabUnlocked();

private:
    void OnItemPurchased(IAPManager::IAP_Type type);
    void HideXpSectionWhenBothBought();
    bool listening = false;
};
