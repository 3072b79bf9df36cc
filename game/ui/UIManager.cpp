/*
 * Opens and closes the game's menus, wave panels and pop-ups, and pauses or resumes the game with
 * them. Scene buttons reach it by the method names exposed in Awake, and most menus then go
 * through MenuStep, which switches the parent canvas, the pause state and the menu object before
 * the menu's own component is refreshed. Start waits for the store before it offers a timed pack.
 * Tweens and store callbacks finish later, so they hold handles and check them before use. The end
 * of the code turns large numbers into short text with a suffix.
 */
#include "game/ui/UIManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/platform/UrlOpener.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/InterfaceHelpers.h"
#include "game/ui/ArenaPanels.h"
#include "game/ui/BMManager.h"
#include "game/ui/BMUpgradeManager.h"
#include "game/ui/FarmUpgradeManager.h"
#include "game/ui/MRManager.h"
#include "game/ui/MRUpgradeManager.h"
#include "game/ui/ExchangerManager.h"
#include "game/ui/RatingPrompt.h"
#include "game/ui/SkillsQuestsPanel.h"
#include "game/ui/RatsChestPanel.h"
#include "game/ui/WavePanels.h"
#include "game/world/ArenaManager.h"
#include "game/world/FarmManager.h"
#include "game/ui/ControlPanelManager.h"
#include "game/world/NarrativeManager.h"
#include "hoplark/HLIAP.h"
#include "game/ui/IAPPanelManager.h"
#include "hoplark/HLSingleton.h"
#include "library/core/BehaviourExtensions.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;
using TolvaneLibrary::Core::BehaviourExtensions;

namespace {

// Indexed by the number of divisions by 1000, so one division gives K and two give M. The size is
// tied to maxDivisions: an extra entry fails to compile, but a missing one would silently leave an
// empty suffix at the end.
constexpr std::array<std::string_view, UIManager::maxDivisions + 1> suffixes = {
    "", "K", "M", "B", "T", "Q", "Qn", "S", "aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "ii", "jj", "kk", "ll"};

// An unset or expired handle is skipped, so callers can pass scene objects without checking them
// first.
void SetActive(const UIManager::Object& obj, bool active) {
    if (engine::GameObject* go = obj.Get()) go->SetActive(active);
}

bool Active(const UIManager::Object& obj) {
    const engine::GameObject* go = obj.Get();
    return go && go->activeInHierarchy();
}

bool ItemOwned(ItemsManager::CollectableItemType item) { return ItemsManager::isItemUnlocked(item); }

// Only these two exact spellings mean open. Anything else, "True" included, reads as close.
bool Flag(const std::string& argument) { return argument == "true" || argument == "1"; }

// Gives null both when the object is gone and when it lacks the component, so callers need a
// single test.
template <class T>
T* ComponentOf(const UIManager::Object& obj) {
    engine::GameObject* go = obj.Get();
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

void UIManager::Awake() {
    MonoSingleton::Awake();
    // Handlers for the scene's buttons; the argument is the open flag.
    const engine::Handle<UIManager> self(this);
    // One wrapper serves all the handlers that take a single bool. The inner lambda copies self
    // and op because it outlives this call, and it does nothing once the hub is destroyed.
    const auto expose = [&](const char* name, void (UIManager::*op)(bool)) {
        ExposeMethod(name, [self, op](const std::string& argument) {
            if (UIManager* hub = self.Get()) (hub->*op)(Flag(argument));
        });
    };
    expose("ActivatePlayerUpgrade", &UIManager::ActivatePlayerUpgrade);
    expose("ActivateIAPMenu", &UIManager::ActivateIAPMenu);
    expose("ActivateSkillsQuestMenu", &UIManager::ActivateSkillsQuestMenu);
    expose("ActivateArenaMenu", &UIManager::ActivateArenaMenu);
    expose("ActivateRatsChestMenu", &UIManager::ActivateRatsChestMenu);
    expose("ShowPopUpRating", &UIManager::ShowPopUpRating);
    expose("HideObjects", &UIManager::HideObjects);
    expose("ObjectActivation", &UIManager::ObjectActivation);
    ExposeMethod("ActivateControlPanelMenu", [self](const std::string& argument) {
        if (UIManager* hub = self.Get()) hub->ActivateControlPanelMenu(Flag(argument));
    });
    // Panels of the scene that are not hub menus (the name keyboard) pause with the same step.
    ExposeMethod("OpenCloseMenu", [self](const std::string& argument) {
        if (UIManager* hub = self.Get()) hub->OpenCloseMenu(Flag(argument), true);
    });
    ExposeMethod("ShowNativeRatePopup", [self] {
        if (UIManager* hub = self.Get()) hub->ShowNativeRatePopup();
    });
    ExposeMethod("OpenLink", [](const std::string& url) { OpenLink(url); });
    // The ad offer's own close: the player declines the offer.
    ExposeMethod("ClosePopUpAds", [self] {
        if (UIManager* hub = self.Get()) hub->ClosePopUpAds();
    });
    ExposeMethod("ClosePopUpIAP_Pack", [self] {
        if (UIManager* hub = self.Get()) hub->ClosePopUpIAP_Pack(true);
    });
}

void UIManager::Start() {
    if (GameManager* gm = GameManager::Instance()) playerData = gm->playerData;
    CheckIfUpgradesAvailable();
    // The first start only records the key and offers nothing. Pack offers can appear from the
    // next start on.
    if (!Prefs().HasKey("firstInit")) {
        Prefs().SetInt("firstInit", 1);
    } else if (!hoplark::HLSingleton<hoplark::HLIAPManager>::HasInstance()) {
        // A scene without the store (tests, tools) has no offer to show.
    } else if (hoplark::HLIAPManager::Instance()->IsInitialized()) {
        // The store was ready before the hub, so the callback is run by hand. No subscription
        // exists in this case, and storeSubscribed stays false.
        OpenPopupCallback(true);
    } else {
        const engine::Handle<UIManager> self(this);
        // Bound to the hub: a listener of a destroyed hub is dropped, never called.
        storeSubscription = hoplark::HLIAP::Callbacks().OnInitialized.Subscribe(*this, [self](bool ok) {
            if (UIManager* hub = self.Get()) hub->OpenPopupCallback(ok);
        });
        storeSubscribed = true;
    }
    CheckUnlockableUI(false);
    ListenToNotices();
    if (RatsChestPanel* chest = ComponentOf<RatsChestPanel>(RatsChest)) chest->BuildRowsAhead();
}

// The direct parent is taken to be the canvas. Switching it off also hides every sibling under it,
// so objects that must show independently need separate parents.
void UIManager::CheckCanvas(engine::GameObject* obj, bool active) {
    if (!obj) return;
    engine::Transform* parent = obj->transform()->parent();
    if (!parent) return;
    engine::GameObject* canvas = parent->gameObject();
    if (canvas->activeSelf() != active) canvas->SetActive(active);
}

void UIManager::ActivateObject(engine::GameObject* obj, bool active) {
    if (!obj) return;
    CheckCanvas(obj, active);
    obj->SetActive(active);
}

// The haptic and the sound play even without a narrative manager; only the pause depends on it.
// showHideElements counts only on closing, and inside the arena it is overridden to false.
void UIManager::OpenCloseMenu(bool activeSelf, bool showHideElements) {
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->menuSound);
    NarrativeManager* narrative = NarrativeManager::Instance();
    if (!narrative) return;
    if (activeSelf)
        narrative->PauseTheGame(false);
    else
        narrative->UnPauseTheGame(showHideElements && !ArenaManager::InArena());
}

void UIManager::Save() {
    if (DataManager* data = DataManager::Instance()) data->SaveData();
}

// The common steps of a menu: its canvas, the pause or resume, the menu itself.
void UIManager::MenuStep(const Object& menu, bool activeSelf) {
    CheckCanvas(menu.Get(), activeSelf);
    OpenCloseMenu(activeSelf, true);
    SetActive(menu, activeSelf);
}

void UIManager::ActivateExchangerMenu(bool activeSelf, const std::vector<ExchangerResource>& exchangerToActivate) {
    MenuStep(ExchangerMenu, activeSelf);
    if (ExchangerManager* menu = ExchangerMenu ? ExchangerMenu->GetComponent<ExchangerManager>() : nullptr) {
        // This refresh runs on closing too. On opening, a second one follows once the new list is
        // stored, so the last refresh sees the requested exchangers.
        menu->UpdateData();
        if (activeSelf) {
            menu->exchangerToActivate = exchangerToActivate;
            menu->UpdateData();
        }
    }
    if (!activeSelf) Save();
}

// farmManager is used only on opening; the closing path saves and returns before reaching it. The
// BM and MR menus below follow the same pattern.
void UIManager::ActivateFarmMenu(bool activeSelf, FarmManager* farmManager) {
    MenuStep(FarmMenu, activeSelf);
    if (!activeSelf) {
        Save();
        return;
    }
    if (FarmUpgradeManager* menu = ComponentOf<FarmUpgradeManager>(FarmMenu)) {
        // Assigned before UpdateData, so the refresh runs with the farm being opened and not the
        // one from the previous visit.
        menu->farmManager = farmManager;
        menu->UpdateData();
    }
}

void UIManager::ActivateBMMenu(bool activeSelf, BMManager* bmManager) {
    MenuStep(BMMenu, activeSelf);
    if (!activeSelf) {
        Save();
        return;
    }
    if (BMUpgradeManager* menu = ComponentOf<BMUpgradeManager>(BMMenu)) {
        menu->marketManager = bmManager;
        menu->UpdateData();
    }
}

void UIManager::ActivateMRMenu(bool activeSelf, MRManager* mrManager) {
    MenuStep(MRMenu, activeSelf);
    if (!activeSelf) {
        Save();
        return;
    }
    if (MRUpgradeManager* menu = ComponentOf<MRUpgradeManager>(MRMenu)) {
        menu->marketManager = mrManager;
        menu->UpdateData();
    }
}

void UIManager::ActivateIAPMenu(bool activeSelf) { ActivateIAPMenuSpecific(activeSelf, 0); }

// A panelType of 1 selects the fragment panel and any other value the main one, including the 0
// that ActivateIAPMenu passes. The panel is refreshed on closing as well.
void UIManager::ActivateIAPMenuSpecific(bool activeSelf, int panelType) {
    MenuStep(IAPMenu, activeSelf);
    if (IAPPanelManager* menu = ComponentOf<IAPPanelManager>(IAPMenu))
        menu->UpdateData(panelType == 1 ? IAPPanelManager::IAPPanelType::fragmentPanel
                                        : IAPPanelManager::IAPPanelType::mainPanel);
    if (!activeSelf) Save();
}

// The alert is cleared on opening and closing alike, while SetUp runs only on opening, after the
// menu object has been switched on.
void UIManager::ActivateSkillsQuestMenu(bool activeSelf) {
    SetActive(NotifSkillsAlert, false);
    MenuStep(SkillsQuestMenu, activeSelf);
    if (!activeSelf) return;
    if (SkillsQuestsPanel* menu = ComponentOf<SkillsQuestsPanel>(SkillsQuestMenu)) menu->SetUp();
}

// Leaves panelIndex as it was; the overload below sets it.
void UIManager::ActivateControlPanelMenu(bool activeSelf) { MenuStep(ControlPanelMenu, activeSelf); }

void UIManager::ActivateControlPanelMenu(bool activeSelf, int missionSystemIndex) {
    MenuStep(ControlPanelMenu, activeSelf);
    // After the menu step, so the first opening's own close wins.
    if (ControlPanelManager* panel = controlPanelManager.Get()) {
        panel->panelIndex = missionSystemIndex;
        panel->UpdateData();
    }
}

void UIManager::ActivateArenaMenu(bool activeSelf) {
    MenuStep(ArenaMenu, activeSelf);
    if (activeSelf)
        if (ArenaPanelManager* menu = ComponentOf<ArenaPanelManager>(ArenaMenu)) menu->SetUp();
}

// Does not use MenuStep, because closing must be able to skip the resume. When it is skipped, the
// closing sound and haptic are skipped with it.
void UIManager::ActivateRatsChestMenu(bool activeSelf) {
    SetActive(NotifRatAlert, false);
    CheckCanvas(RatsChest.Get(), activeSelf);
    if (activeSelf) {
        OpenCloseMenu(true, true);
        SetActive(RatsChest, true);
        if (RatsChestPanel* chest = ComponentOf<RatsChestPanel>(RatsChest)) chest->SetUp();
        return;
    }
    const NarrativeManager* narrative = NarrativeManager::Instance();
    const engine::GameObject* box = narrative ? narrative->NarrativeBox.Get() : nullptr;
    // A dialogue that opened over the chest keeps the game paused.
    if (!(box && box->activeInHierarchy())) OpenCloseMenu(false, true);
    SetActive(RatsChest, false);
}

// On closing, only activeSelf matters and the other arguments are ignored. On opening, onCompleted
// is moved into the panel, so it must not be used here afterwards.
void UIManager::ActivateWinArena(bool activeSelf, ResourceType type, float amount,
                                 std::function<void(bool)> onCompleted) {
    OpenCloseMenu(activeSelf, false);
    SetActive(WinWave, activeSelf);
    if (!activeSelf) {
        ActiveWaveBG(false);
        return;
    }
    ActiveWaveBG(true);
    if (::WavePanel* panel = ComponentOf<::WavePanel>(WinWave)) panel->SetUp(type, amount, std::move(onCompleted));
    if (engine::GameObject* panel = WinWave.Get()) {
        engine::Transform* t = panel->transform();
        // The bounce is sized from the panel's scale at this moment: a scale of 1 gives 1.1.
        TolvaneTools::BounceFrom0(t, t->localScale() * 1.1f, 0.5f, 0.3f);
    }
}

void UIManager::ActiveWaveBG(bool active) {
    engine::Image* bg = BG.Get();
    if (!bg) return;
    if (active) {
        bg->gameObject()->SetActive(true);
        // Alpha restarts from zero on each opening, so the fade to 0.8 takes its half second from
        // fully clear.
        bg->color.a = 0;
        TolvaneTools::OpacityImageUI(bg, 0.8f, 0.5f);
        return;
    }
    // Fading out starts from the current alpha. The object is switched off only when the tween
    // ends, since doing it now would cut the fade short, and the handle covers an image destroyed
    // in between.
    const engine::Handle<engine::Image> handle(bg);
    TolvaneTools::OpacityImageUI(bg, 0, 0.5f, 0, {}, [handle] {
        if (engine::Image* image = handle.Get()) image->gameObject()->SetActive(false);
    });
}

// With backgroundBothWays the background follows the panel in both directions. Without it the
// background is shown on opening and left untouched on closing, so ActiveWaveInfoPanel(false)
// hides the panel but not the background.
void UIManager::WavePanel(const Object& panel, bool active, bool backgroundBothWays) {
    OpenCloseMenu(active, false);
    SetActive(panel, active);
    if (backgroundBothWays) ActiveWaveBG(active);
    if (!active) return;
    if (!backgroundBothWays) ActiveWaveBG(true);
    if (engine::GameObject* go = panel.Get()) {
        engine::Transform* t = go->transform();
        TolvaneTools::BounceFrom0(t, t->localScale() * 1.1f, 0.4f, 0.2f);
    }
}

void UIManager::ActiveWaveInfoPanel(bool active) {
    WavePanel(WaveInfo, active, false);
    if (active)
        if (WaveInfoPanel* panel = ComponentOf<WaveInfoPanel>(WaveInfo)) panel->SetUp();
}

void UIManager::ActiveWavePowerUpPanel(bool active) {
    WavePanel(WavePowerUp, active, true);
    if (active)
        if (WavePowerUpPanel* panel = ComponentOf<WavePowerUpPanel>(WavePowerUp)) panel->SetUp();
}

void UIManager::ActiveWaveExtraLifePanel(bool active) {
    WavePanel(WaveExtraLife, active, true);
    if (active)
        if (WaveExtraLifePanel* panel = ComponentOf<WaveExtraLifePanel>(WaveExtraLife)) panel->SetUp();
}

// True shows the objects and false hides them. Showing goes through CheckUnlockableUI, so only
// owned buttons and running offers return, whereas hiding switches the pack offers off directly.
void UIManager::HideObjects(bool isActive) {
    for (const Object& o : ObjectToHide) SetActive(o, isActive);
    if (isActive) {
        CheckUnlockableUI(false);
    } else if (IAPManager* shop = IAPManager::Instance()) {
        for (const IAPManager::IAP_INFO* pack : shop->IAP_Timer_Packs) SetActive(pack->PackOffer, false);
    }
}

// A pack offer needs all three: hide is false, its timer is active and it is not yet bought.
// Ownership sets the two quest buttons first, and hide then overrides it at the end, so that order
// matters.
void UIManager::CheckUnlockableUI(bool hide) {
    SetActive(ratQuestButton, ItemOwned(ItemsManager::CollectableItemType::RatPass));
    SetActive(SkillQuestButton, ItemOwned(ItemsManager::CollectableItemType::Skill));
    if (IAPManager* shop = IAPManager::Instance())
        for (const IAPManager::IAP_INFO* pack : shop->IAP_Timer_Packs)
            SetActive(pack->PackOffer, !hide && pack->PackTimerActive && !IAPManager::IsBought(pack->iAP_Type));
    if (hide) {
        SetActive(ratQuestButton, false);
        SetActive(SkillQuestButton, false);
    }
}

// The flag goes straight to HideObjects, so true shows things here too. The mission object is left
// alone until the MissionUnlock key exists.
void UIManager::ObjectActivation(bool hide) {
    HideObjects(hide);
    if (Prefs().HasKey("MissionUnlock")) ActivateObject(Mission.Get(), hide);
}

// The parameters are taken by value, so they live in the coroutine's frame and stay valid across
// the wait.
engine::Routine UIManager::DelayedActivation(bool hide, float delay) {
    co_await engine::WaitForSeconds(delay);
    ObjectActivation(hide);
}

void UIManager::ShowHideDelayed(bool hide, float delay) { StartCoroutine(DelayedActivation(hide, delay)); }

void UIManager::ActivateNotifAlert(bool active) { SetActive(NotifRatAlert, active); }
void UIManager::ActivateNotifAlertSkills(bool active) { SetActive(NotifSkillsAlert, active); }

void UIManager::PlayTransition(float startOpacity, float endOpacity, float time, std::function<void()> callback) {
    engine::Image* image = Transition.Get();
    // With no image to fade, the callback runs at once, so whatever the caller does after the
    // transition still happens.
    if (!image) {
        if (callback) callback();
        return;
    }
    CheckCanvas(image->gameObject(), true);
    image->gameObject()->SetActive(true);
    image->color.a = startOpacity;
    const engine::Handle<engine::Image> handle(image);
    TolvaneTools::OpacityImageUI(image, endOpacity, time, 0, {}, [handle, callback = std::move(callback)] {
        // Runs before the image is examined, because the callback may start another transition. If
        // that one begins at opacity 1, the alpha test below sees 1 and leaves the image on.
        if (callback) callback();
        engine::Image* done = handle.Get();
        // A fade from 0 to 1 ends here and keeps covering the screen. A fade from 1 to 0 goes on
        // to switch off the image and its canvas.
        if (!done || done->color.a > 0) return;
        done->gameObject()->SetActive(false);
        CheckCanvas(done->gameObject(), false);
    });
}

bool UIManager::OpenLink(const std::string& url) { return engine::UrlOpener::Open(url); }

void UIManager::ShowPopUpRating(bool show) {
    if (show) {
        // A refusal comes before the pause, so the game keeps running. Closing has no such test.
        if (!RatingPrompt::CanShow() || Prefs().HasKey("GameRated")) return;
        OpenCloseMenu(true, true);
        ActivateObject(RatingPopup.Get(), true);
        if (engine::GameObject* box = RatingBox.Get()) {
            engine::Transform* t = box->transform();
            TolvaneTools::BounceFrom0(t, t->localScale() * 1.2f, 0.3f, 0.3f);
        }
        return;
    }
    OpenCloseMenu(false, true);
    ActivateObject(RatingPopup.Get(), false);
}

void UIManager::ShowNativeRatePopup() {
    const engine::Handle<UIManager> self(this);
    RatingPrompt::Show([self](RatingResult result, const std::string& message) {
        if (UIManager* hub = self.Get()) hub->PopupClosed(result, message);
    });
}

void UIManager::PopupClosed(RatingResult result, const std::string& message) {
    // The pop-up closes and the game resumes whatever the result. Only NativeShown stores
    // GameRated, which blocks later openings; the other results leave the pop-up free to return.
    ShowPopUpRating(false);
    switch (result) {
        case RatingResult::Rated: engine::Log::Info("Send/Yes button was press from in-game popup"); break;
        case RatingResult::NotNow: engine::Log::Info("Later button was press from in-game popup"); break;
        case RatingResult::Never: engine::Log::Info("Never button was press from in-game popup"); break;
        case RatingResult::NativeShown:
            Prefs().SetInt("GameRated", 1);
            engine::Log::Info("Native popup displayed");
            break;
        case RatingResult::NativeFailed: engine::Log::Info("Native popup failed to display. Reason " + message); break;
        case RatingResult::Unknown: break;
    }
}

void UIManager::OpenPopupCallback(bool isInitialize) {
    // Unsubscribes before looking at the result, so a failed initialization also ends the
    // subscription.
    if (storeSubscribed) {
        hoplark::HLIAP::Callbacks().OnInitialized.Unsubscribe(storeSubscription);
        storeSubscribed = false;
    }
    if (!isInitialize) return;
    IAPManager* shop = IAPManager::Instance();
    if (!shop) return;
    for (const IAPManager::IAP_INFO* pack : shop->IAP_Timer_Packs) {
        if (!pack->PackTimerActive || !pack->isRemotePack) continue;
        // The type is copied out because the lambda runs half a second later and then needs no
        // pointer to the pack.
        const IAPManager::IAP_Type type = pack->iAP_Type;
        BehaviourExtensions::Invoke(this, [self = engine::Handle<UIManager>(this), type] {
            if (UIManager* hub = self.Get()) hub->ShowPopUpIAP_Pack(type, [] {});
        }, 0.5f);
        // Stops at the first pack that is both active and remote, so one start brings up one offer
        // at most.
        return;
    }
}

// The list order is the priority: with the rating pop-up open over the rats chest, the pop-up's
// name is returned. The result is empty when none of these objects is active.
std::string UIManager::OpenMenuName() const {
    // Pop-ups sit above the arena panels, which sit above the menus.
    for (const Object* o : {&RatingPopup, &PopUpReward, &PopUpItem, &PopUpIAP, &PopUpAds, &PopUpIAP_Pack, &WinWave,
                            &WaveExtraLife, &WavePowerUp, &WaveInfo, &UpgradeShop, &ExchangerMenu, &FarmMenu,
                            &BMMenu, &MRMenu, &IAPMenu, &ControlPanelMenu, &RatsChest, &SkillsQuestMenu, &ArenaMenu})
        if (Active(*o)) return o->Get()->name();
    return {};
}

// Out-of-range counts are clamped to the ends of the table: -1 uses the first entry and 25 the
// last, "ll".
std::string_view UIManager::Suffix(int divisions) {
    if (divisions < 0) return suffixes.front();
    return suffixes[static_cast<size_t>(std::min(divisions, maxDivisions))];
}

// F formats scaled values and firstDecimal those below 1000. Negative numbers also take that early
// return, so -5000 is never shortened.
std::string UIManager::ConvertValue(float value, std::string_view F, std::string_view firstDecimal) {
    // NaN and infinities would otherwise run all 19 divisions and read "NaNll".
    if (!std::isfinite(value)) return FloatText(value);
    if (value < 1000.0f) return FormatNumber(value, firstDecimal);
    int n = 0;
    float x = value;
    // Divides until the value drops below 1000: 1500000 becomes 1500, then 1.5 after two
    // divisions, and gets "M". Exactly 1000 becomes 1 with "K". The largest finite float, about
    // 3.4e38, stops after 12 divisions, well within the cap.
    while (n < maxDivisions) {
        x = x / 1000.0f;
        ++n;
        if (x < 1000.0f) break;
    }
    return FormatNumber(x, F) + std::string(Suffix(n));
}
