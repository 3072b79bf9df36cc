/*
 * Ties interface component types to the text names under which content refers to them. A single
 * function walks through the shared component registry once and adds one entry per type, covering
 * the interface hub, the shops, the upgrade panels, the arena wave panels and the purchase
 * pop-ups. No component object is made here; the entries pair a C++ type with a string, so a type
 * and its string have to change together.
 */
#include "game/ui/UiRegistration.h"

#include "engine/content/Registry.h"
#include "game/ui/AdsManager.h"
#include "game/ui/PopUpAds.h"
#include "game/ui/PackOfferWidgets.h"
#include "game/ui/PowerupCard.h"
#include "game/ui/ArenaPanels.h"
#include "game/ui/BMManager.h"
#include "game/ui/BMUpgradeManager.h"
#include "game/ui/FarmUpgradeManager.h"
#include "game/ui/MRManager.h"
#include "game/ui/MRUpgradeManager.h"
#include "game/ui/ExchangeCard.h"
#include "game/ui/ExchangerManager.h"
#include "game/ui/MiniRobotsShop.h"
#include "game/ui/ControlPanelManager.h"
#include "game/ui/IAPCard.h"
#include "game/ui/IAPManager.h"
#include "game/ui/IAPPanelManager.h"
#include "game/ui/IntroManager.h"
#include "game/ui/PopUpIAP.h"
#include "game/ui/PlayerUpgradeManager.h"
#include "game/ui/RatsChestPanel.h"
#include "game/ui/ResourceObjectUI.h"
#include "game/ui/RessourcesButton.h"
#include "game/ui/RobotsShop.h"
#include "game/ui/ShopRessourcesPanel.h"
#include "game/ui/RatingPrompt.h"
#include "game/ui/SkillsQuestsPanel.h"
#include "game/ui/TutoHand.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiWidgets.h"
#include "game/ui/WeaponShop.h"
#include "game/ui/WavePanels.h"

// Needs to run before content that names these components is loaded, because a name can be
// resolved to its type only once its entry is in the registry. A new interface component that
// content should use needs its header above and a line here.
void RegisterMenuComponents() {
    // Bound by reference so that the entries land in the shared registry and not in a local copy.
    auto& r = engine::ComponentRegistry::Instance();
    r.Register<UIManager>("UIManager");
    r.Register<IntroManager>("IntroManager");
    r.Register<TutoHand>("TutoHand");
    // ButtonPattern expects a Button on its own object. Registration does not check this; its
    // Start simply returns when there is none.
    r.Register<ButtonPattern>("ButtonPattern");
    r.Register<BounceIn>("BounceIn");
    r.Register<ResourceObjectUI>("ResourceObjectUI");
    // The spelling with a double s is part of the name. Correcting it in the string alone would
    // separate the entry from content that uses the present spelling.
    r.Register<RessourcesButton>("RessourcesButton");
    r.Register<ShopRessourcesPanel>("ShopRessourcesPanel");
    r.Register<RessourcesSlot>("RessourcesSlot");
    r.Register<PlayerUpgradeManager>("PlayerUpgradeManager");
    r.Register<PlayerUpgradePropertyPanel>("PlayerUpgradePropertyPanel");
    r.Register<RatingPrompt>("RatingPrompt");
    r.Register<AdsManager>("AdsManager");
    r.Register<PopUpAds>("PopUpAds");
    r.Register<SkillsQuestsPanel>("SkillsQuestsPanel");
    r.Register<QuestPropertyCard>("QuestPropertyCard");
    r.Register<SkillRewardPropertyPanel>("SkillRewardPropertyPanel");
    r.Register<BMManager>("BMManager");
    r.Register<MRManager>("MRManager");
    r.Register<BMUpgradeManager>("BMUpgradeManager");
    r.Register<BMUpgradePropertyPanel>("BMUpgradePropertyPanel");
    r.Register<MRUpgradeManager>("MRUpgradeManager");
    r.Register<MRUpgradePropertyPanel>("MRUpgradePropertyPanel");
    r.Register<FarmUpgradeManager>("FarmUpgradeManager");
    r.Register<FarmUpgradePropertyPanel>("FarmUpgradePropertyPanel");
    r.Register<ExchangerManager>("ExchangerManager");
    r.Register<ExchangerPropertyPanel>("ExchangerPropertyPanel");
    r.Register<ExchangeCard>("ExchangeCard");
    // The weapon, robot and mini robot shops follow one scheme of four entries: manager, upgrade
    // panel, scroll handler and slot.
    r.Register<WeaponShopManager>("WeaponShopManager");
    r.Register<WeaponPropertyUpgradePanel>("WeaponPropertyUpgradePanel");
    r.Register<WeaponScrollHandler>("WeaponScrollHandler");
    r.Register<WeaponSlot>("WeaponSlot");
    r.Register<RobotsShopManager>("RobotsShopManager");
    r.Register<RobotPropertyUpgradePanel>("RobotPropertyUpgradePanel");
    r.Register<RobotScrollHandler>("RobotScrollHandler");
    r.Register<RobotSlot>("RobotSlot");
    r.Register<MiniRobotsShopManager>("MiniRobotsShopManager");
    r.Register<MiniRobotPropertyUpgradePanel>("MiniRobotPropertyUpgradePanel");
    r.Register<MiniRobotScrollHandler>("MiniRobotScrollHandler");
    r.Register<MiniRobotSlot>("MiniRobotSlot");
    r.Register<ControlPanelManager>("ControlPanelManager");
    r.Register<ControlPanelPropertyPanel>("ControlPanelPropertyPanel");
    r.Register<ArenaPanelManager>("ArenaPanelManager");
    // WavePowerUpPanel holds handles to components of this type in wavesRewardPanels, so its
    // reward rows depend on this entry as well as on its own.
    r.Register<WaveRewardPropertyPanel>("WaveRewardPropertyPanel");
    r.Register<WavePowerUpPanel>("WavePowerUpPanel");
    r.Register<WaveInfoPanel>("WaveInfoPanel");
    r.Register<WavePanel>("WavePanel");
    r.Register<WaveExtraLifePanel>("WaveExtraLifePanel");
    r.Register<RatsChestPanel>("RatsChestPanel");
    r.Register<RatsChestPropertyPanel>("RatsChestPropertyPanel");
    r.Register<RatsChestSubPropertyPanel>("RatsChestSubPropertyPanel");
    r.Register<IAPManager>("IAPManager");
    r.Register<IAPPanelManager>("IAPPanelManager");
    r.Register<IAPCard>("IAPCard");
    r.Register<PopUpIAP>("PopUpIAP");
    r.Register<PowerupCard>("PowerupCard");
    r.Register<IAP_Event_Button>("IAP_Event_Button");
    r.Register<IAP_Timer>("IAP_Timer");
}
