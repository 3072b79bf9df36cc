/*
 * Runs the control panel menu of a portal terminal, where each step is claimed for one gear and
 * gives a reward, and the repair button works once all steps are claimed. Progress is kept in
 * Prefs under keys made from the terminal and step numbers, and each update reads it again. A
 * claim goes from Claim through a bounce and the reward popup to GetRessources, which pays and
 * records it, and then to FinishQuestPanel, which counts and saves. Rows take the terminal number
 * from the menu's panelIndex, so that must be set before an update.
 */
#include "game/ui/ControlPanelManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/DesignEvents.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/UIManager.h"
#include "game/world/NarrativeManager.h"
#include "game/world/PortalActivator.h"
#include "game/world/PortalManager.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

namespace {

constexpr float pressScale = 0.9f;
constexpr float pressSeconds = 0.05f;

// Null when either the manager or its data is missing; the rows then show 0 gears and keep the
// claim button off.
RessourcesData* Wallet() {
    ResourcesManager* wallet = ResourcesManager::Instance();
    return wallet ? wallet->data.Get() : nullptr;
}

// Returns null, after a warning, both without a portal manager and for an unknown number, so
// callers have to check.
PortalActivator* TerminalOf(int index) {
    const PortalManager* portal = PortalManager::Instance();
    PortalActivator* terminal = portal ? portal->TerminalNumbered(index) : nullptr;
    if (!terminal) engine::Log::Warning("Control panel: no terminal " + std::to_string(index) + " in the portal manager");
    return terminal;
}

void CloseMenu() {
    if (UIManager* hub = UIManager::Instance()) hub->ActivateControlPanelMenu(false);
}

void PlayGemSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->gemSound);
}

void Show(const engine::Handle<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

template <class W>
void ShowWidget(const engine::Handle<W>& widget, bool on) {
    if (W* w = widget.Get()) w->gameObject()->SetActive(on);
}

}  // namespace

// --- one step ---

void ControlPanelPropertyPanel::Start() {
    // claimBound keeps a repeated Start from adding a second listener, which would run Claim twice
    // for one press.
    if (engine::Button* button = buttonClaim.Get(); button && !claimBound) {
        button->onClick.AddListener(*this, [this] { Claim(); });
        claimBound = true;
    }
}

// ressourceGiven holds one amount per terminal: with amounts 5 and 10, terminal 1 gives 10 and
// terminal 2 returns false. On false the amount is left untouched, so callers set it to 0
// beforehand.
bool ControlPanelPropertyPanel::RewardAmount(int& amount) const {
    if (panelIndex < 0 || static_cast<size_t>(panelIndex) >= ressourceGiven.size()) return false;
    amount = ressourceGiven[static_cast<size_t>(panelIndex)];
    return true;
}

void ControlPanelPropertyPanel::UpdateData() {
    const ControlPanelManager* menu = controlPanelManager.Get();
    if (menu) panelIndex = menu->panelIndex;
    // The step number is the row's place among its siblings, so reordering the rows in the scene
    // changes which claim key each one reads.
    questPanelIndex = transform()->GetSiblingIndex();
    isCompleted = Prefs().HasKey(PortalActivator::StepClaimedKey(panelIndex, questPanelIndex));
    const int claimed = menu ? menu->questPanelCompleted : 0;
    engine::GameObject* rewardFrame = nullptr;
    if (const engine::Text* reward = Reward.Get())
        if (engine::Transform* parent = reward->transform()->parent()) rewardFrame = parent->gameObject();

    // Steps open in order: with 2 claimed, rows 0 to 2 are unlocked and row 3 is still locked. An
    // unlocked row shows either its button and price or, once claimed, the check mark.
    if (claimed < questPanelIndex) {
        ShowWidget(buttonClaim, false);
        ShowWidget(Desc, false);
        Show(Check, false);
        Show(LockPanel, true);
    } else {
        Show(LockPanel, false);
        ShowWidget(buttonClaim, !isCompleted);
        ShowWidget(Desc, !isCompleted);
        if (rewardFrame) rewardFrame->SetActive(!isCompleted);
        Show(Check, isCompleted);
    }
    int amount = 0;
    const bool hasReward = RewardAmount(amount);
    if (!hasReward)
        engine::Log::Warning("Control panel step " + std::to_string(questPanelIndex) + " has no reward for terminal " +
                             std::to_string(panelIndex) + "; it cannot be claimed");
    const RessourcesData* wallet = Wallet();
    // Without a reward for this terminal the button stays off even when a gear is in stock, so no
    // gear is paid for nothing.
    if (engine::Button* button = buttonClaim.Get())
        button->interactable = hasReward && wallet && wallet->AreRessourcesAvailable(ResourceType::gears, 1);
    if (engine::Image* picture = icon.Get()) picture->sprite = IconPanel;
    if (engine::Text* price = Desc.Get()) {
        const int gears = wallet ? static_cast<int>(wallet->AvailableAmount(ResourceType::gears)) : 0;
        price->SetText(Localization::GetText("CONTROL_PANEL_5") + " " + std::to_string(gears) + "/1");
    }
    if (engine::Image* rewardIcon = iconReward.Get(); rewardIcon && wallet) rewardIcon->sprite = wallet->GetIcon(ressourcesType);
    if (engine::Text* reward = Reward.Get()) reward->SetText(std::to_string(amount));
    if (engine::Text* title = Title.Get()) {
        if (ressourcesType == ResourceType::crystal) title->SetText(Localization::GetText("CONTROL_PANEL_8"));
        else if (ressourcesType == ResourceType::xp) title->SetText(Localization::GetText("CONTROL_PANEL_7"));
    }
}

// Turning the button off during the bounce keeps a second press from starting another claim.
// Reward and gear are tested again when the bounce ends, since the stock may have changed since
// the last update.
void ControlPanelPropertyPanel::Claim() {
    engine::Button* button = buttonClaim.Get();
    if (!button) return;
    PlayGemSound();
    button->interactable = false;
    const engine::Handle<ControlPanelPropertyPanel> self(this);
    TolvaneTools::Bounce(button->transform(), button->transform()->localScale() * pressScale, pressSeconds,
                         pressSeconds, 0, {}, [self] {
                             ControlPanelPropertyPanel* row = self.Get();
                             if (!row) return;
                             if (engine::Button* b = row->buttonClaim.Get()) b->interactable = true;
                             int amount = 0;
                             const RessourcesData* wallet = Wallet();
                             if (!row->RewardAmount(amount) || !wallet ||
                                 !wallet->AreRessourcesAvailable(ResourceType::gears, 1)) {
                                 // The button was just switched on above, so this redraw sets it
                                 // back to what reward and stock allow.
                                 row->UpdateData();
                                 return;
                             }
                             // Nothing is taken or written before the collect: the gear, the step and the
                             // reward go into the store together there.
                             if (UIManager* hub = UIManager::Instance())
                                 hub->ShowPopUpReward(row->ressourcesType, static_cast<float>(amount),
                                                      [self] {
                                                          if (ControlPanelPropertyPanel* r = self.Get()) r->GetRessources();
                                                      },
                                                      true);
                             else
                                 row->GetRessources();
                             CloseMenu();
                             if (NarrativeManager* director = NarrativeManager::Instance()) director->PauseTheRobot();
                         });
}

// The order matters. The claim key is tested first, so a repeated collect neither pays nor
// rewards. The gear is spent next, and only if that succeeds are the key written and the reward
// added.
void ControlPanelPropertyPanel::GetRessources() {
    ControlPanelManager* menu = controlPanelManager.Get();
    // Copied because the menu's update makes the rows assign panelIndex and questPanelIndex again,
    // while the log, the event and the terminal lookup must stay with the step being claimed.
    const int terminal = panelIndex;
    const int step = questPanelIndex;
    const std::string stepKey = PortalActivator::StepClaimedKey(terminal, step);
    if (Prefs().HasKey(stepKey)) return;  // a second collect of the same claim
    int amount = 0;
    ResourcesManager* wallet = ResourcesManager::Instance();
    // The tests stop at the first failure, so a missing reward or wallet ends the claim before any
    // gear is taken.
    if (!RewardAmount(amount) || !wallet || !wallet->SpendRessources({{ResourceType::gears, 1}})) {
        engine::Log::Warning("Control panel: the gear for step " + std::to_string(step) + " of terminal " +
                             std::to_string(terminal) + " is gone; nothing claimed");
        if (menu) menu->UpdateData();
        return;
    }
    Prefs().SetInt(stepKey, 1);
    wallet->AddRessources(ressourcesType, static_cast<float>(amount));
    // Terminal and step are part of the event name, with steps counted from 0: the third step of
    // terminal 1 sends questPanelCompleted:1:2.
    DesignEvents::Send("questPanelCompleted:" + std::to_string(terminal) + ":" + std::to_string(step), 0);
    if (menu) menu->FinishQuestPanel();  // counts the step and commits it all at once
    HapticManager::Haptic(HapticTypes::MediumImpact);
    PlayGemSound();
    if (PortalActivator* t = TerminalOf(terminal)) t->CheckForSpawn(true);
}

// --- the menu ---

void ControlPanelManager::Start() {
    isRepair = Prefs().HasKey(PortalActivator::RepairedKey(panelIndex));
    UpdateData();
    if (engine::Button* button = RepairButton.Get()) button->onClick.AddListener(*this, [this] { RepairPanel(); });
}

void ControlPanelManager::UpdateData() {
    const int i = panelIndex;
    isRepair = Prefs().HasKey(PortalActivator::RepairedKey(i));
    // The first update for a terminal marks it as opened, checks for a spawn and closes the menu.
    // The key is written before those calls, so an update they might cause would not enter this
    // block again. The rest still runs and leaves the menu filled in.
    if (const std::string opened = PortalActivator::PanelOpenedKey(i); !Prefs().HasKey(opened)) {
        Prefs().SetInt(opened, 1);
        if (PortalActivator* terminal = TerminalOf(i)) terminal->CheckForSpawn(true);
        CloseMenu();
    }
    // The goal is the number of rows: with 4 rows and 3 claimed, the text reads 3/4, the fill is
    // 0.75 and the repair button cannot be pressed yet.
    questPanelToFinish = static_cast<int>(property.size());
    questPanelCompleted = Prefs().GetInt(PortalActivator::StepsClaimedKey(i), 0);
    if (engine::Text* text = PanelCompleted.Get())
        text->SetText(std::to_string(questPanelCompleted) + "/" + std::to_string(questPanelToFinish));
    if (engine::Image* fill = PanelCompletedFill.Get())
        fill->fillAmount = questPanelToFinish > 0 ? static_cast<float>(questPanelCompleted) / questPanelToFinish : 0;
    Show(RepairImage, isRepair);
    if (engine::Button* button = RepairButton.Get()) {
        button->gameObject()->SetActive(!isRepair);
        button->interactable = questPanelCompleted >= questPanelToFinish;
    }
    // Rows come last because they read questPanelCompleted from this menu to decide which of them
    // are locked.
    for (const auto& row : property)
        if (ControlPanelPropertyPanel* r = row.Get()) r->UpdateData();
}

// Adds to the stored count instead of the field, which may be older. Save also covers the claim
// key that GetRessources wrote just before, so key and count must both be set by this point.
void ControlPanelManager::FinishQuestPanel() {
    questPanelCompleted = Prefs().GetInt(PortalActivator::StepsClaimedKey(panelIndex), 0) + 1;
    Prefs().SetInt(PortalActivator::StepsClaimedKey(panelIndex), questPanelCompleted);
    Prefs().Save();
    CloseMenu();
    UpdateData();
}

// Makes no progress test of its own and relies on UpdateData enabling the button only when all
// steps are claimed. Repair goes before the redraw, which reads the repaired key again to swap the
// button for the repaired image.
void ControlPanelManager::RepairPanel() {
    HapticManager::Haptic(HapticTypes::MediumImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->buySound);
    if (PortalActivator* terminal = TerminalOf(panelIndex)) terminal->Repair();
    UpdateData();
    CloseMenu();
}
