/*
 * Runs the shop menu: it shows one of two tabs, refreshes cards and stock labels, and hides the XP
 * section once both XP perks are owned. UpdateData is the full refresh and starts with
 * SwitchPanel, which also rebinds the tab buttons. Those buttons call SwitchPanel directly with
 * feedback on, so a tap changes the tab without refreshing the stocks. A purchase event leads to
 * the same XP check that ends UpdateData.
 */
#include "game/ui/IAPPanelManager.h"

#include "engine/core/Transform.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/ExchangeCard.h"
#include "game/ui/IAPCard.h"
#include "game/ui/UIManager.h"

namespace {

// Prefers the button's target graphic and falls back to an Image on the button itself; with
// neither, the tab keeps its colour.
void Tint(engine::Button* tab, const engine::Color& colour) {
    if (!tab) return;
    engine::Graphic* g = tab->targetGraphic.Get();
    if (!g) g = tab->GetComponent<engine::Image>();
    if (g) g->color = colour;
}

void Show(const engine::Handle<engine::GameObject>& obj, bool shown) {
    if (engine::GameObject* go = obj.Get()) go->SetActive(shown);
}

void SetUpCards(const std::vector<engine::Handle<ExchangeCard>>& cards) {
    for (const auto& card : cards)
        if (ExchangeCard* c = card.Get()) c->SetUpData();
}

// A missing label, wallet or wallet data leaves the old text in place instead of showing zero.
void Stock(const engine::Handle<engine::Text>& label, const ResourcesManager* wallet, ResourceType kind) {
    engine::Text* t = label.Get();
    if (t && wallet && wallet->data) t->SetText(UIManager::ConvertValue(wallet->data->AvailableAmount(kind), "F2", "F0"));
}

}  // namespace

void IAPPanelManager::OnEnable() {
    // The flag keeps a second enable from subscribing again, which would handle each purchase
    // twice.
    if (listening) return;
    listening = true;
    IAPManager::OnItemPurchased.Subscribe(this, &IAPPanelManager::OnItemPurchased);
}

void IAPPanelManager::OnItemPurchased(IAPManager::IAP_Type type) {
    if (type == IAPManager::IAP_Type::doubleXP || type == IAPManager::IAP_Type::keepXP) HideXpSectionWhenBothBought();
}

void IAPPanelManager::HideXpSectionWhenBothBought() {
    // Owning just one perk leaves the section as it is, and nothing here turns it back on.
    if (IAPManager::IsBought(IAPManager::IAP_Type::keepXP) && IAPManager::IsBought(IAPManager::IAP_Type::doubleXP))
        Show(XP_Section, false);
}

// Only the presence of a key counts, not its stored value, and the first colour found decides.
bool IAPPanelManager::FragmentTabUnlocked() {
    for (ResourceType kind : {ResourceType::purpleFragment, ResourceType::blueFragment, ResourceType::greenFragment,
                              ResourceType::redFragment})
        if (Prefs().HasKey(PrefKey("resourceUnlocked", ToString(kind)))) return true;
    return false;
}

void IAPPanelManager::UpdateData(IAPPanelType panel) {
    SwitchPanel(panel, false);
    if (IAPManager* shop = IAPManager::Instance()) shop->CheckMeatFloor();
    // The product cards show the contents just scaled to the player's progress.
    for (IAPCard* card : gameObject()->GetComponentsInChildren<IAPCard>(true)) card->SetUp();
    const ResourcesManager* wallet = ResourcesManager::Instance();
    Stock(stockMeat, wallet, ResourceType::meat);
    Stock(stockCrystal, wallet, ResourceType::crystal);
    Stock(stockClaws, wallet, ResourceType::claws);
    Stock(stockGems, wallet, ResourceType::gems);
    HideXpSectionWhenBothBought();
}

void IAPPanelManager::SwitchPanel(IAPPanelType panel, bool feedback) {
    if (feedback) {
        HapticManager::Haptic(HapticTypes::HeavyImpact);
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->menuSound);
    }
    engine::Button* mainTab = MainPanelButton.Get();
    engine::Button* fragmentTab = FragmentPanelButton.Get();
    // Listeners are added again at the end of each switch; without this clearing they would pile
    // up, and one tap would run the switch several times.
    if (mainTab) mainTab->onClick.RemoveAllListeners();
    if (fragmentTab) fragmentTab->onClick.RemoveAllListeners();

    const bool unlocked = FragmentTabUnlocked();
    if (fragmentTab) {
        engine::Transform* t = fragmentTab->transform();
        // The first child is displayed while the tab is locked and the second once it is unlocked;
        // the count checks allow a button with fewer children.
        if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(!unlocked);
        if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(unlocked);
        fragmentTab->interactable = unlocked;
    }
    if (panel == IAPPanelType::fragmentPanel) {
        Tint(fragmentTab, selectedColor);
        Tint(mainTab, unselectedColor);
        Show(FragmentPanel, true);
        Show(MainPanel, false);
        SetUpCards(exchangeFragmentsCards);
    } else {
        Tint(mainTab, selectedColor);
        // With the default colours an unselected tab is 0.6 grey when unlocked and 0.3 grey when
        // locked.
        Tint(fragmentTab, unlocked ? unselectedColor : lockColor);
        Show(MainPanel, true);
        Show(FragmentPanel, false);
        SetUpCards(exchangeCards);
    }
    // The listeners hold a handle rather than a raw pointer, so a click after the manager is gone
    // does nothing.
    const engine::Handle<IAPPanelManager> self(this);
    if (mainTab)
        mainTab->onClick.AddListener([self] {
            if (IAPPanelManager* m = self.Get()) m->SwitchPanel(IAPPanelType::mainPanel, true);
        });
    if (fragmentTab)
        fragmentTab->onClick.AddListener([self] {
            if (IAPPanelManager* m = self.Get()) m->SwitchPanel(IAPPanelType::fragmentPanel, true);
        });
}
