#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/scene/media/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/PlayerData.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"
#include "game/state/services/InterfaceHelpers.h"
#include "game/ui/AdsManager.h"
#include "game/ui/ControlPanelManager.h"
#include "game/ui/IAPManager.h"
#include "game/ui/PopUpIAP.h"
#include "game/ui/PopUpQueue.h"
#include "library/core/MonoSingleton.h"

enum class eRat : int32_t;

// Menus whose managers come with their own features; the hub only hands them over.
class FarmManager;

class BMManager;
class MRManager;
struct ExchangerResource;
class Quest;

// The interface hub: every menu of the main scene opens and closes through it, pausing and resuming
// play, and other code shows its pop-ups, notices and the gift chest through it. A menu is visible only
// when it and its parent (its canvas) are active; the hub switches the parent with the menu.
class UIManager : public TolvaneLibrary::Core::MonoSingleton<UIManager> {
public:
    using Object = engine::Handle<engine::GameObject>;

    engine::Handle<PlayerData> playerData;
    Object Mission;
    Object UpgradeShop;
    std::vector<Object> ObjectToHide;
    Object AlertButton;
    Object ExchangerMenu;
    Object FarmMenu;
    Object BMMenu;
    Object MRMenu;
    Object IAPMenu;
    Object ControlPanelMenu;
    engine::Handle<ControlPanelManager> controlPanelManager;
    Object PopUpAds;
    Object PopUpIAP;
    Object RatsChest;
    Object SkillsQuestMenu;
    Object PopUpReward;
    Object PR_Card;
    engine::Handle<engine::Button> PR_CollectButton;
    engine::Handle<engine::Image> PR_RessourceIcon;
    engine::Handle<engine::Text> PR_RewardAmount;
    Object GiftChest;
    engine::Handle<engine::Button> GiftButton;
    engine::Handle<engine::Text> giftAmount;
    engine::Handle<engine::Text> timeGiftLeft;
    engine::Handle<engine::Image> giftRIcon;
    engine::Handle<engine::Image> fillImage;
    float giftDuration = 0;
    ResourceType giftType = ResourceType::money;
    int amountGift = 0;
    Object GiftDamage, GiftXP, GiftRessources;
    engine::Handle<engine::Button> GiftDamageButton, GiftXPButton, GiftRessourcesButton;
    engine::Handle<engine::Image> fillImageDamage, fillImageXP, fillImageRessources;
    engine::Handle<engine::Image> BG;
    Object WinWave;
    Object WaveInfo;
    Object WavePowerUp;
    Object WaveExtraLife;
    Object ArenaMenu;
    Object RatNotif;
    engine::Handle<engine::Image> RatNotifIcon;
    engine::Handle<engine::Text> RatNotifText, RatNotifText2;
    engine::Color notifStepColor{1, 1, 1, 1};
    Object NotifRatAlert;
    Object ratQuestButton;
    Object QuestSkillNotif;
    engine::Handle<engine::Image> QuestSkillNotifIcon;
    engine::Handle<engine::Text> QuestNotifText;
    engine::Color questUnlockedColor{1, 1, 1, 1};
    engine::Color questCompletedColor{1, 1, 1, 1};
    Object NotifSkillsAlert;
    Object SkillQuestButton;
    Object PopUpItem;
    engine::Handle<engine::Image> PopUpItemIcon;
    engine::Handle<engine::Text> PopUpItemName;
    engine::Handle<engine::Button> PopUpItemButton;
    Object PopUpItemContent;
    Object PopUpIAP_Pack;
    // One card per pack inside the pack pop-up.
    struct IAP_PopUp {
        IAPManager::IAP_Type type = IAPManager::IAP_Type::starterPack;
        Object PopUp;
        template <class V>
        void Reflect(V& v) {
            v("type", type);
            v("PopUp", PopUp);
        }
    };
    std::vector<IAP_PopUp> IAP_PopUps;
    Object RatingPopup;
    Object RatingBox;
    engine::Handle<engine::Image> Transition;

    template <class V>
    void Reflect(V& v) {
        v("playerData", playerData);
        v("Mission", Mission);
        v("UpgradeShop", UpgradeShop);
        v("ObjectToHide", ObjectToHide);
        v("AlertButton", AlertButton);
        v("ExchangerMenu", ExchangerMenu);
        v("FarmMenu", FarmMenu);
        v("BMMenu", BMMenu);
        v("MRMenu", MRMenu);
        v("IAPMenu", IAPMenu);
        v("ControlPanelMenu", ControlPanelMenu);
        v("controlPanelManager", controlPanelManager);
        v("PopUpAds", PopUpAds);
        v("PopUpIAP", PopUpIAP);
        v("RatsChest", RatsChest);
        v("SkillsQuestMenu", SkillsQuestMenu);
        v("PopUpReward", PopUpReward);
        v("PR_Card", PR_Card);
        v("PR_CollectButton", PR_CollectButton);
        v("PR_RessourceIcon", PR_RessourceIcon);
        v("PR_RewardAmount", PR_RewardAmount);
        v("GiftChest", GiftChest);
        v("GiftButton", GiftButton);
        v("giftAmount", giftAmount);
        v("timeGiftLeft", timeGiftLeft);
        v("giftRIcon", giftRIcon);
        v("fillImage", fillImage);
        v("giftDuration", giftDuration);
        v("giftType", giftType);
        v("amountGift", amountGift);
        v("GiftDamage", GiftDamage);
        v("GiftXP", GiftXP);
        v("GiftRessources", GiftRessources);
        v("GiftDamageButton", GiftDamageButton);
        v("GiftXPButton", GiftXPButton);
        v("GiftRessourcesButton", GiftRessourcesButton);
        v("fillImageDamage", fillImageDamage);
        v("fillImageXP", fillImageXP);
        v("fillImageRessources", fillImageRessources);
        v("BG", BG);
        v("WinWave", WinWave);
        v("WaveInfo", WaveInfo);
        v("WavePowerUp", WavePowerUp);
        v("WaveExtraLife", WaveExtraLife);
        v("ArenaMenu", ArenaMenu);
        v("RatNotif", RatNotif);
        v("RatNotifIcon", RatNotifIcon);
        v("RatNotifText", RatNotifText);
        v("RatNotifText2", RatNotifText2);
        v("notifStepColor", notifStepColor);
        v("NotifRatAlert", NotifRatAlert);
        v("ratQuestButton", ratQuestButton);
        v("QuestSkillNotif", QuestSkillNotif);
        v("QuestSkillNotifIcon", QuestSkillNotifIcon);
        v("QuestNotifText", QuestNotifText);
        v("questUnlockedColor", questUnlockedColor);
        v("questCompletedColor", questCompletedColor);
        v("NotifSkillsAlert", NotifSkillsAlert);
        v("SkillQuestButton", SkillQuestButton);
        v("PopUpItem", PopUpItem);
        v("PopUpItemIcon", PopUpItemIcon);
        v("PopUpItemName", PopUpItemName);
        v("PopUpItemButton", PopUpItemButton);
        v("PopUpItemContent", PopUpItemContent);
        v("PopUpIAP_Pack", PopUpIAP_Pack);
        v("IAP_PopUps", IAP_PopUps);
        v("RatingPopup", RatingPopup);
        v("RatingBox", RatingBox);
        v("Transition", Transition);
    }

    void Awake() override;
    void Start() override;

    // Sets obj's parent (its canvas) to `active` when it differs; never touches obj itself.
    static void CheckCanvas(engine::GameObject* obj, bool active);
    static void ActivateObject(engine::GameObject* obj, bool active);
    // Feedback, then the game pause on opening or the resume on closing; no menu object is touched.
    void OpenCloseMenu(bool activeSelf, bool showHideElements);

    // Menus: true opens (pausing play), false closes (resuming it); the menus that change progress
    // save on closing. The player upgrade menu's is with the upgrade alert below.
    void ActivateExchangerMenu(bool activeSelf, const std::vector<ExchangerResource>& exchangerToActivate);
    void ActivateFarmMenu(bool activeSelf, FarmManager* farmManager);
    void ActivateBMMenu(bool activeSelf, BMManager* bmManager);
    void ActivateMRMenu(bool activeSelf, MRManager* mrManager);
    void ActivateIAPMenu(bool activeSelf);
    // panelType: the shop's section, mainPanel 0 or fragmentPanel 1.
    void ActivateIAPMenuSpecific(bool activeSelf, int panelType);
    void ActivateSkillsQuestMenu(bool activeSelf);
    void ActivateControlPanelMenu(bool activeSelf);
    void ActivateControlPanelMenu(bool activeSelf, int missionSystemIndex);
    void ActivateArenaMenu(bool activeSelf);
    void ActivateRatsChestMenu(bool activeSelf);

    // Arena panels: they pause and resume without showing the HUD again.
    void ActivateWinArena(bool activeSelf, ResourceType type, float amount, std::function<void(bool)> onCompleted);
    void ActiveWaveBG(bool active);
    void ActiveWaveInfoPanel(bool active);
    void ActiveWavePowerUpPanel(bool active);
    void ActiveWaveExtraLifePanel(bool active);

    // HUD visibility: true shows, false hides.
    void HideObjects(bool isActive);
    void CheckUnlockableUI(bool hide);
    void ObjectActivation(bool hide);
    void ShowHideDelayed(bool hide, float delay);
    void ActivateNotifAlert(bool active);
    void ActivateNotifAlertSkills(bool active);

    // The full-screen fade; `callback` runs when it ends, and a fade to nothing hides the image.
    void PlayTransition(float startOpacity, float endOpacity, float time, std::function<void()> callback = {});
    // Opens an https: address in the desktop's browser; anything else is refused with a log line.
    static bool OpenLink(const std::string& url);

    // The rating prompt: our pop-up first, then the platform's prompt, whose outcome closes ours.
    enum class RatingResult { Rated, NotNow, Never, NativeShown, NativeFailed, Unknown };
    void ShowPopUpRating(bool show);
    void ShowNativeRatePopup();
    void PopupClosed(RatingResult result, const std::string& message);

    // The start-up offer, once the store module has initialized.
    void OpenPopupCallback(bool isInitialize);

    // The name of the open menu or pop-up (the one on top when several are), empty when none is.
    std::string OpenMenuName() const;
    // A reward shown over an open menu leaves the menu's pause on when it is collected.
    bool UnpauseAfterReward() const { return OpenMenuName().empty(); }

    // --- upgrades: the player upgrade menu and its alert badge (UIManagerAlert.cpp) ---
    // Opens (pausing play) or closes the player upgrade menu; closing refreshes the badge and saves.
    void ActivatePlayerUpgrade(bool activeSelf);
    // Shows AlertButton while the stored meat covers the price of one of the nine player upgrades.
    void CheckIfUpgradesAvailable();
    static bool AnyUpgradeAffordable(const PlayerData& data, float meat);
    // --- end upgrades ---

    static constexpr int maxDivisions = 19;

    // Below 1000 the value in `firstDecimal`; from 1000 on divided by 1000 (at most 19 times) while it
    // stays at least 1000, in `F`, with the magnitude suffix ("1.23M"). Non-finite values read as such.
    static std::string ConvertValue(float value, std::string_view F = "F2", std::string_view firstDecimal = "F0");
    static std::string_view Suffix(int divisions);

    // --- popups: the pop-ups, gift chest and notices (UIManagerPopUps.cpp) ---
    // The reward and item pop-ups grant nothing: the collect button closes the pop-up, then runs onClick,
    // where the caller grants, exactly once. They share one queue: a pop-up asked for while another is
    // open waits its turn. unPause: play resumes on collecting (else it stays paused).
    void ShowPopUpReward(ResourceType type, float amount, std::function<void()> onClick, bool unPause);
    void ClosePopUpReward(bool unPause);
    void ShowPopUpItem(ItemsManager::CollectableItemType item, std::function<void()> onClick, bool unPause);
    void ClosePopUpItem(bool unPause);
    // The ad offer pop-up for `type`: pauses play and lets the player watch an ad or spend a ticket.
    void ShowPopUpAds(AdsManager::AdsType type, AdsManager::Completion onCompleted);
    void ClosePopUpAds();
    bool IsPopUpAdsOpen() const;
    // The resource purchase pop-up on the section of `type`, over whatever is open: no pause or resume.
    void ActivatePopUpIAP(bool activeSelf, PopUpIAP::PopUpIAPType type);
    // Offers a gift of `amount` of the resource on the HUD for giftDuration seconds.
    void ShowGift(ResourceType ressourceType, int amount);
    // The gift's ad outcome: on success the reward pop-up for the gift, which grants it when collected.
    void ReceiveGiftChest(bool success);
    // Offers one of the three ad power-ups on the HUD for giftDuration seconds.
    void ShowGiftPowerUp(AdsManager::AdsType adsType);
    // A species' kill count reached a rats-chest stage: its first kill (discovered) or a later one.
    void ShowRatNotif(eRat rat, bool ratDiscover);
    // A quest was activated (newQuest) or completed: the notice with its icon, and the skills alert dot.
    void ShowQuestSkillsNotif(const Quest& quest, bool newQuest);
    // Seconds of the animator's clip of that name; -1 when there is none.
    static float GetAnimationClipLength(const engine::Animator* animator, const std::string& clipName);
    const PopUpQueue& popUps() const { return popUpQueue; }

    // --- packs: the pack offer pop-up (UIManagerPacks.cpp) ---
    // Pauses play and bounces in the card of `item`; the action is not used.
    void ShowPopUpIAP_Pack(IAPManager::IAP_Type item, std::function<void()> action);
    // Closes the pop-up and restarts the robot's offer timer; play resumes only when it was open.
    void ClosePopUpIAP_Pack(bool closed);
    // The card of `type`; the first one (with an error line) when none matches.
    const IAP_PopUp* Get_IAP_PopUp(IAPManager::IAP_Type type) const;
    void ResetPopUps();
    bool IsPopUpIAP_PackOpen() const;
    // --- end packs ---

private:
    void RequestPopUp(PopUpQueue::Request request);
    void ShowPopUp(const PopUpQueue::Request& request);
    // Closes the pop-up on show (when it was shown), runs its action, then shows the next one.
    void CollectPopUp(bool shown);
    void ClosePopUp(const Object& popUp, bool unPause);
    // The fill empties over giftDuration seconds, then onEnd runs.
    void CountDownGift(engine::Image* fill, std::function<void()> onEnd);
    engine::Routine GiftTimeLeft(float duration);
    void PlayNotif(const Object& notif, engine::Image* icon, const SpriteRef& sprite);
    void ListenToNotices();

    PopUpQueue popUpQueue;
    // --- end popups ---

    void MenuStep(const Object& menu, bool activeSelf);
    void WavePanel(const Object& panel, bool active, bool backgroundBothWays);
    static void Save();
    engine::Routine DelayedActivation(bool hide, float delay);
    engine::SubscriptionId storeSubscription = 0;
    bool storeSubscribed = false;
};
