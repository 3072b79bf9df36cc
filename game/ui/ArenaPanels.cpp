/*
 * Draws the arena menu and turns its buttons into ticket changes. ArenaPanelManager::SetUp is the
 * one refresh path: it rewires the buttons, copies the ticket count and stocks into the labels,
 * builds the rows on first use and passes each row its wave before the row draws itself. It runs
 * again after an ad or a skip-it ticket has paid for an arena ticket. Update follows the arena's
 * live ticket count and switches the enter button between its label and the time text.
 */
#include "game/ui/ArenaPanels.h"

#include <string>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "game/state/DataManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/AdsManager.h"
#include "game/ui/UIManager.h"
#include "game/world/ArenaManager.h"

namespace {

// Gives null when either the manager or its data is absent; the helpers below then report a stock
// of 0 and an empty icon.
RessourcesData* Wallet() {
    ResourcesManager* wallet = ResourcesManager::Instance();
    return wallet ? wallet->data.Get() : nullptr;
}

float Stock(ResourceType type) {
    const RessourcesData* data = Wallet();
    return data ? data->AvailableAmount(type) : 0.0f;
}

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

void ClearListeners(const engine::Handle<engine::Button>& button) {
    if (engine::Button* b = button.Get()) b->onClick.RemoveAllListeners();
}

SpriteRef IconOf(ResourceType type) {
    const RessourcesData* data = Wallet();
    return data ? data->GetIcon(type) : SpriteRef{};
}

}  // namespace

// --- one wave's rewards ---

void WaveRewardPropertyPanel::SetUp() {
    // The row index counts from 0 and the current wave from 1. With wave 3 current, rows 0 and 1
    // are done, while row 2 compares 3 < 3 and shows its number.
    const bool done = waveRewardIndex + 1 < currentWaveIndex;
    if (engine::GameObject* mark = WaveDone.Get()) mark->SetActive(done);
    if (engine::Text* number = WaveNumber.Get()) {
        number->gameObject()->SetActive(!done);
        if (!done) number->SetText(std::to_string(waveRewardIndex + 1));
    }
    const ArenaManager* arena = ArenaManager::Instance();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (!arena || waveRewardIndex < 0 || static_cast<size_t>(waveRewardIndex) >= arena->Waves.size()) return;
    const auto& slots = arena->Waves[static_cast<size_t>(waveRewardIndex)].waveRewards;
    // The loop stops at the shorter list, so surplus cells keep what they showed and surplus
    // rewards are not drawn.
    for (size_t j = 0; j < rewards.size() && j < slots.size(); ++j) {
        engine::GameObject* cell = rewards[j].Get();
        if (!cell) continue;
        engine::Transform* t = cell->transform();
        if (t->childCount() > 0)
            if (auto* amount = t->GetChild(0)->gameObject()->GetComponent<engine::Text>())
                amount->SetText(UIManager::ConvertValue(slots[j].amount, "F2", "F0"));
        if (t->childCount() > 1)
            if (auto* icon = t->GetChild(1)->gameObject()->GetComponent<engine::Image>()) icon->sprite = IconOf(slots[j].ressourceType);
    }
}

// --- the arena menu ---

ArenaManager* ArenaPanelManager::Arena() const {
    // The arena linked in the scene goes first; the singleton is used only when that link is empty
    // or dead.
    if (ArenaManager* arena = arenaManager.Get()) return arena;
    return ArenaManager::Instance();
}

void ArenaPanelManager::SetUp() {
    // SetUp runs many times on the same buttons. Without this clearing, each run would add another
    // listener and one press would act several times.
    for (const auto* b : {&EnterArenaButton, &CloseButton, &AdButton, &SkipItButton}) ClearListeners(*b);
    engine::Log::Info("SetUp Arena panel");
    // Each refresh puts the saved wave back to 1, so currentWave is read as 1 below and no row
    // carries the done mark.
    Prefs().SetInt("CurrentWave", 1);
    ArenaManager* arena = Arena();
    if (arena) {
        // The arena brings its count up to date first; the copy taken next serves the label, while
        // Update and the button actions read the arena itself.
        arena->GetArenaTickets();
        arenaTickets = arena->arenaTickets;
    }
    SetText(ArenaTicketsText, std::to_string(arenaTickets) + "/2");
    currentWave = Prefs().GetInt("CurrentWave", 1);
    if (engine::Button* enter = EnterArenaButton.Get()) enter->onClick.AddListener(*this, [this] { EnterArena(); });
    if (engine::Button* close = CloseButton.Get()) close->onClick.AddListener(*this, [this] { CloseMenu(); });
    SetText(stockMeat, UIManager::ConvertValue(Stock(ResourceType::meat), "F2", "F0"));
    SetText(stockCrystal, UIManager::ConvertValue(Stock(ResourceType::crystal), "F2", "F0"));
    SetText(stockSkipIt, UIManager::ConvertValue(Stock(ResourceType::skipit), "F2", "F0"));
    // The rows must exist before the loop below fills them in.
    if (!isInitialized) Initialize();
    if (engine::Transform* rows = holder.Get())
        for (int i = 0; i < rows->childCount(); ++i)
            if (auto* row = rows->GetChild(i)->gameObject()->GetComponent<WaveRewardPropertyPanel>()) {
                row->waveRewardIndex = i;
                row->currentWaveIndex = currentWave;
                row->SetUp();
            }
    if (engine::Button* skip = SkipItButton.Get()) {
        // The button keeps its listener even when the stock is short; being switched off is what
        // stops the press, and SkipIt checks the payment again.
        skip->interactable = Stock(ResourceType::skipit) >= 1;
        skip->onClick.AddListener(*this, [this] { SkipIt(); });
    }
    if (engine::Button* ad = AdButton.Get()) ad->onClick.AddListener(*this, [this] { ShowAds(); });
}

void ArenaPanelManager::Initialize() {
    // The flag is set before the checks, so the rows are built in one attempt at most and later
    // refreshes reuse them.
    isInitialized = true;
    const ArenaManager* arena = Arena();
    engine::Transform* rows = holder.Get();
    engine::GameObject* model = WaveReward.Get();
    if (!arena || !rows || !model) return;
    for (size_t i = 0; i < arena->Waves.size(); ++i) {
        // Copies are switched on explicitly, which lets the template itself stay hidden in the
        // scene.
        engine::Instantiate(model, rows)->SetActive(true);
        // waveGunReward counts from 1: a value of 5 places the weapon row right after the row with
        // index 4.
        if (static_cast<int>(i) + 1 == arena->waveGunReward)
            if (engine::GameObject* weapon = WeaponReward.Get()) engine::Instantiate(weapon, rows)->SetActive(true);
    }
}

void ArenaPanelManager::Update() {
    engine::Button* enter = EnterArenaButton.Get();
    if (!enter) return;
    const ArenaManager* arena = Arena();
    // none can be true only with an arena present, so the pointer is valid where the time text is
    // fetched. Without an arena the button stays on, and EnterArena turns the press away.
    const bool none = arena && arena->arenaTickets <= 0;
    enter->interactable = !none;
    SetText(EnterArenaText, none ? arena->GetTimeValue() : Localization::GetText("ARENA__11", Localization::defaultTable));
}

void ArenaPanelManager::EnterArena() {
    ArenaManager* arena = Arena();
    // The button is off without a ticket; a press that slipped through takes none it does not hold.
    if (!arena || arena->arenaTickets <= 0) return;
    // The listeners go before the arena starts, so a second press cannot spend another ticket; the
    // next SetUp connects them again.
    ClearListeners(EnterArenaButton);
    ClearListeners(CloseButton);
    if (UIManager* hub = UIManager::Instance()) hub->ActivateArenaMenu(false);
    arena->ActiveArena(true, ArenaManager::leaveTime);
    arena->SetArenaTickets(arena->arenaTickets - 1);
}

void ArenaPanelManager::ShowAds() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        engine::Log::Error("ArenaPanelManager: no ad manager in the scene; no ticket given");
        return;
    }
    // The ad ends later, when the menu may be gone, so the callback holds a handle and looks the
    // arena up afresh. No ticket is added unless both still exist.
    const engine::Handle<ArenaPanelManager> self(this);
    ads->ShowRv(AdsManager::AdsType::arenaTickets, [self](bool success) {
        ArenaPanelManager* menu = self.Get();
        ArenaManager* arena = ArenaManager::Instance();
        if (!success || !menu || !arena) return;
        arena->SetArenaTickets(arena->arenaTickets + 1);
        // The refresh shows the new count and restores the listeners.
        menu->SetUp();
    }, false);
}

void ArenaPanelManager::SkipIt() {
    ResourcesManager* wallet = ResourcesManager::Instance();
    ArenaManager* arena = Arena();
    // The ticket is given only once the skip-it ticket was taken.
    if (!wallet || !arena || !wallet->SpendRessources({{ResourceType::skipit, 1}})) return;
    if (engine::Button* skip = SkipItButton.Get()) skip->interactable = Stock(ResourceType::skipit) >= 1;
    arena->SetArenaTickets(arena->arenaTickets + 1);
    SetUp();
}

// Only the enter and close buttons are disconnected here; the ad and skip-it buttons keep their
// listeners until the next SetUp replaces them.
void ArenaPanelManager::CloseMenu() {
    ClearListeners(EnterArenaButton);
    ClearListeners(CloseButton);
    if (UIManager* hub = UIManager::Instance()) hub->ActivateArenaMenu(false);
}
