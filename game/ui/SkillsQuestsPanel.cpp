/*
 * Runs the skill track: claimed quests, ads and skip tokens give points, points give levels, and
 * some levels lock the panel until crystals are paid. Every gain goes through
 * SkillsQuestsPanel::IncreaseSP, which saves to Prefs and then calls SetUp; SetUp reads level and
 * points back, matches the quest cards to the active quests and checks the gates. While
 * panelLocked is set, gains are refused and the unlock button bounces instead. Bar, slider and
 * scroll each keep a tween handle, so a new animation replaces the running one.
 */
#include "game/ui/SkillsQuestsPanel.h"

#include <algorithm>
#include <array>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/AdsManager.h"
#include "library/core/RoutineHost.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::RoutineHost;
using TolvaneLibrary::Core::TolvaneTools;

namespace {

using Reward = QuestManager::eSkillsReward;

constexpr float unlockBounce = 1.1f, unlockBounceHalf = 0.15f;
// Times in seconds. barHalf is half of barTime, so a bar that fills up and starts over takes as
// long as a plain fill: 0.25 + 0.25 = 0.5.
constexpr float scrollTime = 0.5f, sliderTime = 0.5f, barTime = 0.5f, barHalf = 0.25f;
constexpr float cardsListOffset7 = -365, cardsListOffset10 = -715;

std::string T(const std::string& key) { return Localization::GetText(key, Localization::defaultTable); }

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

RessourcesData* Wallet() {
    ResourcesManager* wallet = ResourcesManager::Instance();
    return wallet ? wallet->data.Get() : nullptr;
}

// False without a wallet, so the buttons that depend on it are disabled.
bool Holds(ResourceType type, int amount) {
    const RessourcesData* data = Wallet();
    return data && data->AreRessourcesAvailable(type, static_cast<float>(amount));
}

bool Spend(ResourceType type, int amount) {
    ResourcesManager* wallet = ResourcesManager::Instance();
    // The span points at this local cost, which lives until the call has returned.
    const ResourceCost cost{type, amount};
    return wallet && wallet->SpendRessources(std::span<const ResourceCost>(&cost, 1));
}

// Takes a pointer to member, so the clip is read from the manager only after an instance was
// found.
void PlaySound(engine::Handle<engine::AudioClip> AudioManager::*clip) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->*clip);
}

void StopTween(engine::RoutineHandle& tween) {
    RoutineHost::StopOne(tween);
    tween = {};
}

}  // namespace

// --- QuestPropertyCard ---

void QuestPropertyCard::OnDisable() {
    // A card that is enabled again does not react to clicks until SetUp has run.
    if (engine::Button* b = QuestButton.Get()) b->onClick.RemoveAllListeners();
}

void QuestPropertyCard::SetUp() {
    engine::Button* button = QuestButton.Get();
    // SetUp runs many times on the same card; without this, one click would run ClaimQuest once
    // per earlier setup.
    if (button) button->onClick.RemoveAllListeners();
    if (!quest) return;
    if (quest->IsCompleted) {
        if (button) {
            button->interactable = true;
            button->onClick.AddListener(*this, [this] { ClaimQuest(); });
        }
        SetText(targetAmountText, T(claimKey));
    } else {
        if (button) button->interactable = false;
        SetText(targetAmountText, std::to_string(quest->CurrentProgress) + "/" + std::to_string(quest->TargetAmount));
    }
    SetText(desc, quest->Description);
    if (engine::Image* image = icon.Get()) image->sprite = quest->QuestImage;
    SetText(rewardAmountText, std::to_string(engine::Math::RoundToInt(quest->RewardAmount)));
}

void QuestPropertyCard::ClaimQuest() {
    SkillsQuestsPanel* panel = skillQuestPanel.Get();
    // The quest stays completed and unclaimed, so it can still be claimed after the gate is paid.
    if (panel && panel->isPanelLocked()) {
        panel->CheckPanelLockUI();
        return;
    }
    if (!quest || !quest->IsCompleted) return;
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    PlaySound(&AudioManager::gemSound);
    // Removed before anything is granted, so a second click cannot claim the same quest again.
    if (engine::Button* b = QuestButton.Get()) b->onClick.RemoveAllListeners();
    // Held here: removal drops the manager's share of the quest.
    const std::shared_ptr<Quest> claimed = quest;
    const int points = engine::Math::RoundToInt(claimed->RewardAmount);
    // Must come before IncreaseSP, whose SetUp copies the manager's active quests: the claimed one
    // is then absent and its card is destroyed.
    if (QuestManager* quests = QuestManager::Instance()) quests->RemoveQuest(*claimed);
    SkillsQuestsPanel::CountClaim();
    if (panel) panel->IncreaseSP(points);
}

// --- SkillRewardPropertyPanel ---

std::string SkillRewardPropertyPanel::RewardTextKey(Reward reward) {
    switch (reward) {
        case Reward::speedBoost: return "SKILLREWARDPROPERTYPANEL_4";
        case Reward::attackRadius: return "SKILLREWARDPROPERTYPANEL_5";
        case Reward::healthBonus: return "SKILLREWARDPROPERTYPANEL_6";
        case Reward::shieldBonus: return "SKILLREWARDPROPERTYPANEL_7";
        case Reward::criticDamBoost: return "SKILLREWARDPROPERTYPANEL_8";
        case Reward::criticDamRateBoost: return "SKILLREWARDPROPERTYPANEL_9";
        case Reward::xpBonus: return "SKILLREWARDPROPERTYPANEL_10";
        case Reward::weapon1:
        case Reward::weapon2:
        case Reward::weapon3: return "SKILLREWARDPROPERTYPANEL_1";
        case Reward::damageBoost: break;
    }
    // Reached by damageBoost and by any value outside the enum.
    return "SKILLREWARDPROPERTYPANEL_3";
}

void SkillRewardPropertyPanel::SetUp() {
    const bool weapon = QuestManager::IsWeapon(skillReward);
    // A weapon shows its text alone; other rewards put "+" and the count in front. The count and
    // the text are joined without a space, so the translation has to bring its own.
    SetText(descText, weapon ? T(RewardTextKey(skillReward)) : "+" + std::to_string(nbr) + T(RewardTextKey(skillReward)));
    SetText(levelText, "Lvl " + std::to_string(lvl));
    engine::Image* image = icon.Get();
    if (!image) return;
    if (const QuestManager* quests = QuestManager::Instance()) image->sprite = quests->GetRewardIcon(skillReward);
    if (!weapon) return;
    // The picture behind a weapon belongs to the icon's parent object, and is left alone if that
    // has no Image.
    if (engine::Transform* parent = image->transform()->parent())
        if (auto* backing = parent->gameObject()->GetComponent<engine::Image>()) backing->sprite = WeaponBG;
}

// --- SkillsQuestsPanel ---

void SkillsQuestsPanel::Start() {
    if (!questManager) questManager = QuestManager::Instance();
}

// The fallback covers calls that come before Start has filled questManager.
QuestManager* SkillsQuestsPanel::Quests() const {
    if (QuestManager* q = questManager.Get()) return q;
    return QuestManager::Instance();
}

float SkillsQuestsPanel::Ratio() const {
    // 25 points of 100 give 0.25. A requirement of 0 counts as full, which avoids dividing by
    // zero.
    return spRequired > 0 ? static_cast<float>(currentSP) / static_cast<float>(spRequired) : 1.0f;
}

void SkillsQuestsPanel::SetUp() {
    // Prefs is the source for both values, so a change made in memory must be saved before SetUp
    // is called.
    level = Prefs().GetInt(QuestManager::skillsLevelKey, 0);
    currentSP = Prefs().GetInt(pointsKey, 0);
    QuestManager* quests = Quests();
    ActiveQuests = quests ? quests->ActiveQuests : std::vector<std::shared_ptr<Quest>>{};

    for (const std::shared_ptr<Quest>& quest : ActiveQuests) {
        engine::GameObject* card = nullptr;
        // Cards are found by the quest's address. If the card was destroyed elsewhere, its handle
        // is empty and a new card takes over the entry.
        if (auto it = ShowedQuests.find(quest.get()); it != ShowedQuests.end()) card = it->second.Get();
        if (!card) {
            engine::GameObject* original = questCardTemplate.Get();
            if (!original) {
                engine::Log::Warning("SkillsQuestsPanel: no quest card template; quests are not shown");
                break;
            }
            engine::RectTransform* holder = QuestHolder.Get();
            card = engine::Instantiate(original, holder ? holder->transform() : transform());
            card->SetActive(true);
            ShowedQuests[quest.get()] = card;
        }
        if (auto* c = card->GetComponent<QuestPropertyCard>()) {
            // The card's share keeps the quest alive, so its address, the key in ShowedQuests, is
            // not reused while the card exists.
            c->quest = quest;
            c->skillQuestPanel = this;
            c->SetUp();
        }
    }
    SkipItAvailable();
    // The reward track and these two button listeners are made on the first call; later calls just
    // refresh. The bar is set without animation here, as there is no earlier value to move from.
    if (!isSetUp) {
        InstantiateRewards();
        isSetUp = true;
        UpdateUI(true);
        if (engine::Button* b = AdButton.Get()) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener(*this, [this] { ShowAds(); });
        }
        if (engine::Button* b = SkipItButton.Get()) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener(*this, [this] { SkipIt(); });
        }
    }
    UpdateScroll();
    // Removes the cards whose quest is no longer active. erase returns the next valid iterator, so
    // the loop advances by hand in the other branch only.
    for (auto it = ShowedQuests.begin(); it != ShowedQuests.end();) {
        const bool active = std::any_of(ActiveQuests.begin(), ActiveQuests.end(),
                                        [&](const auto& q) { return q.get() == it->first; });
        if (active) {
            ++it;
            continue;
        }
        if (engine::GameObject* card = it->second.Get()) engine::Destroy(card);
        it = ShowedQuests.erase(it);
    }
    CheckLockPanel();
    // Comes after the removal, because the height depends on the number of cards left.
    ResizePanelQuest();
}

void SkillsQuestsPanel::SkipItAvailable() {
    if (engine::Button* b = SkipItButton.Get()) b->interactable = Holds(ResourceType::skipit, 1);
}

void SkillsQuestsPanel::IncreaseSP(int amount) {
    if (panelLocked) {
        CheckPanelLockUI();
        return;
    }
    engine::Log::Info("Increase XP");
    currentSP += amount;
    if (currentSP >= spRequired) {
        ++level;
        // Surplus points carry over: with 100 required, 90 points plus 30 make 120, which gives
        // one level and leaves 20.
        currentSP -= spRequired;
        Prefs().SetInt(QuestManager::skillsLevelKey, level);
    }
    Prefs().SetInt(pointsKey, currentSP);
    // Both values have to be saved by now, because SetUp reads them back from Prefs. It also
    // checks the gates, so the level just gained can lock the panel.
    SetUp();
    UpdateScroll();
    UpdateUI(false);
    if (QuestManager* quests = Quests()) quests->UpdateSkillRewardsUnlocked();
}

void SkillsQuestsPanel::ShowAds() {
    if (panelLocked) {
        CheckPanelLockUI();
        return;
    }
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        engine::Log::Warning("SkillsQuestsPanel: no ads manager to show the ad");
        return;
    }
    // The ad ends later, when the panel may be gone, so the callback holds a handle instead of
    // this.
    const engine::Handle<SkillsQuestsPanel> self(this);
    ads->ShowRv(AdsManager::AdsType::skillsPoint, [self](bool earned) {
        if (SkillsQuestsPanel* panel = self.Get()) panel->AdCompleted(earned);
    }, false);
}

void SkillsQuestsPanel::AdCompleted(bool earned) {
    if (earned) IncreaseSP(extraPoints);
}

void SkillsQuestsPanel::SkipIt() {
    // Checked before paying: IncreaseSP refuses while locked, and the token would be spent for
    // nothing.
    if (panelLocked) {
        CheckPanelLockUI();
        return;
    }
    const bool paid = Spend(ResourceType::skipit, 1);
    SkipItAvailable();
    if (paid) IncreaseSP(extraPoints);
}

void SkillsQuestsPanel::UnlockPanel() {
    HapticManager::Haptic(HapticTypes::MediumImpact);
    PlaySound(&AudioManager::buySound);
    // The stored value is the index of the last paid gate. With nothing stored, -1 + 1 gives gate
    // 0; once that is paid, the next is gate 1.
    const int gate = Prefs().GetInt(lockedLevelKey, -1) + 1;
    if (gate < 0 || static_cast<size_t>(gate) >= lockLevels.size()) {
        engine::Log::Warning("SkillsQuestsPanel: no skill gate " + std::to_string(gate) + " to pay");
        CheckLockPanel();
        return;
    }
    // The gate opens only once its price is taken; the button's state may be older than the stock.
    if (!Spend(ResourceType::crystal, lockLevels[static_cast<size_t>(gate)].priceToUnlock)) {
        engine::Log::Warning("SkillsQuestsPanel: the crystals do not cover skill gate " + std::to_string(gate));
        CheckPanelLockUI();
        CheckLockPanel();
        return;
    }
    // Cleared before CheckLockPanel, which sets the flag but does not reset it. If the next gate
    // is already due, that call locks the panel again.
    panelLocked = false;
    // Saved before CheckLockPanel reads the key again; otherwise the gate just paid would still
    // count as closed.
    Prefs().SetInt(lockedLevelKey, gate);
    CheckLockPanel();
}

void SkillsQuestsPanel::CheckPanelLockUI() {
    if (!panelLocked) return;
    engine::Button* button = UnlockButton.Get();
    if (!button) return;
    engine::Transform* t = button->transform();
    // The resting scale is taken once, before the first bounce; read later, it could be a size
    // from the middle of an animation.
    if (!haveUnlockRest) {
        unlockButtonRest = t->localScale();
        haveUnlockRest = true;
    }
    t->SetLocalScale(unlockButtonRest);  // a bounce cut short must not grow the next one
    TolvaneTools::Bounce(t, unlockButtonRest * unlockBounce, unlockBounceHalf, unlockBounceHalf);
}

void SkillsQuestsPanel::ScrollToChild(engine::RectTransform* child) {
    engine::ScrollRect* scroll = scrollRect.Get();
    engine::RectTransform* content = RewardPanel.Get();
    if (!scroll || !child || !content) return;
    const engine::RectTransform* view = scroll->viewport.Get();
    if (!view) view = scroll->GetComponent<engine::RectTransform>();
    const float range = content->rect().height - (view ? view->rect().height : 0);
    // Content that fits into the view has nothing to scroll, and the division below would fail on
    // 0.
    if (range <= 0) return;
    // The child's top edge, measured down from the content's top.
    const float childTop = child->offsetMax().y;
    const float fromTop = content->rect().height - childTop;
    // 1 is the top and 0 the bottom. With content 1000 high, a view of 400 and a child top at 700,
    // fromTop is 300 and the range 600, so the position is 0.5.
    scroll->SetVerticalNormalizedPosition(std::clamp(1 - fromTop / range, 0.0f, 1.0f));
}

void SkillsQuestsPanel::InstantiateRewards() {
    const QuestManager* quests = Quests();
    if (!quests) return;
    rewardCounts.clear();
    RewardChild.clear();
    float bottom = 0;
    for (size_t i = 0; i < quests->rewardsPerLevels.size(); ++i) {
        const int cellLevel = static_cast<int>(i) + 1;
        // Levels 3, 6, 9 and so on use the big cell.
        const bool big = cellLevel % 3 == 0;
        const Reward kind = quests->rewardsPerLevels[i];
        // Counts how often this kind has come up so far: a reward at levels 2 and 5 shows 1 in the
        // first cell and 2 in the second.
        const int count = ++rewardCounts[kind];
        // Used twice per level, for the locked and the unlocked cell. It reads bottom by
        // reference, so both land at the same height, before bottom moves on.
        const auto place = [&](engine::GameObject* original, engine::Transform* holder) -> engine::GameObject* {
            if (!original || !holder) return nullptr;
            engine::GameObject* cell = engine::Instantiate(original, holder);
            cell->SetActive(true);
            // Level 1 at the bottom: the track fills upwards with the points.
            if (auto* r = cell->GetComponent<engine::RectTransform>()) r->SetAnchoredPosition({0, bottom});
            if (auto* p = cell->GetComponent<SkillRewardPropertyPanel>()) {
                p->lvl = cellLevel;
                p->nbr = count;
                p->skillReward = kind;
                p->SetUp();
            }
            return cell;
        };
        if (engine::GameObject* locked = place((big ? biglockReward : regularLockReward).Get(), LockRewardHolder.Get()))
            RewardChild.emplace_back(locked);
        place((big ? bigUnlockReward : regularUnlockReward).Get(), UnlockRewardHolder.Get());
        // Advances even if a cell could not be placed, so the positions keep matching
        // CalculatePanelSize.
        bottom += CellHeight(cellLevel);
    }
    if (engine::RectTransform* content = RewardPanel.Get()) {
        const engine::Vector2 size = content->sizeDelta();
        content->SetSizeDelta({size.x, bottom});
    }
}

float SkillsQuestsPanel::CalculatePanelSize(int L, bool withPartial) const {
    float total = 0;
    for (int l = 1; l <= L; ++l) total += CellHeight(l);
    // Adds the share of the next cell that the current points cover: for L = 2 and a ratio of 0.5,
    // the heights of cells 1 and 2 plus half of cell 3.
    if (withPartial) total += Ratio() * CellHeight(L + 1);
    return static_cast<float>(engine::Math::RoundToInt(total));
}

void SkillsQuestsPanel::UpdateScroll() {
    engine::Slider* slider = progressSlider.Get();
    engine::RectTransform* content = RewardPanel.Get();
    if (slider && content) {
        const engine::Transform* parent = content->transform()->parent();
        const auto* parentRect = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
        // The slider counts in units of height, so the result of CalculatePanelSize can be used as
        // its value directly.
        slider->maxValue = content->rect().height + (parentRect ? parentRect->rect().height : 0);
        StopTween(sliderTween);
        const engine::Handle<engine::Slider> s(slider);
        sliderTween = TolvaneTools::Interp(
            [s](float v) {
                if (engine::Slider* x = s.Get()) x->SetValue(v);
            },
            slider->value(), CalculatePanelSize(level, true), sliderTime);
    }
    engine::ScrollRect* scroll = scrollRect.Get();
    // Written as a negated comparison so that NaN is refused along with 0, ahead of the division
    // below.
    if (!scroll || !slider || !(slider->maxValue > 0)) return;
    // Counts finished levels only: a height of 1000 on a maximum of 2500 scrolls to 0.4.
    const float target = std::clamp(CalculatePanelSize(level, false) / slider->maxValue, 0.0f, 1.0f);
    if (gameObject()->activeInHierarchy()) StartCoroutine(ScrollAfterLayout(target));
}

// At the end of the frame, once the content has its new height.
engine::Routine SkillsQuestsPanel::ScrollAfterLayout(float target) {
    co_await engine::WaitForEndOfFrame{};
    // Looked up after the wait, since the scroll view may have been destroyed in the meantime.
    engine::ScrollRect* scroll = scrollRect.Get();
    if (!scroll) co_return;
    const engine::Handle<engine::ScrollRect> view(scroll);
    // IncreaseSP calls UpdateScroll twice in one frame, so two of these routines can end together;
    // the later one replaces the tween of the earlier.
    StopTween(scrollTween);
    scrollTween = TolvaneTools::Interp(
        [view](float v) {
            if (engine::ScrollRect* x = view.Get()) x->SetVerticalNormalizedPosition(v);
        },
        scroll->verticalNormalizedPosition(), target, scrollTime);
}

void SkillsQuestsPanel::SetFill(float ratio) {
    if (engine::Image* bar = SPfillAmount.Get()) bar->fillAmount = ratio;
}

void SkillsQuestsPanel::UpdateUI(bool start) {
    // The level is stored from 0 and shown from 1.
    SetText(TextLevel, T(levelTextKey) + std::to_string(level + 1));
    SetText(TextCurrentSP, std::to_string(currentSP));
    engine::Image* bar = SPfillAmount.Get();
    if (!bar) return;
    const float ratio = Ratio();
    StopTween(barTween);
    if (start) {
        SetFill(ratio);
        return;
    }
    const engine::Handle<SkillsQuestsPanel> self(this);
    const auto fill = [self](float v) {
        if (SkillsQuestsPanel* p = self.Get()) p->SetFill(v);
    };
    // A gained level shows as a fall in the ratio, such as from 0.9 to 0.2; running straight there
    // would move the bar backwards.
    if (bar->fillAmount > ratio) {
        // A level was gained: fill up, empty, then fill to the new share.
        barTween = TolvaneTools::Interp(fill, bar->fillAmount, 1, barHalf, 0, {}, [self, fill, ratio] {
            SkillsQuestsPanel* p = self.Get();
            if (!p) return;
            p->SetFill(0);
            // Stored in the same handle as the first half, so a later StopTween catches this half
            // too.
            p->barTween = TolvaneTools::Interp(fill, 0, ratio, barHalf);
        });
    } else {
        barTween = TolvaneTools::Interp(fill, bar->fillAmount, ratio, barTime);
    }
}

void SkillsQuestsPanel::CheckLockPanel() {
    lockedLevelUnlock = Prefs().GetInt(lockedLevelKey, -1);
    if (engine::Button* b = UnlockButton.Get()) {
        // This method runs on each SetUp; without the removal, one click would pay for several
        // gates.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(*this, [this] { UnlockPanel(); });
    }
    // Hidden first, and shown again below if a gate is due.
    if (engine::GameObject* overlay = LockPanel.Get()) overlay->SetActive(false);
    for (size_t j = 0; j < lockLevels.size(); ++j) {
        const LockLevels& gate = lockLevels[j];
        // Skips gates not yet reached or already paid. With gates at levels 3 and 8, level 9 and
        // gate 0 paid, gate 1 is shown. The gates must be listed by rising level, because
        // UnlockPanel charges the one right after the last paid.
        if (level < gate.levelRequiered || static_cast<int>(j) <= lockedLevelUnlock) continue;
        if (engine::GameObject* overlay = LockPanel.Get()) overlay->SetActive(true);
        if (engine::Button* b = UnlockButton.Get()) b->interactable = Holds(ResourceType::crystal, gate.priceToUnlock);
        SetText(priceToUnlockText, std::to_string(gate.priceToUnlock));
        panelLocked = true;
        // One gate at a time: the next one is looked at after this one is paid.
        return;
    }
}

void SkillsQuestsPanel::ResizePanelQuest() {
    engine::RectTransform* list = QuestHolder.Get();
    if (!list) return;
    if (!haveListBottom) {
        // The scene's own value is kept once, because later reads would return an offset set by
        // this method.
        listBottom = list->offsetMin().y;
        haveListBottom = true;
    }
    const size_t cards = ShowedQuests.size();
    // Six cards or fewer use the scene's bottom, seven to nine use -365 and ten or more use -715.
    // A lower offset moves the bottom edge down and makes the list taller.
    const float bottom = cards >= 10 ? cardsListOffset10 : cards >= 7 ? cardsListOffset7 : listBottom;
    list->SetOffsetMin({list->offsetMin().x, bottom});
}
