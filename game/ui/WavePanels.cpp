/*
 * Drives the arena's wave panels: power-ups between waves, wave information, the reward wheel and
 * the revive offer. Each panel's SetUp drops old listeners and binds new ones, so it can run again
 * whenever the panel opens. Rewarded actions have two ways in, an ad or a skip-it ticket, and both
 * meet in AskAd, with the ticket spent beforehand. The outcome returns through a callback that
 * reaches its panel by handle, and the panel then passes the result to ArenaManager, which holds
 * the wave state.
 */
#include "game/ui/WavePanels.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/media/Animator.h"
#include "game/play/PlayerStates.h"
#include "game/state/DataManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/ArenaPanels.h"
#include "game/ui/UIManager.h"
#include "game/world/ArenaManager.h"
#include "library/core/RoutineHost.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

namespace {

// Null when either the manager or its data is absent; the readers below turn that into zero
// tickets or an empty icon.
RessourcesData* Wallet() {
    ResourcesManager* wallet = ResourcesManager::Instance();
    return wallet ? wallet->data.Get() : nullptr;
}

float SkipIts() {
    const RessourcesData* data = Wallet();
    return data ? data->AvailableAmount(ResourceType::skipit) : 0.0f;
}

SpriteRef IconOf(ResourceType type) {
    const RessourcesData* data = Wallet();
    return data ? data->GetIcon(type) : SpriteRef{};
}

void Show(const engine::Handle<engine::GameObject>& o, bool shown) {
    if (engine::GameObject* go = o.Get()) go->SetActive(shown);
}

void Clear(const engine::Handle<engine::Button>& b) {
    if (engine::Button* button = b.Get()) button->onClick.RemoveAllListeners();
}

// The button feedback of the wave panels: a medium pulse and the menu sound.
void PressFeedback() {
    HapticManager::Haptic(HapticTypes::MediumImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->menuSound);
}

// A rewarded ad of that kind, or one already granted (a skip-it ticket paid for it).
void AskAd(AdsManager::AdsType type, bool granted, AdsManager::Completion onCompleted) {
    // The completion is handed to the ad manager in both cases, so a ticket takes the same reward
    // path as a watched ad. Without a manager it is not called.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRv(type, std::move(onCompleted), granted);
    else engine::Log::Error("Wave panels: no ad manager in the scene; nothing granted");
}

// Takes a zero-based wave index and ignores one outside the wave list. Filling stops at the
// shorter of the two lists: five cells and three rewards fill cells 0 to 2. An empty cell handle
// is skipped without shifting the rewards after it.
void FillCells(const std::vector<engine::Handle<engine::GameObject>>& cells, int waveIndex) {
    const ArenaManager* arena = ArenaManager::Instance();
    if (!arena || waveIndex < 0 || static_cast<size_t>(waveIndex) >= arena->Waves.size()) return;
    const auto& slots = arena->Waves[static_cast<size_t>(waveIndex)].waveRewards;
    for (size_t j = 0; j < cells.size() && j < slots.size(); ++j) {
        engine::GameObject* cell = cells[j].Get();
        if (!cell) continue;
        engine::Transform* t = cell->transform();
        if (t->childCount() > 0)
            if (auto* amount = t->GetChild(0)->gameObject()->GetComponent<engine::Text>())
                amount->SetText(UIManager::ConvertValue(slots[j].amount, "F2", "F0"));
        if (t->childCount() > 1)
            if (auto* icon = t->GetChild(1)->gameObject()->GetComponent<engine::Image>()) icon->sprite = IconOf(slots[j].ressourceType);
    }
}

}  // namespace

void RefreshSkipIt(engine::Button* button) {
    // The amount is a float, so the test asks for one whole ticket; 0.5 leaves the button
    // disabled.
    if (button) button->interactable = SkipIts() >= 1;
}

bool TakeSkipIt() {
    ResourcesManager* wallet = ResourcesManager::Instance();
    // False also when there is no wallet, so callers must check the result before granting
    // anything.
    return wallet && wallet->SpendRessources({{ResourceType::skipit, 1}});
}

// --- power-ups between waves ---

void WavePowerUpPanel::SetUp() {
    // These pointers lead to the panel's own members and are filled here, so Reset, Entry and
    // ShowRv find no entries before the first SetUp.
    powerUps = {&PowerUpDamage, &PowerUpFireRate, &PowerUpLife};
    if (engine::Button* go = Continue.Get()) {
        go->onClick.RemoveAllListeners();
        go->onClick.AddListener(*this, [this] { ClosePowerUpMenu(); });
    }
    // Has to come before the listeners are added below, since it clears the ad and skip buttons.
    // Without it a second SetUp would stack listeners and one press would ask twice. It also hides
    // all three power-ups, which is why the choice of what to show follows it.
    Reset();
    CheckPowerUpToActivate();
    for (WavePowerUp* p : powerUps) {
        const AdsManager::AdsType type = p->adsType;
        if (engine::Button* ad = p->ADButton.Get()) ad->onClick.AddListener(*this, [this, type] { ShowRv(type, false); });
        if (engine::Button* skip = p->SkipItButton.Get()) {
            skip->onClick.AddListener(*this, [this, type] { ShowRv(type, true); });
            // Also lifts the disabling that Granted applied for an earlier wave, provided a ticket
            // is left.
            RefreshSkipIt(skip);
        }
    }
    SetUpRewards();
}

void WavePowerUpPanel::Reset() {
    for (WavePowerUp* p : powerUps) {
        Show(p->Done, false);
        Show(p->Get, true);
        Clear(p->ADButton);
        Clear(p->SkipItButton);
        Show(p->PictoIcon, false);
        Show(p->PowerUp, false);
    }
}

void WavePowerUpPanel::CheckPowerUpToActivate() {
    Show(PowerUpDamage.PowerUp, true);
    Show(PowerUpFireRate.PowerUp, true);
    const PlayerStates* vitals = PlayerStates::Instance();
    // Life is offered only when the player exists and is below full health.
    Show(PowerUpLife.PowerUp, vitals && !vitals->IsMaxHealth());
}

// Returns the first match, so the three entries need different ad types. They share the default
// waveDamage, which means content has to set the other two.
WavePowerUpPanel::WavePowerUp* WavePowerUpPanel::Entry(AdsManager::AdsType type) {
    for (WavePowerUp* p : powerUps)
        if (p->adsType == type) return p;
    return nullptr;
}

void WavePowerUpPanel::ShowRv(AdsManager::AdsType type, bool isSkipIt) {
    // A skip-it ticket counts as a watched ad; without one nothing is granted.
    if (isSkipIt) {
        if (!TakeSkipIt()) return;
        // The three buttons draw on one stock of tickets. After the last one is spent, all of them
        // must turn off, not just the one pressed.
        for (WavePowerUp* p : powerUps) RefreshSkipIt(p->SkipItButton.Get());
    }
    // The ad may finish after the panel is destroyed; the handle then yields null and the result
    // is dropped.
    const engine::Handle<WavePowerUpPanel> self(this);
    AskAd(type, isSkipIt, [self, type](bool success) {
        if (WavePowerUpPanel* panel = self.Get(); panel && success) panel->Granted(type);
    });
}

void WavePowerUpPanel::Granted(AdsManager::AdsType type) {
    WavePowerUp* entry = Entry(type);
    ArenaManager* arena = ArenaManager::Instance();
    if (!entry || !arena) return;
    using enum AdsManager::AdsType;
    // Any other ad type returns before the entry's display is changed.
    if (type == waveDamage) arena->ActivePowerUpDamage();
    else if (type == waveFireRate) arena->ActivePowerUpFireRate();
    else if (type == waveLife) arena->ActivePowerUpLife();
    else return;
    Show(entry->Done, true);
    Show(entry->Get, false);
    Show(entry->PictoIcon, true);
    // One power-up per entry and wave.
    Clear(entry->ADButton);
    Clear(entry->SkipItButton);
    if (engine::Button* skip = entry->SkipItButton.Get()) skip->interactable = false;
}

void WavePowerUpPanel::ClosePowerUpMenu() {
    // Cleared first so that a second tap cannot launch the wave again; SetUp binds it anew.
    Clear(Continue);
    PressFeedback();
    if (ArenaManager* arena = ArenaManager::Instance()) arena->LaunchWavePowerUp(false);
}

// Gives a zero-based index into the wave list from the saved one-based wave number: offset -1 is
// the current wave, -2 the one before and 0 the next. Without waves the index comes back
// unwrapped.
int WavePowerUpPanel::checkWave(int offset) const {
    const ArenaManager* arena = ArenaManager::Instance();
    const int count = arena ? static_cast<int>(arena->Waves.size()) : 0;
    const int index = Prefs().GetInt("CurrentWave", 1) + offset;
    if (count <= 0 || index < count) return index;
    // With 10 waves, index 7 is returned as it is above, 12 leaves remainder 2 and gives 1, and 20
    // leaves 0 and gives 9. Remainders 0 and 1 both lead to the last wave.
    const int wrapped = index % count;
    return wrapped > 1 ? wrapped - 1 : count - 1;
}

void WavePowerUpPanel::SetUpRewards() {
    const int w = Prefs().GetInt("CurrentWave", 1);
    const ArenaManager* arena = ArenaManager::Instance();
    for (size_t r = 0; r < wavesRewardPanels.size(); ++r) {
        WaveRewardPropertyPanel* row = wavesRewardPanels[r].Get();
        if (!row) continue;
        if (r == 0) {
            // On wave 1 there is no previous wave, so the first row is hidden and left unfilled.
            row->gameObject()->SetActive(w >= 2);
            if (w < 2) continue;
        }
        // At wave 5 in a longer list, the rows receive indices 3, 4 and 5.
        row->waveRewardIndex = checkWave(static_cast<int>(r) - 2);
        row->currentWaveIndex = w;
        // The map is keyed by the zero-based index of the previous wave, not wrapped, and its
        // value is the number of the reward cell that was won. At wave 5 the key is 3.
        const auto rolled = arena ? arena->currentRewardIndex.find(w - 2) : std::map<int, int>::const_iterator{};
        // The arena check must stand before the comparison: without an arena, the iterator is a
        // default one and belongs to no map.
        const bool highlight = r == 0 && arena && rolled != arena->currentRewardIndex.end();
        for (size_t j = 0; j < row->rewards.size(); ++j) {
            engine::GameObject* cell = row->rewards[j].Get();
            engine::Image* back = cell ? cell->GetComponent<engine::Image>() : nullptr;
            if (!back) continue;
            if (highlight) {
                const bool won = static_cast<int>(j) == rolled->second;
                back->color = won ? engine::Color(1, 1, 1, 1) : LockColor;
                back->sprite = won ? unlockedSprite : lockedSprite;
            } else if (r == 0) {
                // With no recorded win, the first row returns to its plain look so that locks from
                // an earlier display do not remain. The other rows' backgrounds are not touched
                // here.
                back->color = engine::Color(1, 1, 1, 1);
                back->sprite = unlockedSprite;
            }
        }
        row->SetUp();
    }
}

// --- wave information ---

void WaveInfoPanel::SetUp() {
    const int wave = Prefs().GetInt("CurrentWave", 1);
    if (engine::Text* line = waveText.Get())
        line->SetText(Localization::GetText("ARENA__19", Localization::defaultTable) + " " + std::to_string(wave));
    Clear(FightButton);
    Clear(LeaveButton);
    if (engine::Button* fight = FightButton.Get()) fight->onClick.AddListener(*this, [this] { StartFight(); });
    if (engine::Button* leave = LeaveButton.Get()) leave->onClick.AddListener(*this, [this] { ReturnHome(); });
    const ArenaManager* arena = ArenaManager::Instance();
    const int count = arena ? static_cast<int>(arena->Waves.size()) : 0;
    // WrapWave works with one-based waves, hence the subtraction. The count check keeps an empty
    // list from reaching it.
    if (count > 0) FillCells(rewards, ArenaManager::WrapWave(wave, count) - 1);
}

void WaveInfoPanel::StartFight() {
    // Both buttons are cleared, so only one of Fight and Leave takes effect per SetUp.
    Clear(FightButton);
    Clear(LeaveButton);
    PressFeedback();
    if (ArenaManager* arena = ArenaManager::Instance()) arena->LaunchWaveInfo(false);
}

void WaveInfoPanel::ReturnHome() {
    Clear(FightButton);
    Clear(LeaveButton);
    PressFeedback();
    if (UIManager* hub = UIManager::Instance()) hub->ActiveWaveInfoPanel(false);
    if (ArenaManager* arena = ArenaManager::Instance()) arena->ActiveArena(false, ArenaManager::leaveTime);
}

// --- a won wave's reward with its wheel ---

WavePanel::Pick WavePanel::PickAt(float angle) {
    // Lower bounds are inclusive from 32 on, so a border angle belongs to exactly one sector: 77
    // gives x2, just below it x1.5. An angle of 80 gives x2, purple and highlight 2. Exactly 0,
    // and 190 or more, fall through to x1 with no highlight.
    if (angle > 0 && angle < 32) return {1.2f, 1, 0};
    if (angle >= 32 && angle < 77) return {1.5f, 2, 1};
    if (angle >= 77 && angle < 115) return {2, 3, 2};
    if (angle >= 115 && angle < 158) return {1.5f, 2, 3};
    if (angle >= 158 && angle < 190) return {1.2f, 1, 4};
    return {1, 0, -1};
}

void WavePanel::Update() {
    if (isMultDone) return;
    const engine::Transform* wheel = SpinRotator.Get();
    if (!wheel) return;
    const Pick pick = PickAt(wheel->localEulerAngles().z);
    const engine::Color colours[] = {{1, 1, 1, 1}, yellowColor, redColor, purpleColor};
    char text[16];
    // The %g format drops trailing zeros, giving "x2" and "x1.5".
    std::snprintf(text, sizeof text, "x%g", static_cast<double>(pick.multiplier));
    for (const auto* label : {&multText, &multSkipIt})
        if (engine::Text* t = label->Get()) {
            t->SetText(text);
            t->color = colours[pick.colour];
        }
    // Only the neighbours are switched off, which suffices while the wheel passes from one sector
    // to the next: at highlight 2, numbers 1 and 3 go dark. In the x1 part the highlights stay as
    // they were.
    if (pick.focus >= 0)
        for (int i = 0; i < static_cast<int>(SpinFocus.size()); ++i)
            if (engine::GameObject* focus = SpinFocus[static_cast<size_t>(i)].Get()) {
                if (i == pick.focus) focus->SetActive(true);
                else if (std::abs(i - pick.focus) == 1) focus->SetActive(false);
            }
    // Stored on each frame until isMultDone is set, so the arena keeps the last multiplier
    // displayed.
    if (ArenaManager* arena = ArenaManager::Instance()) arena->currMult = pick.multiplier;
}

void WavePanel::SetUp(ResourceType type, float amount, std::function<void(bool)> onCompleted) {
    // Lets Update follow the wheel again after an earlier reward had stopped it.
    isMultDone = false;
    if (engine::Text* count = amountSkipIt.Get()) count->SetText(UIManager::ConvertValue(SkipIts(), "F2", "F0"));
    if (engine::Button* skip = ButtonSkipIt.Get()) {
        RefreshSkipIt(skip);
        skip->onClick.RemoveAllListeners();
        // The callback is copied into the listener and again at each press, because either button
        // may need it and a failed ad can be retried.
        skip->onClick.AddListener(*this, [this, onCompleted] { SkipIt(onCompleted); });
    }
    if (engine::Button* ad = m_RVButton.Get()) {
        ad->interactable = true;
        ad->onClick.RemoveAllListeners();
        ad->onClick.AddListener(*this, [this, onCompleted] { ShowRv(onCompleted); });
    }
    if (engine::Button* no = m_NoThanksButton.Get()) {
        no->onClick.RemoveAllListeners();
        // Declining claims with 1, regardless of the multiplier the wheel shows.
        no->onClick.AddListener(*this, [] {
            if (ArenaManager* arena = ArenaManager::Instance()) arena->ClaimReward(1);
        });
    }
    if (engine::Image* icon = ressourceIcon.Get()) icon->sprite = IconOf(type);
    if (engine::Text* text = amountText.Get()) text->SetText("+ " + UIManager::ConvertValue(amount, "F2", "F0"));
}

void WavePanel::SkipIt(std::function<void(bool)> onCompleted) {
    // Checked before Ask, so a press without a ticket leaves the multiplier following the wheel.
    if (!TakeSkipIt()) return;
    Ask(true, std::move(onCompleted));
}

void WavePanel::ShowRv(std::function<void(bool)> onCompleted) { Ask(false, std::move(onCompleted)); }

void WavePanel::Ask(bool granted, std::function<void(bool)> onCompleted) {
    // The wheel stops at the press: the multiplier shown is the one paid.
    isMultDone = true;
    const engine::Handle<WavePanel> self(this);
    AskAd(AdsManager::AdsType::arenaReward, granted, [self, onCompleted = std::move(onCompleted)](bool success) {
        if (WavePanel* panel = self.Get()) panel->RecieveReward(success);
        // Called even when the panel is gone, and on failure too, so the caller hears the result
        // either way.
        if (onCompleted) onCompleted(success);
    });
}

void WavePanel::RecieveReward(bool success) {
    // A failed ad leaves the button usable. The multiplier stays fixed, so a retry plays for the
    // same one.
    if (!success) return;
    if (engine::Button* ad = m_RVButton.Get()) {
        ad->interactable = false;
        ad->onClick.RemoveAllListeners();
    }
}

// --- the revive offer ---

void WaveExtraLifePanel::SetUp() {
    if (engine::Image* fill = roundFill.Get()) fill->fillAmount = 1;
    if (engine::GameObject* round = Round.Get())
        if (auto* animator = round->GetComponent<engine::Animator>()) animator->Play("Round", -1, 0);
    isTrigger = false;
    Clear(ADButton);
    Clear(SkipItButton);
    const engine::Handle<WaveExtraLifePanel> self(this);
    auto revive = [self](bool success) {
        if (WaveExtraLifePanel* panel = self.Get()) panel->Revive(success);
    };
    if (engine::Button* ad = ADButton.Get()) ad->onClick.AddListener(*this, [this, revive] { AskAd(adsType, false, revive); });
    if (engine::Button* skip = SkipItButton.Get()) {
        skip->onClick.AddListener(*this, [this, revive] {
            if (TakeSkipIt()) AskAd(adsType, true, revive);
        });
        RefreshSkipIt(skip);
    }
    // A ring left from an earlier offer would otherwise run out during this one and end the run
    // early.
    if (ring.IsRunning()) TolvaneLibrary::Core::RoutineHost::StopOne(ring);
    ring = TolvaneTools::Interp(
        [self](float v) {
            if (WaveExtraLifePanel* panel = self.Get())
                if (engine::Image* fill = panel->roundFill.Get()) fill->fillAmount = v;
        },
        1, 0, offerTime, 0, {}, [self] {
            WaveExtraLifePanel* panel = self.Get();
            // A revive does not stop the ring; it sets isTrigger, and the ring then ends here
            // without effect.
            if (!panel || panel->isTrigger) return;
            if (UIManager* hub = UIManager::Instance()) hub->ActiveWaveExtraLifePanel(false);
            if (ArenaManager* arena = ArenaManager::Instance()) arena->DeathEndgame();
        });
}

void WaveExtraLifePanel::Revive(bool success) {
    // After a failed ad the offer stays open and the ring goes on counting.
    if (!success) return;
    isTrigger = true;
    if (ArenaManager* arena = ArenaManager::Instance()) arena->Revive();
    if (UIManager* hub = UIManager::Instance()) hub->ActiveWaveExtraLifePanel(false);
}
