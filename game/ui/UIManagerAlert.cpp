/*
 * Opens and closes the player upgrade menu and keeps the upgrade alert badge in step with the
 * stored meat. Closing the menu works the badge out again and then saves. The badge check takes
 * the player data and the wallet's resources and hands both to a static test that depends on its
 * arguments alone.
 */
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/ui/PlayerUpgradeManager.h"
#include "game/ui/UIManager.h"
#include "game/world/TutorialManager.h"

void UIManager::ActivatePlayerUpgrade(bool activeSelf) {
    MenuStep(UpgradeShop, activeSelf);
    if (const TutorialManager* tuto = TutorialManager::Instance())
        if (engine::GameObject* hand = tuto->TutoUpgradeButton.Get(); hand && hand->activeSelf()) hand->SetActive(false);
    if (engine::GameObject* menu = UpgradeShop.Get())
        if (PlayerUpgradeManager* rows = menu->GetComponent<PlayerUpgradeManager>()) rows->UpdateData();
    // Opening stops here, so the badge keeps its old state while the menu is up.
    if (activeSelf) return;
    CheckIfUpgradesAvailable();
    Save();
}

bool UIManager::AnyUpgradeAffordable(const PlayerData& data, float meat) {
    // Meat against every price, whatever the upgrade is paid in, as the badge has always done.
    bool any = false;
    // A price equal to the meat counts: with 50 meat, 50 is affordable and 51 is not.
    data.playerData.ForEach([&](const UpgradeProperty& p) {
        if (!any && p.upgradeCost() <= meat) any = true;
    });
    return any;
}

void UIManager::CheckIfUpgradesAvailable() {
    const ResourcesManager* wallet = ResourcesManager::Instance();
    const RessourcesData* resources = wallet ? wallet->data.Get() : nullptr;
    const PlayerData* data = playerData.Get();
    // A missing wallet or player data turns the badge off.
    const bool on = data && resources && AnyUpgradeAffordable(*data, resources->AvailableAmount(ResourceType::meat));
    // Before the first upgrade the tutorial's hand joins the badge; it is never hidden here.
    if (on && !Prefs().HasKey("TutoUpgrade"))
        if (const TutorialManager* tuto = TutorialManager::Instance())
            if (engine::GameObject* hand = tuto->TutoUpgradeButton.Get()) hand->SetActive(true);
    if (engine::GameObject* badge = AlertButton.Get()) badge->SetActive(on);
}
