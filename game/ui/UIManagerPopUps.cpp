// The hub's pop-ups, gift chest and notices.
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/play/RatsManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/PopUpAds.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiWidgets.h"
#include "game/world/ArenaManager.h"
#include "game/world/Quest.h"
#include "library/core/BehaviourExtensions.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::BehaviourExtensions;
using TolvaneLibrary::Core::TolvaneTools;

namespace {

constexpr float cardBounce = 1.2f;
constexpr float cardBounceTime = 0.3f;
// Serves both as the animator state to play and as the clip name whose length times the hiding,
// for the rat and the quest notices alike. State and clip must therefore share this name in both
// animators.
constexpr const char* notifState = "RatDiscoverNotif";

// An unset or dead handle is skipped, so callers need no check of their own.
void SetActive(const UIManager::Object& obj, bool active) {
    if (engine::GameObject* go = obj.Get()) go->SetActive(active);
}

// Without a wallet or its data the result is an empty sprite reference, which callers assign as it
// is.
SpriteRef ResourceIcon(ResourceType type) {
    const ResourcesManager* wallet = ResourcesManager::Instance();
    const RessourcesData* data = wallet ? wallet->data.Get() : nullptr;
    return data ? data->GetIcon(type) : SpriteRef{};
}

std::optional<AdsManager::AdsType> GiftAdType(ResourceType type) {
    switch (type) {
        case ResourceType::crystal: return AdsManager::AdsType::chestCrystal;
        case ResourceType::claws: return AdsManager::AdsType::chestClaws;
        case ResourceType::blueFragment: return AdsManager::AdsType::chestBlueFragment;
        case ResourceType::purpleFragment: return AdsManager::AdsType::chestPurpleFragment;
        case ResourceType::greenFragment: return AdsManager::AdsType::chestGreenFragment;
        case ResourceType::redFragment: return AdsManager::AdsType::chestRedFragment;
        default: return std::nullopt;  // no ad gives it: the chest's button does nothing
    }
}

// A grant that throws must not stop the pop-ups waiting behind it.
void RunCollectAction(const std::function<void()>& action) {
    if (!action) return;
    try {
        action();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("UIManager: a pop-up's collect action failed: ") + e.what());
    }
}

}  // namespace

void UIManager::ShowPopUpReward(ResourceType type, float amount, std::function<void()> onClick, bool unPause) {
    // The item field stays empty here, because ShowPopUp reads it for the Item kind only.
    // ShowPopUpItem likewise leaves the type and amount at neutral values.
    RequestPopUp({PopUpQueue::Kind::Reward, type, amount, {}, std::move(onClick), unPause});
}

void UIManager::ShowPopUpItem(ItemsManager::CollectableItemType item, std::function<void()> onClick, bool unPause) {
    RequestPopUp({PopUpQueue::Kind::Item, {}, 0, item, std::move(onClick), unPause});
}

void UIManager::RequestPopUp(PopUpQueue::Request request) {
    // A true result from Push means this request goes on show now. Otherwise it waits until
    // CollectPopUp reaches it through Next.
    if (popUpQueue.Push(std::move(request))) ShowPopUp(*popUpQueue.Showing());
}

void UIManager::ShowPopUp(const PopUpQueue::Request& request) {
    const bool item = request.kind == PopUpQueue::Kind::Item;
    engine::GameObject* popUp = (item ? PopUpItem : PopUpReward).Get();
    engine::Button* button = (item ? PopUpItemButton : PR_CollectButton).Get();
    if (!popUp || !button) {
        // Without its window the reward would wait for ever: grant it now.
        engine::Log::Error(std::string("UIManager: the ") + (item ? "item" : "reward") +
                           " pop-up is not wired; its reward is granted without it");
        // Collecting takes the request out of the queue, so `request` must not be read after this
        // call. CollectPopUp then shows the next one, which comes back here if its window is
        // missing too, so such requests are granted one after another.
        CollectPopUp(false);
        return;
    }
    CheckCanvas(popUp, true);
    // The same button serves every request of its kind. A listener left from an earlier one would
    // make a single press collect twice.
    button->onClick.RemoveAllListeners();
    const engine::Handle<UIManager> self(this);
    const engine::Handle<engine::Button> pressed(button);
    // The listener holds handles and tests them when it runs, so a press whose callback comes
    // after the hub is gone does nothing.
    button->onClick.AddListener(*this, [self, pressed] {
        AudioManager* audio = AudioManager::Instance();
        ButtonPattern::Press(pressed.Get(), HapticTypes::MediumImpact, audio ? audio->gemSound.Get() : nullptr, [self] {
            if (self) self->CollectPopUp(true);
        });
    });
    OpenCloseMenu(true, true);
    popUp->SetActive(true);
    if (item) {
        const ItemsManager* items = ItemsManager::Instance();
        if (engine::Image* icon = PopUpItemIcon.Get()) icon->sprite = items ? items->GetItemIcon(request.item) : SpriteRef{};
        if (engine::Text* name = PopUpItemName.Get()) name->SetText(items ? items->GetItemName(request.item) : "");
    } else {
        if (engine::Image* icon = PR_RessourceIcon.Get()) icon->sprite = ResourceIcon(request.type);
        // An amount of 250 reads "+250" without decimals; 1500 is divided once and reads "+1.50"
        // followed by its suffix.
        if (engine::Text* text = PR_RewardAmount.Get()) text->SetText("+" + ConvertValue(request.amount, "F2", "F0"));
    }
    button->gameObject()->SetActive(true);
    if (engine::GameObject* card = (item ? PopUpItemContent : PR_Card).Get()) {
        // Puts the card back to full size so that each bounce starts from a known scale, whatever
        // an earlier one left behind.
        card->transform()->SetLocalScale({1, 1, 1});
        TolvaneTools::BounceFrom0(card->transform(), {cardBounce, cardBounce, cardBounce}, cardBounceTime, cardBounceTime);
    }
}

// Takes the request out of the queue first and works on that copy, so the steps below do not
// depend on what the queue does next. With nothing to collect it returns without closing or
// granting.
void UIManager::CollectPopUp(bool shown) {
    const std::optional<PopUpQueue::Request> request = popUpQueue.Collect();
    if (!request) return;
    if (shown) {
        if (request->kind == PopUpQueue::Kind::Item) ClosePopUpItem(request->unPause);
        else ClosePopUpReward(request->unPause);
    }
    // Runs whether or not the pop-up was shown, which is how an unwired window still grants its
    // reward.
    RunCollectAction(request->onClick);
    // Comes last because ShowPopUp pauses play again: done earlier, the close above would resume
    // play and hide the window behind a new pop-up of the same kind.
    if (const PopUpQueue::Request* next = popUpQueue.Next()) ShowPopUp(*next);
}

void UIManager::ClosePopUpReward(bool unPause) { ClosePopUp(PopUpReward, unPause); }

void UIManager::ClosePopUpItem(bool unPause) { ClosePopUp(PopUpItem, unPause); }

void UIManager::ShowPopUpAds(AdsManager::AdsType type, AdsManager::Completion onCompleted) {
    // The member PopUpAds hides the class of the same name inside this class, hence the leading ::
    // on the component type.
    engine::GameObject* popUp = PopUpAds.Get();
    ::PopUpAds* offer = popUp ? popUp->GetComponent<::PopUpAds>() : nullptr;
    // Tested before the pause, so a missing pop-up leaves play running. onCompleted is not called
    // in that case.
    if (!offer) {
        engine::Log::Error("UIManager: the ad offer pop-up is not wired; the offer is not shown");
        return;
    }
    CheckCanvas(popUp, true);
    OpenCloseMenu(true, true);
    popUp->SetActive(true);
    offer->SetUpAds(type, std::move(onCompleted));
}

void UIManager::ClosePopUpAds() { ClosePopUp(PopUpAds, true); }

bool UIManager::IsPopUpAdsOpen() const {
    const engine::GameObject* popUp = PopUpAds.Get();
    return popUp && popUp->activeSelf();
}

void UIManager::ActivatePopUpIAP(bool activeSelf, PopUpIAP::PopUpIAPType type) {
    CheckCanvas(PopUpIAP.Get(), activeSelf);
    SetActive(PopUpIAP, activeSelf);
    // OpenCloseMenu is bypassed because it would change the pause, so the haptic and the sound are
    // given here, on opening and closing alike.
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->menuSound);
    // The section is filled in on opening only.
    if (!activeSelf) return;
    if (engine::GameObject* go = PopUpIAP.Get())
        if (::PopUpIAP* popUp = go->GetComponent<::PopUpIAP>()) popUp->UpdateData(type);
}

void UIManager::ClosePopUp(const Object& popUp, bool unPause) {
    CheckCanvas(popUp.Get(), false);
    // In the arena play always resumes, with the HUD left hidden.
    const bool arena = ArenaManager::InArena();
    // With unPause false, play stays paused outside the arena, while inside it the call becomes
    // OpenCloseMenu(false, false).
    if (unPause || arena) OpenCloseMenu(false, !arena);
    SetActive(popUp, false);
}

void UIManager::ShowGift(ResourceType ressourceType, int amount) {
    SetActive(GiftChest, true);
    if (engine::Image* icon = giftRIcon.Get()) icon->sprite = ResourceIcon(ressourceType);
    if (engine::Text* text = giftAmount.Get()) text->SetText(std::to_string(amount));
    // Kept in fields because the ad finishes later: ReceiveGiftChest gets only a success flag and
    // reads the gift from here.
    giftType = ressourceType;
    amountGift = amount;
    // The earlier gift's offer goes; each gift binds its own.
    if (engine::Button* button = GiftButton.Get()) {
        button->onClick.RemoveAllListeners();
        if (const std::optional<AdsManager::AdsType> ad = GiftAdType(ressourceType)) {
            const engine::Handle<UIManager> self(this);
            // The ad type is copied into the listener, since the optional it comes from ends with
            // this block.
            button->onClick.AddListener(*this, [self, type = *ad] {
                if (!self) return;
                self->ShowPopUpAds(type, [self](bool success) {
                    if (self) self->ReceiveGiftChest(success);
                });
            });
        }
    }
    // Captures a copy of the handle, so the end of the countdown does not need the hub.
    const Object chest = GiftChest;
    CountDownGift(fillImage.Get(), [chest] { SetActive(chest, false); });
    // Runs beside the fill: this one counts the seconds in the text, the other empties the image,
    // and each hides the chest at its end.
    StartCoroutine(GiftTimeLeft(giftDuration));
}

void UIManager::CountDownGift(engine::Image* fill, std::function<void()> onEnd) {
    const engine::Handle<engine::Image> image(fill);
    // A null fill is accepted: the handle is tested at each step, and onEnd is still handed on.
    TolvaneTools::Interp(
        [image](float v) {
            if (engine::Image* i = image.Get()) i->fillAmount = v;
        },
        1, 0, giftDuration, 0, {}, std::move(onEnd));
}

// Advances once per frame by the frame time. With a duration of 10 and 4 seconds elapsed the text
// reads "6s". A duration of zero or less skips the loop and hides the chest at once.
engine::Routine UIManager::GiftTimeLeft(float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        if (engine::Text* text = timeGiftLeft.Get()) text->SetText(FormatNumber(duration - elapsed, "F0") + "s");
        elapsed += engine::Time::deltaTime();
        co_await engine::WaitForNextFrame{};
    }
    SetActive(GiftChest, false);
}

void UIManager::ReceiveGiftChest(bool success) {
    // A failed ad leaves the chest as it is, so the player can try again while it is still shown.
    if (!success) return;
    SetActive(GiftChest, false);
    // Copied to locals because the reward may wait in the pop-up queue. A later ShowGift
    // overwrites the fields, and the queued grant must still give this gift.
    const ResourceType type = giftType;
    const int amount = amountGift;
    ShowPopUpReward(
        type, static_cast<float>(amount),
        [type, amount] {
            // The wallet is looked up when the reward is collected, not when it is queued.
            if (ResourcesManager* wallet = ResourcesManager::Instance())
                wallet->AddRessources(type, static_cast<float>(amount));
        },
        true);
}

void UIManager::ShowGiftPowerUp(AdsManager::AdsType adsType) {
    // Damage is the starting value, which is why the powerUpDamage case below sets no fill.
    engine::Image* fill = fillImageDamage.Get();
    // Stays null for ad types outside the three power-ups, and then no gift object is shown and no
    // button is bound.
    const Object* shown = nullptr;
    engine::Button* button = nullptr;
    switch (adsType) {
        case AdsManager::AdsType::powerUpXP: fill = fillImageXP.Get(), shown = &GiftXP, button = GiftXPButton.Get(); break;
        case AdsManager::AdsType::powerUpRessources:
            fill = fillImageRessources.Get(), shown = &GiftRessources, button = GiftRessourcesButton.Get();
            break;
        case AdsManager::AdsType::powerUpDamage: shown = &GiftDamage, button = GiftDamageButton.Get(); break;
        default: break;
    }
    if (shown) SetActive(*shown, true);
    if (button) {
        button->onClick.RemoveAllListeners();
        // Unlike the gift chest, this button goes straight to the ads manager, without the offer
        // pop-up.
        button->onClick.AddListener(*this, [adsType] {
            if (AdsManager* ads = AdsManager::Instance()) ads->PowerUpAds(adsType);
        });
    }
    // All three are captured and hidden at the end, so the callback need not know which one was
    // offered.
    const Object damage = GiftDamage, xp = GiftXP, ressources = GiftRessources;
    CountDownGift(fill, [damage, xp, ressources] {
        SetActive(damage, false);
        SetActive(xp, false);
        SetActive(ressources, false);
    });
}

void UIManager::ShowRatNotif(eRat rat, bool ratDiscover) {
    engine::Text* shown = (ratDiscover ? RatNotifText : RatNotifText2).Get();
    // The two texts share one notice, so the one not in use is switched off before the other is
    // filled.
    if (engine::Text* hidden = (ratDiscover ? RatNotifText2 : RatNotifText).Get()) hidden->gameObject()->SetActive(false);
    if (shown) {
        shown->gameObject()->SetActive(true);
        shown->SetText(Localization::GetText(ratDiscover ? "RAT_NOTIF_1" : "RAT_NOTIF_2", "LocalizationTable"));
    }
    // The tint goes on the notice's own image, not on the icon. White is set explicitly for a
    // discovery, because an earlier stage notice may have left notifStepColor there.
    if (engine::GameObject* notif = RatNotif.Get())
        if (auto* image = notif->GetComponent<engine::Image>()) image->color = ratDiscover ? engine::Color{1, 1, 1, 1} : notifStepColor;
    const RatsManager* rats = RatsManager::Instance();
    PlayNotif(RatNotif, RatNotifIcon.Get(), rats ? rats->GetRatIcon(rat) : SpriteRef{});
    // The alert dot outlasts the notice: PlayNotif hides only the notice itself.
    SetActive(NotifRatAlert, true);
}

void UIManager::ShowQuestSkillsNotif(const Quest& quest, bool newQuest) {
    if (engine::Text* text = QuestNotifText.Get())
        text->SetText(Localization::GetText(newQuest ? "SKILLS_NOTIF__1" : "SKILLS_NOTIF__3", "LocalizationTable"));
    // Both cases set a colour, so nothing carries over from the previous quest notice.
    if (engine::GameObject* notif = QuestSkillNotif.Get())
        if (auto* image = notif->GetComponent<engine::Image>()) image->color = newQuest ? questUnlockedColor : questCompletedColor;
    SetActive(NotifSkillsAlert, true);
    PlayNotif(QuestSkillNotif, QuestSkillNotifIcon.Get(), quest.QuestImage);
}

void UIManager::PlayNotif(const Object& notif, engine::Image* icon, const SpriteRef& sprite) {
    engine::GameObject* go = notif.Get();
    if (!go) return;
    go->SetActive(true);
    auto* animator = go->GetComponent<engine::Animator>();
    if (animator) animator->Play(notifState, 0, 0);
    if (icon) icon->sprite = sprite;
    // Hides the notice after the length of its clip, when the animation has run through. Without
    // an animator or a matching clip the delay passed is -1.
    BehaviourExtensions::Invoke(this, [notif] { SetActive(notif, false); }, GetAnimationClipLength(animator, notifState));
}

// A null animator also gives -1, so PlayNotif can pass its component lookup on unchecked.
float UIManager::GetAnimationClipLength(const engine::Animator* animator, const std::string& clipName) {
    return animator ? animator->GetClipLength(clipName) : -1;
}

// Subscribes only if the rats manager already exists at the time of the call; there is no later
// attempt here. Quest notices are not subscribed here.
void UIManager::ListenToNotices() {
    if (RatsManager* rats = RatsManager::Instance())
        rats->OnRatNotif.Subscribe(*this, [this](eRat rat, bool discovered) { ShowRatNotif(rat, discovered); });
}
