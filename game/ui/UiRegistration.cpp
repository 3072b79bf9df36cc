#include "game/ui/UiRegistration.h"

#include "engine/content/Registry.h"
#include "game/ui/PlayerUpgradeManager.h"
#include "game/ui/ResourceObjectUI.h"
#include "game/ui/RessourcesButton.h"
#include "game/ui/ShopRessourcesPanel.h"
#include "game/ui/RatingPrompt.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiWidgets.h"

void RegisterMenuComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Register<UIManager>("UIManager");
    r.Register<ButtonPattern>("ButtonPattern");
    r.Register<BounceIn>("BounceIn");
    r.Register<ResourceObjectUI>("ResourceObjectUI");
    r.Register<RessourcesButton>("RessourcesButton");
    r.Register<ShopRessourcesPanel>("ShopRessourcesPanel");
    r.Register<RessourcesSlot>("RessourcesSlot");
    r.Register<PlayerUpgradeManager>("PlayerUpgradeManager");
    r.Register<PlayerUpgradePropertyPanel>("PlayerUpgradePropertyPanel");
    r.Register<RatingPrompt>("RatingPrompt");
}
